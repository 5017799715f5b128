#pragma once
// The matrix product of the particle code, which runs several times per
// particle per step: most particle matrices are the identity or affine
// (rotations, scalings, translations), and their products are the same sums
// without the terms that are zero.
#include <bit>
#include <cstring>

#include "core/math/matrix.h"

namespace zor {

namespace detail {
using MatrixRow = float __attribute__((vector_size(16)));
using RowMask = int __attribute__((vector_size(16)));
// The x, y and z lanes of a row, to keep them and set or keep the last apart.
constexpr RowMask kXyzLanes = {-1, -1, -1, 0};

inline MatrixRow RowOf(const Matrix& m, int i) {
  MatrixRow r;
  std::memcpy(&r, m.m[i], sizeof r);
  return r;
}
}  // namespace detail

// Rows built in vector registers are stored whole: built entry by entry on
// the stack and read back as rows, they stall on the forwarding of the stores.
[[gnu::always_inline]] inline void StoreRows(Matrix& m, detail::MatrixRow r0, detail::MatrixRow r1,
                                             detail::MatrixRow r2, detail::MatrixRow r3) {
  std::memcpy(m.m[0], &r0, sizeof r0);
  std::memcpy(m.m[1], &r1, sizeof r1);
  std::memcpy(m.m[2], &r2, sizeof r2);
  std::memcpy(m.m[3], &r3, sizeof r3);
}

// Whole rows are compared at once: this test runs before every product, and
// entry by entry it cost as much as the product it saves.
inline bool IsIdentity(const Matrix& m) {
  using detail::MatrixRow, detail::RowOf;
  const detail::RowMask same = (RowOf(m, 0) == MatrixRow{1, 0, 0, 0}) & (RowOf(m, 1) == MatrixRow{0, 1, 0, 0}) &
                               (RowOf(m, 2) == MatrixRow{0, 0, 1, 0}) & (RowOf(m, 3) == MatrixRow{0, 0, 0, 1});
  return (same[0] & same[1] & same[2] & same[3]) != 0;
}

// The identity to the bit, as Matrix{} stores it (IsIdentity takes -0 for 0).
inline bool IsIdentityBits(const Matrix& m) {
  using detail::RowMask, detail::RowOf;
  const Matrix identity;
  RowMask same = {-1, -1, -1, -1};
  for (int i = 0; i < 4; ++i)
    same &= std::bit_cast<RowMask>(RowOf(m, i)) == std::bit_cast<RowMask>(RowOf(identity, i));
  return (same[0] & same[1] & same[2] & same[3]) != 0;
}

// Last column (0, 0, 0, 1): no projection.
inline bool IsAffine(const Matrix& m) {
  return (m.m[0][3] == 0) & (m.m[1][3] == 0) & (m.m[2][3] == 0) & (m.m[3][3] == 1);
}

// Row by row in vector registers: each lane sums its three products in the
// order the scalar formula does (no contraction into FMA), so the bits are
// the same; the last column is set, not summed, as an affine product has it.
[[gnu::always_inline]] inline Matrix Product(const Matrix& a, const Matrix& b) {
  using detail::MatrixRow, detail::RowMask, detail::RowOf;
  if (IsIdentity(b)) return a;
  if (IsIdentity(a)) return b;
  if (!IsAffine(a) || !IsAffine(b)) return a * b;
  const MatrixRow b0 = RowOf(b, 0), b1 = RowOf(b, 1), b2 = RowOf(b, 2);
  Matrix out;
  for (int i = 0; i < 4; ++i) {
    const MatrixRow r = RowOf(a, i);
    MatrixRow o = r[0] * b0 + r[1] * b1 + r[2] * b2;
    if (i == 3) o += RowOf(b, 3);
    const RowMask last = i == 3 ? RowMask{0, 0, 0, 0x3f800000} : RowMask{};  // 1.0f for the last row
    const RowMask bits = (std::bit_cast<RowMask>(o) & detail::kXyzLanes) | last;
    std::memcpy(out.m[i], &bits, sizeof bits);
  }
  return out;
}

// v.x x row 0 + v.y x row 1 + v.z x row 2, each lane summed in the order
// of Vec3TransformNormal; the last lane holds the same sum of the last column.
[[gnu::always_inline]] inline detail::MatrixRow TransformNormalRow(detail::MatrixRow v, const Matrix& m) {
  using detail::RowOf;
  return v[0] * RowOf(m, 0) + v[1] * RowOf(m, 1) + v[2] * RowOf(m, 2);
}

// Vec3TransformCoord in the first three lanes: the projective w is summed in
// the last lane alongside them, then divides them.
[[gnu::always_inline]] inline detail::MatrixRow TransformCoordRow(detail::MatrixRow v, const Matrix& m) {
  const detail::MatrixRow s = TransformNormalRow(v, m) + detail::RowOf(m, 3);
  return s / s[3];
}

}  // namespace zor
