#pragma once
#include <limits>

#include "core/params/scaled_number.h"

namespace zor {

// A speed-scaled clock: turns the frame's time into an object's own time. The
// scaled value is the speed factor (1.0 by default; owners may change its
// scale to percent).
class MediaSpeedParam : public UINTSclaleTo<float> {
 public:
  static constexpr float kMaxStep = 0.2f;

  MediaSpeedParam() : UINTSclaleTo<float>(1, 1.0f, 0.0f) {}

  // One step to time t: never backwards, at most kMaxStep x speed per step.
  // The first step after construction moves nothing.
  void Advance(float t);
  // Starts the own time again from 0; the next step moves by t.
  void Restart() {
    lastTime = 0.0f;
    totalTime = 0.0f;
  }

  float frameDelta = 0.0f;
  float totalTime = 0.0f;
  float lastTime = std::numeric_limits<float>::infinity();
};

}  // namespace zor
