#pragma once
// Rotation quaternions (x, y, z vector part, w scalar part) in Direct3D's
// row-vector convention: the rotation about z by t is (0, 0, sin t/2, cos t/2).

#include "core/math/types.h"

namespace zor {

// The rotation matrix of q (q is expected to be of unit length).
Matrix MatrixRotationQuaternion(const Quat& q);
// The quaternion of the rotation held in the upper 3x3 of m, which is expected
// to be a pure rotation.
Quat QuatRotationMatrix(const Matrix& m);
// Splits m into scale * rotation * translation: the scales are the lengths of
// the first three rows, the translation is row 3, the rotation that of the
// rows divided by their scales. When a scale is zero there is no rotation to
// find: returns false with scale and translation written, rotation untouched.
bool MatrixDecompose(const Matrix& m, Vec3& scale, Quat& rotation, Vec3& translation);

}  // namespace zor
