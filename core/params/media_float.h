#pragma once
#include "core/params/undo_ctrl.h"

namespace zor {

// A float parameter that steps by whole units: direction 0 adds 1, direction 1
// subtracts 1, any other does nothing.
class ZOR_MediaFloat : public MediaParamT<float> {
 public:
  using MediaParamT<float>::MediaParamT;
  ZOR_MediaFloat(const ZOR_MediaFloat&) = default;

  void Step(int32_t direction, MediaControl* sender) override {
    if (direction != 0 && direction != 1) return;
    SetValue(direction == 0 ? value + 1.0f : value - 1.0f, sender);
  }
};

}  // namespace zor
