#pragma once
#include <cstdint>

namespace zor {

// A wave type stored by an older version counts `by` types lower; the sum
// wraps as the stored 32-bit value does.
inline int32_t ShiftedWaveType(int32_t stored, uint32_t by) { return int32_t(uint32_t(stored) + by); }

}  // namespace zor
