/*
 * Lets callers give rotation angles in degrees, converting them by pi / 180 before the matrix is
 * built: 90 becomes about 1.5708. Scaling uses one factor for x, y and z.
 */
#pragma once
// The 3D objects keep their angles in degrees.
#include <numbers>

#include "core/math/matrix.h"

namespace zor::objects3d {

inline float Radians(float degrees) { return degrees * std::numbers::pi_v<float> / 180.0f; }
inline Matrix RotationX(float degrees) { return MatrixRotationX(Radians(degrees)); }
inline Matrix RotationY(float degrees) { return MatrixRotationY(Radians(degrees)); }
inline Matrix RotationZ(float degrees) { return MatrixRotationZ(Radians(degrees)); }
inline Matrix Scaling(float s) { return MatrixScaling(s, s, s); }

}  // namespace zor::objects3d
