#pragma once
// Four floats at a time, for the ribbon's roots and divisions: lane by lane
// the same operations as the scalar ones, in the same order, so the same
// results to the bit; four lanes take the time of one.
#include <xmmintrin.h>

#include <cstdint>
#include <cstring>

namespace zor {

using FloatLanes = float __attribute__((vector_size(16)));
using LaneMask = int32_t __attribute__((vector_size(16)));

inline FloatLanes LoadLanes(const float* p) {
  FloatLanes v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline void StoreLanes(float* p, FloatLanes v) { std::memcpy(p, &v, sizeof v); }
inline void StoreLanes(int32_t* p, LaneMask v) { std::memcpy(p, &v, sizeof v); }
inline FloatLanes SqrtLanes(FloatLanes v) { return _mm_sqrt_ps(v); }

}  // namespace zor
