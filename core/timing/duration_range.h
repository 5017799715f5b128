#pragma once
#include <cstdint>

namespace zor {

// A duration drawn from [min, max] hundredths of a second with one draw of the
// program-wide generator: min + rand mod (max - min + 1) when max > min,
// otherwise min (and no draw). Computed in 64 bits so a full-range pair
// cannot divide by zero.
uint32_t DrawHundredths(uint32_t min, uint32_t max);

// The same, in seconds.
inline float DrawSeconds(uint32_t min, uint32_t max) {
  return static_cast<float>(DrawHundredths(min, max) * 0.01);
}

}  // namespace zor
