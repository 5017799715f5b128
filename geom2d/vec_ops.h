#pragma once
// Small inline vector arithmetic for the 2D geometry code, in single
// precision. Normalising a zero vector gives the zero vector, never NaN.
#include <cmath>

#include "core/math/types.h"

namespace zor {

inline Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
inline Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
inline Vec2 operator-(Vec2 a) { return {-a.x, -a.y}; }
inline Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
inline float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
// a.x b.y - a.y b.x: positive when b turns left of a in a y-up frame.
inline float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
inline float Length(Vec2 a) { return std::sqrt(a.x * a.x + a.y * a.y); }
inline Vec2 Normalized(Vec2 a) {
  const float len = Length(a);
  return len != 0.0f ? Vec2{a.x / len, a.y / len} : Vec2{};
}
// The normal on the (d.y, -d.x) side.
inline Vec2 RightNormal(Vec2 d) { return {d.y, -d.x}; }

inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
inline Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline float Length(Vec3 a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }
inline Vec3 Normalized(Vec3 a) {
  const float len = Length(a);
  return len != 0.0f ? Vec3{a.x / len, a.y / len, a.z / len} : Vec3{};
}

inline Vec2 XY(Vec3 a) { return {a.x, a.y}; }
inline Vec3 XY0(Vec2 a) { return {a.x, a.y, 0.0f}; }

}  // namespace zor
