#pragma once
// Vectors through matrices, as row vectors (v * M), with Direct3D's formulas.
// "Coord" treats v as a point (w = 1) and divides by the resulting w;
// "Normal" treats v as a direction (w = 0) and ignores the translation row.

#include "core/math/types.h"

namespace zor {

inline Vec2 Vec2TransformCoord(const Vec2& v, const Matrix& m) {
  const auto& a = m.m;
  const float w = v.x * a[0][3] + v.y * a[1][3] + a[3][3];
  return {(v.x * a[0][0] + v.y * a[1][0] + a[3][0]) / w,
          (v.x * a[0][1] + v.y * a[1][1] + a[3][1]) / w};
}

inline Vec2 Vec2TransformNormal(const Vec2& v, const Matrix& m) {
  const auto& a = m.m;
  return {v.x * a[0][0] + v.y * a[1][0], v.x * a[0][1] + v.y * a[1][1]};
}

inline Vec3 Vec3TransformCoord(const Vec3& v, const Matrix& m) {
  const auto& a = m.m;
  const float w = v.x * a[0][3] + v.y * a[1][3] + v.z * a[2][3] + a[3][3];
  return {(v.x * a[0][0] + v.y * a[1][0] + v.z * a[2][0] + a[3][0]) / w,
          (v.x * a[0][1] + v.y * a[1][1] + v.z * a[2][1] + a[3][1]) / w,
          (v.x * a[0][2] + v.y * a[1][2] + v.z * a[2][2] + a[3][2]) / w};
}

inline Vec3 Vec3TransformNormal(const Vec3& v, const Matrix& m) {
  const auto& a = m.m;
  return {v.x * a[0][0] + v.y * a[1][0] + v.z * a[2][0],
          v.x * a[0][1] + v.y * a[1][1] + v.z * a[2][1],
          v.x * a[0][2] + v.y * a[1][2] + v.z * a[2][2]};
}

inline Vec4 Vec4Transform(const Vec4& v, const Matrix& m) {
  const auto& a = m.m;
  return {v.x * a[0][0] + v.y * a[1][0] + v.z * a[2][0] + v.w * a[3][0],
          v.x * a[0][1] + v.y * a[1][1] + v.z * a[2][1] + v.w * a[3][1],
          v.x * a[0][2] + v.y * a[1][2] + v.z * a[2][2] + v.w * a[3][2],
          v.x * a[0][3] + v.y * a[1][3] + v.z * a[2][3] + v.w * a[3][3]};
}

}  // namespace zor
