#pragma once
// How many particles are due for the time that passed.
#include <cstdint>

#include "core/params/scaled_number.h"
#include "core/params/undo_ctrl.h"

namespace zor {

class ZOR_ImetterCaunter {
 public:
  virtual ~ZOR_ImetterCaunter() = default;
  virtual int32_t BirthCount(float dt) = 0;
};

// A steady rate (value x 0.2 births per second by default). The fraction of
// a birth left over carries to the next call, so the long-run rate holds
// whatever the frame rate; a rate of 0 or less gives none and keeps it.
class ZOR_EvenImitter final : public ZOR_ImetterCaunter {
 public:
  int32_t BirthCount(float dt) override;

  float accumulator = 0.0f;
  UINTSclaleTo<float> rate{100, 0.2f};
};

// Births at random intervals between the two bounds (seconds), each birth
// drawing the interval to the next. Bounds of 0 give one birth per call.
class ZOR_RndImitter final : public ZOR_ImetterCaunter {
 public:
  // Births one call may give: intervals too small to move the next birth time
  // on would otherwise never let the count end.
  static constexpr int32_t kMaxBirthsPerCall = 1 << 20;

  int32_t BirthCount(float dt) override;

  MediaParamT<float> minInterval;
  MediaParamT<float> maxInterval;
  float elapsed = 0.0f;
  float next = 0.0f;
};

}  // namespace zor
