#pragma once
// Matrix construction and algebra with Direct3D's formulas: row vectors
// (a point p maps to p * M, so A * B applies A first), left-handed unless a
// name says RH, all in single precision.

#include "core/math/types.h"

namespace zor {

Matrix MatrixIdentity();
Matrix MatrixMultiply(const Matrix& a, const Matrix& b);
inline Matrix operator*(const Matrix& a, const Matrix& b) { return MatrixMultiply(a, b); }
Matrix MatrixTranspose(const Matrix& m);
// Writes the inverse of m to out and returns true. A matrix whose determinant
// is exactly zero has no inverse: returns false and leaves out as it was.
// When determinant is given it receives the determinant in either case.
bool MatrixInverse(Matrix& out, const Matrix& m, float* determinant = nullptr);

Matrix MatrixTranslation(float x, float y, float z);
Matrix MatrixScaling(float sx, float sy, float sz);
// Rotations by angle radians, clockwise when looking along the axis towards
// the origin (Direct3D's left-handed sense).
Matrix MatrixRotationX(float angle);
Matrix MatrixRotationY(float angle);
Matrix MatrixRotationZ(float angle);
// The axis is normalized first; a zero axis gives the rotation of a zero
// vector, that is cos(angle) on the diagonal.
Matrix MatrixRotationAxis(const Vec3& axis, float angle);

// View matrix looking from eye towards at, with up the rough up direction.
Matrix MatrixLookAtLH(const Vec3& eye, const Vec3& at, const Vec3& up);
// Projections to Direct3D's clip space: x, y in [-1, 1], depth in [0, 1].
Matrix MatrixPerspectiveFovLH(float fovY, float aspect, float zNear, float zFar);
Matrix MatrixOrthoOffCenterLH(float left, float right, float bottom, float top, float zNear,
                              float zFar);
Matrix MatrixOrthoOffCenterRH(float left, float right, float bottom, float top, float zNear,
                              float zFar);

}  // namespace zor
