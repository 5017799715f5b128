#pragma once
// Vector, matrix, plane and quaternion types laid out as Direct3D's: plain
// floats, row vectors (a point p is transformed as p * M), left-handed.
// The functions on them live in the other headers of this folder.

namespace zor {

struct Vec2 {
  float x = 0, y = 0;
  friend bool operator==(const Vec2&, const Vec2&) = default;
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  friend bool operator==(const Vec3&, const Vec3&) = default;
};

struct Vec4 {
  float x = 0, y = 0, z = 0, w = 0;
  friend bool operator==(const Vec4&, const Vec4&) = default;
};

struct Quat {
  float x = 0, y = 0, z = 0, w = 1;
  friend bool operator==(const Quat&, const Quat&) = default;
};

// Plane a*x + b*y + c*z + d = 0.
struct Plane {
  float a = 0, b = 0, c = 0, d = 0;
  friend bool operator==(const Plane&, const Plane&) = default;
};

// m[row][col]; the translation sits in row 3 (m[3][0..2]).
struct Matrix {
  float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  friend bool operator==(const Matrix&, const Matrix&) = default;
};

}  // namespace zor
