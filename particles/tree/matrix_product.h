#pragma once
// The matrix product of the particle code, which runs several times per
// particle per step: most particle matrices are the identity or affine
// (rotations, scalings, translations), and their products are the same sums
// without the terms that are zero.
#include "core/math/matrix.h"

namespace zor {

inline bool IsIdentity(const Matrix& m) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      if (m.m[i][j] != (i == j ? 1.0f : 0.0f)) return false;
  return true;
}

// Last column (0, 0, 0, 1): no projection.
inline bool IsAffine(const Matrix& m) {
  return m.m[0][3] == 0 && m.m[1][3] == 0 && m.m[2][3] == 0 && m.m[3][3] == 1;
}

inline Matrix Product(const Matrix& a, const Matrix& b) {
  if (IsIdentity(b)) return a;
  if (IsIdentity(a)) return b;
  if (!IsAffine(a) || !IsAffine(b)) return a * b;
  Matrix out;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 3; ++j)
      out.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
  for (int j = 0; j < 3; ++j) out.m[3][j] += b.m[3][j];
  return out;
}

}  // namespace zor
