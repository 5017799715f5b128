#include "scene/generators/generator_quad.h"

#include <cmath>

#include "core/math/vector.h"

namespace zor {

Vec3 TurnAboutZ(const Vec3& p, float r) {
  const float c = std::cos(r), s = std::sin(r);
  return {p.x * c - p.y * s, p.x * s + p.y * c, p.z};
}

GeneratorQuad BuildStripQuad(const Vec3& a, const Vec3& d, float length, float w0, float w1) {
  // A piece of no length has no direction: it has no width either, instead of NaN corners.
  const Vec3 n = length != 0.0f ? d / length : Vec3Normalize(d);
  const Vec3 half = Vec3{-n.y, n.x, 0.0f} / 2.0f;
  return QuadOf(a + half * w0, a - half * w0, a + d + half * w1, a + d - half * w1);
}

}  // namespace zor
