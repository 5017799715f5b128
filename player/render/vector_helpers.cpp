/*
 * Builds random directions and small matrices, multiplied in row-vector order so that the leftmost
 * factor acts first.
 */
#include "player/render/vector_helpers.h"

#include <numbers>

#include "core/math/matrix.h"
#include "core/math/transform.h"
#include "core/math/vector.h"
#include "core/random.h"

namespace zor {
namespace {

constexpr float kRadians = std::numbers::pi_v<float> / 180.0f;

}  // namespace

Vec3 RandomDirectionInSector(float length, float from, float to) {
  const float u = RandUnit();
  return Vec3TransformCoord({length, 0, 0}, MatrixRotationZ(-(from + u * (to - from)) * kRadians));
}

Vec3 RandomDirectionInSector3D(float length, float from, float to) {
  const Vec3 flat = RandomDirectionInSector(length, from, to);
  const float range = to - from;
  const float u2 = RandUnit();
  // The turn is centred on zero: a 60 degree sector with u2 at 0.75 gives 45 - 30 = 15 degrees.
  return Vec3TransformCoord(flat, MatrixRotationY((u2 * range - range / 2) * kRadians));
}

Matrix ScaleAboutPoint(const Vec3& p, float sx, float sy, float sz) {
  // With p.x 1 and sx 2, an x of 3 becomes 2, then 4, then 5, while p itself stays put.
  return MatrixTranslation(-p.x, -p.y, -p.z) * MatrixScaling(sx, sy, sz) * MatrixTranslation(p.x, p.y, p.z);
}

Matrix RotationBetweenVectors(const Vec3& a, const Vec3& b) {
  Matrix m;
  const Vec3 cross = Vec3Cross(a, b);
  const float length = Vec3Length(cross);
  if (!(length > 0)) return m;
  const float s = cross.z < 0 ? -length : length;
  // Neither s nor c is divided by the vectors' lengths, so a pure rotation needs unit vectors.
  const float c = Vec3Dot(a, b);
  m.m[0][0] = c;
  m.m[0][1] = -s;
  m.m[1][0] = s;
  m.m[1][1] = c;
  return m;
}

}  // namespace zor
