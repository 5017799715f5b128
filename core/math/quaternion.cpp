/*
 * Converts between unit quaternions and rotation matrices, and splits a transform into scale,
 * rotation and translation. MatrixDecompose divides the scale out of the rows first, because
 * QuatRotationMatrix expects a pure rotation.
 */
#include "core/math/quaternion.h"

#include <cmath>

#include "core/math/vector.h"

namespace zor {

// Every term is a product of two components, so q and -q give the same matrix. Row 3 and column 3
// stay those of the identity.
Matrix MatrixRotationQuaternion(const Quat& q) {
  Matrix out;
  out.m[0][0] = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
  out.m[0][1] = 2.0f * (q.x * q.y + q.z * q.w);
  out.m[0][2] = 2.0f * (q.x * q.z - q.y * q.w);
  out.m[1][0] = 2.0f * (q.x * q.y - q.z * q.w);
  out.m[1][1] = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
  out.m[1][2] = 2.0f * (q.y * q.z + q.x * q.w);
  out.m[2][0] = 2.0f * (q.x * q.z + q.y * q.w);
  out.m[2][1] = 2.0f * (q.y * q.z - q.x * q.w);
  out.m[2][2] = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
  return out;
}

Quat QuatRotationMatrix(const Matrix& m) {
  const auto& a = m.m;
  const float trace = a[0][0] + a[1][1] + a[2][2];
  if (trace > 0.0f) {
    // For a unit quaternion the trace is 4w² - 1, so s is 4w. The difference a[1][2] - a[2][1] is
    // 4xw, and dividing by s leaves x.
    const float s = 2.0f * std::sqrt(trace + 1.0f);
    return {(a[1][2] - a[2][1]) / s, (a[2][0] - a[0][2]) / s, (a[0][1] - a[1][0]) / s,
            0.25f * s};
  }
  // Near a half turn: start from the largest diagonal element, which keeps the
  // square root away from zero.
  if (a[0][0] >= a[1][1] && a[0][0] >= a[2][2]) {
    // Here s is 4x. A half turn about x has the diagonal 1, -1, -1, so s = 2 * sqrt(4) = 4 and x =
    // 1.
    const float s = 2.0f * std::sqrt(1.0f + a[0][0] - a[1][1] - a[2][2]);
    return {0.25f * s, (a[0][1] + a[1][0]) / s, (a[0][2] + a[2][0]) / s,
            (a[1][2] - a[2][1]) / s};
  }
  if (a[1][1] >= a[2][2]) {
    const float s = 2.0f * std::sqrt(1.0f + a[1][1] - a[0][0] - a[2][2]);
    return {(a[0][1] + a[1][0]) / s, 0.25f * s, (a[1][2] + a[2][1]) / s,
            (a[2][0] - a[0][2]) / s};
  }
  const float s = 2.0f * std::sqrt(1.0f + a[2][2] - a[0][0] - a[1][1]);
  return {(a[0][2] + a[2][0]) / s, (a[1][2] + a[2][1]) / s, 0.25f * s, (a[0][1] - a[1][0]) / s};
}

bool MatrixDecompose(const Matrix& m, Vec3& scale, Quat& rotation, Vec3& translation) {
  const auto& a = m.m;
  const Vec3 rows[3] = {{a[0][0], a[0][1], a[0][2]},
                        {a[1][0], a[1][1], a[1][2]},
                        {a[2][0], a[2][1], a[2][2]}};
  scale = {Vec3Length(rows[0]), Vec3Length(rows[1]), Vec3Length(rows[2])};
  translation = {a[3][0], a[3][1], a[3][2]};
  // Checked before the divisions below, which need three nonzero scales.
  if (scale.x == 0.0f || scale.y == 0.0f || scale.z == 0.0f) return false;

  const float scales[3] = {scale.x, scale.y, scale.z};
  Matrix pure;
  for (int i = 0; i < 3; ++i) {
    pure.m[i][0] = rows[i].x / scales[i];
    pure.m[i][1] = rows[i].y / scales[i];
    pure.m[i][2] = rows[i].z / scales[i];
  }
  rotation = QuatRotationMatrix(pure);
  return true;
}

}  // namespace zor
