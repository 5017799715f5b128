#pragma once
// The vector functions under overloaded names for the 2D geometry code, and
// the few 2D helpers it adds. Normalising a zero vector gives zero, never NaN.
#include "core/math/vector.h"

namespace zor {

inline float Dot(Vec2 a, Vec2 b) { return Vec2Dot(a, b); }
inline float Dot(Vec3 a, Vec3 b) { return Vec3Dot(a, b); }
inline float Length(Vec2 a) { return Vec2Length(a); }
inline float Length(Vec3 a) { return Vec3Length(a); }
inline Vec2 Normalized(Vec2 a) { return Vec2Normalize(a); }
inline Vec3 Normalized(Vec3 a) { return Vec3Normalize(a); }

// a.x b.y - a.y b.x: positive when b turns left of a in a y-up frame.
inline float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
// The normal on the (d.y, -d.x) side.
inline Vec2 RightNormal(Vec2 d) { return {d.y, -d.x}; }

inline Vec2 XY(Vec3 a) { return {a.x, a.y}; }
inline Vec3 XY0(Vec2 a) { return {a.x, a.y, 0.0f}; }

}  // namespace zor
