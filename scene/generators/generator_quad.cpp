#include "scene/generators/generator_quad.h"

#include <cmath>

#include "core/math/vector.h"
#include "player/device/quad_rect.h"

namespace zor {

uint8_t ColourByte(float x) {
  if (x >= 1.0f) return 255;
  if (!(x > 0.0f)) return 0;
  return uint8_t(x * 255.0f + 0.5f);
}

uint32_t PackColour(float r, float g, float b, float a) {
  return uint32_t(ColourByte(a)) << 24 | uint32_t(ColourByte(r)) << 16 | uint32_t(ColourByte(g)) << 8 |
         uint32_t(ColourByte(b));
}

uint32_t PackColour(const TransparentColorParam& colour, float alpha) {
  const uint32_t c = colour.colour.value;  // red in the low byte
  return PackColour(float(c & 0xFF) / 255.0f, float(c >> 8 & 0xFF) / 255.0f, float(c >> 16 & 0xFF) / 255.0f,
                    alpha);
}

void SetQuadColour(GeneratorQuad& quad, uint32_t argb) {
  for (SpriteVertex& v : quad) v.colour = argb;
}

Vec3 TurnAboutZ(const Vec3& p, float r) {
  const float c = std::cos(r), s = std::sin(r);
  return {p.x * c - p.y * s, p.x * s + p.y * c, p.z};
}

GeneratorQuad QuadOf(const Vec3& q0, const Vec3& q1, const Vec3& q2, const Vec3& q3) {
  const Vec3* corners[4] = {&q0, &q1, &q2, &q3};
  GeneratorQuad quad;
  for (int i = 0; i < 4; ++i)
    quad[i] = {corners[i]->x, corners[i]->y, corners[i]->z, 0xFFFFFFFF, kStripUv[i][0], kStripUv[i][1]};
  return quad;
}

GeneratorQuad BuildRotatedQuadUV(const Vec3& c, const Vec3& u, const Vec3& v, float s) {
  const Vec3 hu = u * (s / 2), hv = v * (s / 2);
  return QuadOf(c - hu + hv, c - hu - hv, c + hu + hv, c + hu - hv);
}

GeneratorQuad BuildRotatedQuad(const Vec3& c, float width, float height) {
  return BuildRotatedQuadUV(c, {width, 0, 0}, {0, height, 0}, 1.0f);
}

GeneratorQuad BuildStripQuad(const Vec3& a, const Vec3& d, float length, float w0, float w1) {
  // A piece of no length has no direction: it has no width either, instead of NaN corners.
  const Vec3 n = length != 0.0f ? d / length : Vec3Normalize(d);
  const Vec3 half = Vec3{-n.y, n.x, 0.0f} / 2.0f;
  return QuadOf(a + half * w0, a - half * w0, a + d + half * w1, a + d - half * w1);
}

}  // namespace zor
