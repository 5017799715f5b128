#pragma once
#include <cmath>

#include "core/math/types.h"

namespace zor {

// The rotation about z by `radians` (left-handed, row vectors), and what it
// makes of the x and y axes as row vectors.
inline Matrix RotationAboutZ(float radians) {
  const float c = std::cos(radians);
  const float s = std::sin(radians);
  Matrix m;
  m.m[0][0] = c;
  m.m[0][1] = s;
  m.m[1][0] = -s;
  m.m[1][1] = c;
  return m;
}

inline Vec4 RowX(const Matrix& m) { return {m.m[0][0], m.m[0][1], m.m[0][2], m.m[0][3]}; }
inline Vec4 RowY(const Matrix& m) { return {m.m[1][0], m.m[1][1], m.m[1][2], m.m[1][3]}; }

}  // namespace zor
