#pragma once
// The quad every generator writes: four sprite vertices, left-bottom (u, v =
// 0, 1), left-top (0, 0), right-bottom (1, 1), right-top (1, 0), drawn as the
// triangles 0-1-2 and 2-1-3. Screen y grows downward, so the bottom edge has
// the larger y. Also the colour packing the quad writers share.
#include <array>
#include <cstdint>

#include "core/colour/colour_math.h"
#include "core/colour/colour_params.h"
#include "core/math/types.h"
#include "core/math/vector.h"
#include "player/render/vertex_layouts.h"

namespace zor {

using GeneratorQuad = std::array<SpriteVertex, 4>;

// Every generator writes thousands of quads a frame: the builders and the
// packing are inline.

// ARGB from four components in [0, 1].
inline uint32_t PackColour(float r, float g, float b, float a) {
  return uint32_t(UnitToByte(a)) << 24 | uint32_t(UnitToByte(r)) << 16 | uint32_t(UnitToByte(g)) << 8 |
         uint32_t(UnitToByte(b));
}
// A colour's red, green and blue (alpha 0): the part of its packed colour
// that does not change with the opacity.
inline uint32_t PackedRgb(const TransparentColorParam& colour) {
  const uint32_t c = colour.colour.value;  // red in the low byte
  return PackColour(float(c & 0xFF) / 255.0f, float(c >> 8 & 0xFF) / 255.0f, float(c >> 16 & 0xFF) / 255.0f, 0.0f);
}
// Packed red, green and blue with an opacity in [0, 1].
inline uint32_t WithAlpha(uint32_t rgb, float alpha) { return rgb | uint32_t(UnitToByte(alpha)) << 24; }
// A colour's red, green and blue with an opacity in [0, 1].
inline uint32_t PackColour(const TransparentColorParam& colour, float alpha) {
  return WithAlpha(PackedRgb(colour), alpha);
}
// The colour's alpha byte (0 to 255) as a float.
inline float AlphaOf(const TransparentColorParam& colour) { return float(colour.transparency.Alpha()); }

inline void SetQuadColour(GeneratorQuad& quad, uint32_t argb) {
  for (SpriteVertex& v : quad) v.colour = argb;
}

// The corners in quad order, white, with the texture's corners.
inline GeneratorQuad QuadOf(const Vec3& q0, const Vec3& q1, const Vec3& q2, const Vec3& q3) {
  return {{{q0.x, q0.y, q0.z, 0xFFFFFFFF, 0, 1},
           {q1.x, q1.y, q1.z, 0xFFFFFFFF, 0, 0},
           {q2.x, q2.y, q2.z, 0xFFFFFFFF, 1, 1},
           {q3.x, q3.y, q3.z, 0xFFFFFFFF, 1, 0}}};
}
// Centred on c, spanning the axes u and v scaled by s.
inline GeneratorQuad BuildRotatedQuadUV(const Vec3& c, const Vec3& u, const Vec3& v, float s) {
  const Vec3 hu = u * (s / 2), hv = v * (s / 2);
  return QuadOf(c - hu + hv, c - hu - hv, c + hu + hv, c + hu - hv);
}
// Axis-aligned, centred on c: the same as the axes (width, 0, 0) and (0, height, 0).
inline GeneratorQuad BuildRotatedQuad(const Vec3& c, float width, float height) {
  const float l = c.x - width / 2, r = c.x + width / 2, t = c.y - height / 2, b = c.y + height / 2;
  return {{{l, b, c.z, 0xFFFFFFFF, 0, 1},
           {l, t, c.z, 0xFFFFFFFF, 0, 0},
           {r, b, c.z, 0xFFFFFFFF, 1, 1},
           {r, t, c.z, 0xFFFFFFFF, 1, 0}}};
}
// A strip piece from a along d (of length `length`), w0 wide at a and w1 at
// a + d. Texture coordinates are the caller's.
GeneratorQuad BuildStripQuad(const Vec3& a, const Vec3& d, float length, float w0, float w1);

// (x, y) turned about the view axis by r radians.
Vec3 TurnAboutZ(const Vec3& p, float r);

}  // namespace zor
