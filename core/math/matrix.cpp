/*
 * Builds and combines 4x4 matrices for row vectors. A default Matrix is the identity, so most
 * builders here write only the entries that differ from it. Results are assembled in a local and
 * returned by value, except in MatrixInverse, which reports failure through its return value. The
 * three axis rotations share one helper, as do the two orthographic projections.
 */
#include "core/math/matrix.h"

#include <cmath>

#include "core/math/vector.h"

namespace zor {

Matrix MatrixIdentity() { return Matrix{}; }

// Entry [i][j] is row i of a times column j of b. Writing to a local lets a result replace one of
// its operands, as in a = a * b.
Matrix MatrixMultiply(const Matrix& a, const Matrix& b) {
  Matrix out;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      out.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] +
                    a.m[i][3] * b.m[3][j];
  return out;
}

Matrix MatrixTranspose(const Matrix& m) {
  Matrix out;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) out.m[i][j] = m.m[j][i];
  return out;
}

bool MatrixInverse(Matrix& out, const Matrix& m, float* determinant) {
  const auto& a = m.m;
  // 2x2 minors of the top two rows (s) and of the bottom two rows (c).
  const float s0 = a[0][0] * a[1][1] - a[1][0] * a[0][1];
  const float s1 = a[0][0] * a[1][2] - a[1][0] * a[0][2];
  const float s2 = a[0][0] * a[1][3] - a[1][0] * a[0][3];
  const float s3 = a[0][1] * a[1][2] - a[1][1] * a[0][2];
  const float s4 = a[0][1] * a[1][3] - a[1][1] * a[0][3];
  const float s5 = a[0][2] * a[1][3] - a[1][2] * a[0][3];
  const float c5 = a[2][2] * a[3][3] - a[3][2] * a[2][3];
  const float c4 = a[2][1] * a[3][3] - a[3][1] * a[2][3];
  const float c3 = a[2][1] * a[3][2] - a[3][1] * a[2][2];
  const float c2 = a[2][0] * a[3][3] - a[3][0] * a[2][3];
  const float c1 = a[2][0] * a[3][2] - a[3][0] * a[2][2];
  const float c0 = a[2][0] * a[3][1] - a[3][0] * a[2][1];
  // Each top minor is paired with the bottom minor of the two other columns: s0 uses columns 0 and
  // 1, c5 columns 2 and 3. For a scaling by 2, 4, 5 only s0 = 8 and c5 = 5 count, giving 40.
  const float det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
  if (determinant) *determinant = det;
  if (det == 0.0f) return false;

  // The transposed cofactors, built from the same minors. They are complete before out is written,
  // so out and m may be the same matrix. With the scaling by 2, 4, 5, entry [0][0] is 4 * 5 = 20,
  // and 20 / 40 = 0.5.
  const float adjugate[4][4] = {
      {a[1][1] * c5 - a[1][2] * c4 + a[1][3] * c3, -a[0][1] * c5 + a[0][2] * c4 - a[0][3] * c3,
       a[3][1] * s5 - a[3][2] * s4 + a[3][3] * s3, -a[2][1] * s5 + a[2][2] * s4 - a[2][3] * s3},
      {-a[1][0] * c5 + a[1][2] * c2 - a[1][3] * c1, a[0][0] * c5 - a[0][2] * c2 + a[0][3] * c1,
       -a[3][0] * s5 + a[3][2] * s2 - a[3][3] * s1, a[2][0] * s5 - a[2][2] * s2 + a[2][3] * s1},
      {a[1][0] * c4 - a[1][1] * c2 + a[1][3] * c0, -a[0][0] * c4 + a[0][1] * c2 - a[0][3] * c0,
       a[3][0] * s4 - a[3][1] * s2 + a[3][3] * s0, -a[2][0] * s4 + a[2][1] * s2 - a[2][3] * s0},
      {-a[1][0] * c3 + a[1][1] * c1 - a[1][2] * c0, a[0][0] * c3 - a[0][1] * c1 + a[0][2] * c0,
       -a[3][0] * s3 + a[3][1] * s1 - a[3][2] * s0, a[2][0] * s3 - a[2][1] * s1 + a[2][2] * s0},
  };
  const float scale = 1.0f / det;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) out.m[i][j] = adjugate[i][j] * scale;
  return true;
}

Matrix MatrixTranslation(float x, float y, float z) {
  return {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {x, y, z, 1}}};
}

Matrix MatrixScaling(float sx, float sy, float sz) {
  return {{{sx, 0, 0, 0}, {0, sy, 0, 0}, {0, 0, sz, 0}, {0, 0, 0, 1}}};
}

// A turn in the plane of axes i and j that carries axis i towards axis j.
static Matrix AxisPairRotation(int i, int j, float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  Matrix out;
  out.m[i][i] = c;
  out.m[i][j] = s;
  out.m[j][i] = -s;
  out.m[j][j] = c;
  return out;
}

Matrix MatrixRotationX(float angle) { return AxisPairRotation(1, 2, angle); }
// The pair is (2, 0), not (0, 2): the axes follow the cycle x, y, z, x, and swapping them would
// reverse the turn.
Matrix MatrixRotationY(float angle) { return AxisPairRotation(2, 0, angle); }
Matrix MatrixRotationZ(float angle) { return AxisPairRotation(0, 1, angle); }

// Rodrigues' formula, with the sine terms signed for row vectors. For the axis (0, 0, 1) the
// entries reduce to those of MatrixRotationZ, m[2][2] being t + c = 1.
Matrix MatrixRotationAxis(const Vec3& axis, float angle) {
  const Vec3 n = Vec3Normalize(axis);
  const float c = std::cos(angle), s = std::sin(angle), t = 1.0f - c;
  Matrix out;
  out.m[0][0] = t * n.x * n.x + c;
  out.m[0][1] = t * n.y * n.x + s * n.z;
  out.m[0][2] = t * n.z * n.x - s * n.y;
  out.m[1][0] = t * n.x * n.y - s * n.z;
  out.m[1][1] = t * n.y * n.y + c;
  out.m[1][2] = t * n.z * n.y + s * n.x;
  out.m[2][0] = t * n.x * n.z + s * n.y;
  out.m[2][1] = t * n.y * n.z - s * n.x;
  out.m[2][2] = t * n.z * n.z + c;
  return out;
}

// up must not be parallel to the viewing direction: their cross product would be zero and leave no
// x axis.
Matrix MatrixLookAtLH(const Vec3& eye, const Vec3& at, const Vec3& up) {
  const Vec3 zAxis = Vec3Normalize(at - eye);
  const Vec3 xAxis = Vec3Normalize(Vec3Cross(up, zAxis));
  // Needs no normalizing, as zAxis and xAxis are perpendicular unit vectors.
  const Vec3 yAxis = Vec3Cross(zAxis, xAxis);
  Matrix out;
  const Vec3 axes[3] = {xAxis, yAxis, zAxis};
  for (int col = 0; col < 3; ++col) {
    out.m[0][col] = axes[col].x;
    out.m[1][col] = axes[col].y;
    out.m[2][col] = axes[col].z;
    // The camera axes fill the columns, so each dot product moves the eye to the origin of view
    // space.
    out.m[3][col] = -Vec3Dot(axes[col], eye);
  }
  return out;
}

Matrix MatrixPerspectiveFovLH(float fovY, float aspect, float zNear, float zFar) {
  const float yScale = 1.0f / std::tan(fovY / 2.0f);
  Matrix out;
  out.m[0][0] = yScale / aspect;
  out.m[1][1] = yScale;
  out.m[2][2] = zFar / (zFar - zNear);
  // Copies the view depth into w, so the later division by w gives the perspective. m[3][3] must
  // then be cleared of the identity's 1.
  out.m[2][3] = 1.0f;
  // With zNear 1 and zFar 5, m[2][2] is 1.25 and this is -1.25: depth 1 maps to 0, and depth 5 to
  // (6.25 - 1.25) / 5 = 1.
  out.m[3][2] = -zNear * zFar / (zFar - zNear);
  out.m[3][3] = 0.0f;
  return out;
}

// The two orthographic projections differ only in the sign of the depth scale;
// both put zNear at depth 0.
static Matrix OrthoOffCenter(float left, float right, float bottom, float top, float zNear,
                             float zFar, float depthScale) {
  Matrix out;
  out.m[0][0] = 2.0f / (right - left);
  out.m[1][1] = 2.0f / (top - bottom);
  out.m[2][2] = depthScale;
  // Shifts the range to be centred on 0. For left 0 and right 800 the scale is 0.0025 and the
  // shift -1, so x = 800 lands on 1.
  out.m[3][0] = (left + right) / (left - right);
  out.m[3][1] = (top + bottom) / (bottom - top);
  out.m[3][2] = zNear / (zNear - zFar);
  return out;
}

Matrix MatrixOrthoOffCenterLH(float left, float right, float bottom, float top, float zNear,
                              float zFar) {
  return OrthoOffCenter(left, right, bottom, top, zNear, zFar, 1.0f / (zFar - zNear));
}

Matrix MatrixOrthoOffCenterRH(float left, float right, float bottom, float top, float zNear,
                              float zFar) {
  // The negative scale suits a view looking down -z: with zNear 1 and zFar 11, z = -1 gives 0.1 -
  // 0.1 = 0 and z = -11 gives 1.
  return OrthoOffCenter(left, right, bottom, top, zNear, zFar, 1.0f / (zNear - zFar));
}

}  // namespace zor
