/*
 * Draws an inclusive whole number: for 50 to 59 the span is 10, so a Rand() of 123 gives 53.
 */
#include "core/timing/duration_range.h"

#include "core/random.h"

namespace zor {

uint32_t DrawHundredths(uint32_t min, uint32_t max) {
  if (max <= min) return min;
  const uint64_t span = static_cast<uint64_t>(max) - min + 1;
  return static_cast<uint32_t>(min + static_cast<uint64_t>(Rand()) % span);
}

}  // namespace zor
