#pragma once
// Vector helpers of the particle and sprite code. Angles are in degrees.
#include "core/math/types.h"

namespace zor {

// (length, 0, 0) turned clockwise by a random angle between from and to.
Vec3 RandomDirectionInSector(float length, float from, float to);
// The same, then turned about y by a random angle within +- half the sector.
Vec3 RandomDirectionInSector3D(float length, float from, float to);
// A scale about p.
Matrix ScaleAboutPoint(const Vec3& p, float sx, float sy, float sz);
// The turn in the xy plane from a to b (identity for parallel vectors).
Matrix RotationBetweenVectors(const Vec3& a, const Vec3& b);

}  // namespace zor
