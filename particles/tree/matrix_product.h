#pragma once
// The matrix product of the particle code, which runs several times per
// particle per step: most particle matrices are the identity or affine
// (rotations, scalings, translations), and their products are the same sums
// without the terms that are zero.
#include <cstring>

#include "core/math/matrix.h"

namespace zor {

namespace detail {
using MatrixRow = float __attribute__((vector_size(16)));
using RowMask = int __attribute__((vector_size(16)));

inline MatrixRow RowOf(const Matrix& m, int i) {
  MatrixRow r;
  std::memcpy(&r, m.m[i], sizeof r);
  return r;
}
}  // namespace detail

// Whole rows are compared at once: this test runs before every product, and
// entry by entry it cost as much as the product it saves.
inline bool IsIdentity(const Matrix& m) {
  using detail::MatrixRow, detail::RowOf;
  const detail::RowMask same = (RowOf(m, 0) == MatrixRow{1, 0, 0, 0}) & (RowOf(m, 1) == MatrixRow{0, 1, 0, 0}) &
                               (RowOf(m, 2) == MatrixRow{0, 0, 1, 0}) & (RowOf(m, 3) == MatrixRow{0, 0, 0, 1});
  return (same[0] & same[1] & same[2] & same[3]) != 0;
}

// Last column (0, 0, 0, 1): no projection.
inline bool IsAffine(const Matrix& m) {
  return (m.m[0][3] == 0) & (m.m[1][3] == 0) & (m.m[2][3] == 0) & (m.m[3][3] == 1);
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
