#pragma once
// Planes a*x + b*y + c*z + d = 0 with Direct3D's formulas, as used for user
// clip planes: a point p is on the positive side when PlaneDotCoord > 0.

#include "core/math/transform.h"
#include "core/math/vector.h"

namespace zor {

inline float PlaneDot(const Plane& p, const Vec4& v) {
  return p.a * v.x + p.b * v.y + p.c * v.z + p.d * v.w;
}
inline float PlaneDotCoord(const Plane& p, const Vec3& v) {
  return p.a * v.x + p.b * v.y + p.c * v.z + p.d;
}
inline float PlaneDotNormal(const Plane& p, const Vec3& v) {
  return p.a * v.x + p.b * v.y + p.c * v.z;
}

inline Plane PlaneFromPointNormal(const Vec3& point, const Vec3& normal) {
  return {normal.x, normal.y, normal.z, -Vec3Dot(point, normal)};
}

// The plane through three points, its normal the normalized
// (p2 - p1) x (p3 - p1). Points on one line give the zero plane's normal.
inline Plane PlaneFromPoints(const Vec3& p1, const Vec3& p2, const Vec3& p3) {
  return PlaneFromPointNormal(p1, Vec3Normalize(Vec3Cross(p2 - p1, p3 - p1)));
}

// Scales the plane so that (a, b, c) has length 1; a plane with a zero normal
// becomes all zero.
inline Plane PlaneNormalize(const Plane& p) {
  const float length = Vec3Length({p.a, p.b, p.c});
  if (length == 0.0f) return {};
  return {p.a / length, p.b / length, p.c / length, p.d / length};
}

// Transforms the plane as the four-vector (a, b, c, d). To move a plane by a
// matrix M, pass the inverse transpose of M.
inline Plane PlaneTransform(const Plane& p, const Matrix& m) {
  const Vec4 v = Vec4Transform({p.a, p.b, p.c, p.d}, m);
  return {v.x, v.y, v.z, v.w};
}

}  // namespace zor
