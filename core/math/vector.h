/*
 * Small value-type operators and the dot, length, cross and normalize functions that the matrix
 * and plane code builds on. Compound assignments go through the binary operators, and each
 * normalize through its own length function, so a change to one of those carries over to its
 * users.
 */
#pragma once
// Vector arithmetic in single precision, with Direct3D's formulas and edge
// cases: normalizing a zero vector gives the zero vector, never NaN.

#include <cmath>

#include "core/math/types.h"

namespace zor {

// ---- Vec2 ----
inline Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
inline Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
inline Vec2 operator-(Vec2 v) { return {-v.x, -v.y}; }
inline Vec2 operator*(Vec2 v, float f) { return {v.x * f, v.y * f}; }
inline Vec2 operator*(float f, Vec2 v) { return v * f; }
// Division multiplies by the reciprocal, as the Direct3D vector operators do.
inline Vec2 operator/(Vec2 v, float f) { return v * (1.0f / f); }
// The right side is passed by value and the sum is complete before the assignment, so a += a
// doubles a.
inline Vec2& operator+=(Vec2& a, Vec2 b) { return a = a + b; }
inline Vec2& operator-=(Vec2& a, Vec2 b) { return a = a - b; }
inline Vec2& operator*=(Vec2& a, float f) { return a = a * f; }

inline float Vec2Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
inline float Vec2Length(Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }
inline Vec2 Vec2Normalize(Vec2 v) {
  const float length = Vec2Length(v);
  // Keeps the division below from making NaN out of 0 / 0. Otherwise (3, 4) has length 5 and
  // becomes (0.6, 0.8).
  if (length == 0.0f) return {};
  return {v.x / length, v.y / length};
}

// ---- Vec3 ----
inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator-(Vec3 v) { return {-v.x, -v.y, -v.z}; }
inline Vec3 operator*(Vec3 v, float f) { return {v.x * f, v.y * f, v.z * f}; }
inline Vec3 operator*(float f, Vec3 v) { return v * f; }
// One division and three products, so the last bit can differ from dividing each component, as
// Vec3Normalize does.
inline Vec3 operator/(Vec3 v, float f) { return v * (1.0f / f); }
inline Vec3& operator+=(Vec3& a, Vec3 b) { return a = a + b; }
inline Vec3& operator-=(Vec3& a, Vec3 b) { return a = a - b; }
inline Vec3& operator*=(Vec3& a, float f) { return a = a * f; }

inline float Vec3Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// The order matters: x cross y is z, and swapping the arguments negates the result. MatrixLookAtLH
// and PlaneFromPoints depend on this for the direction of their axes and normals.
inline Vec3 Vec3Cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Vec3Length(Vec3 v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
inline Vec3 Vec3Normalize(Vec3 v) {
  const float length = Vec3Length(v);
  // The test is exact, but components so small that their squares underflow to zero, such as 1e-30
  // in single precision, also end here. MatrixRotationAxis relies on the zero result for a zero
  // axis.
  if (length == 0.0f) return {};
  return {v.x / length, v.y / length, v.z / length};
}

// ---- Vec4 ----
inline Vec4 operator+(Vec4 a, Vec4 b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
inline Vec4 operator-(Vec4 a, Vec4 b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
inline Vec4 operator-(Vec4 v) { return {-v.x, -v.y, -v.z, -v.w}; }
inline Vec4 operator*(Vec4 v, float f) { return {v.x * f, v.y * f, v.z * f, v.w * f}; }
inline Vec4 operator*(float f, Vec4 v) { return v * f; }
inline Vec4 operator/(Vec4 v, float f) { return v * (1.0f / f); }

inline float Vec4Dot(Vec4 a, Vec4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
inline float Vec4Length(Vec4 v) { return std::sqrt(Vec4Dot(v, v)); }
// Treats w as a fourth component of equal rank, not as a divisor: (0, 3, 0, 4) becomes (0, 0.6, 0,
// 0.8).
inline Vec4 Vec4Normalize(Vec4 v) {
  const float length = Vec4Length(v);
  if (length == 0.0f) return {};
  return {v.x / length, v.y / length, v.z / length, v.w / length};
}

}  // namespace zor
