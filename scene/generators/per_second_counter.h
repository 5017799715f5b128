#pragma once
#include "core/params/scaled_number.h"

namespace zor {

// A count per second (the float result) with the generator time of the last
// emission pass, which is not stored.
class PerSecondCounter : public UINTSclaleTo<float> {
 public:
  PerSecondCounter() : UINTSclaleTo<float>(0, 1.0f, 0.0f) {}
  PerSecondCounter(const PerSecondCounter&) = default;

  float lastEmission = 0.0f;
};

// The same for counts whose owner draws how many are due (falling stars).
class PerSecondCounterRnd : public PerSecondCounter {
 public:
  PerSecondCounterRnd() = default;
  PerSecondCounterRnd(const PerSecondCounterRnd&) = default;
};

}  // namespace zor
