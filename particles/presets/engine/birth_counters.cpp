#include "particles/presets/engine/birth_counters.h"

#include "core/random.h"

namespace zor {
namespace {

// A stored interval below 0 (or not a number) counts as 0: a negative step
// would move the next birth time backwards for ever.
float Interval(float stored) { return stored > 0 ? stored : 0.0f; }

}  // namespace

int32_t ZOR_EvenImitter::BirthCount(float dt) {
  const float r = rate.result;
  if (!(r > 0)) return 0;
  accumulator += dt;
  const float due = accumulator * r;
  if (!(due >= 1)) return 0;
  // The largest float an int32 holds: a rate that large only fills the
  // system, which takes no more than its bound anyway.
  const int32_t n = due < 2147483520.0f ? int32_t(due) : 2147483520;
  accumulator -= float(n) / r;
  return n;
}

int32_t ZOR_RndImitter::BirthCount(float dt) {
  const float lo = Interval(minInterval.value), hi = Interval(maxInterval.value);
  elapsed += dt;
  int32_t births = 0;
  while (elapsed > next && births < kMaxBirthsPerCall) {
    ++births;
    if (lo == 0 && hi == 0) break;
    next += lo + RandUnit() * (hi - lo);
  }
  return births;
}

}  // namespace zor
