#pragma once
// The flow field that the sprite benchmark and the quad tests run.
#include <cstddef>
#include <cstdint>

#include "scene/sprites/flow.h"

namespace zor::test {

// Streaming up and to the right with every edge mode, wobbling, fading,
// waiting and coming back.
inline void FlowWithEdges(TQ_FlowConstructor& field) {
  field.size.value = 10;
  field.angle.SetValue(35);
  field.flowSpeed = 80.0f;
  field.wobbleAmplitude.SetValue(5);
  field.wobbleRate.SetValue(8);
  field.orientation.value = TQ_FlowConstructor::kMirroredX;
  const int32_t modes[4] = {TQ_BoundControl::kLeave, TQ_BoundControl::kBounce, TQ_BoundControl::kTurnBack,
                            TQ_BoundControl::kLeave};
  for (size_t i = 0; i < 4; ++i) {
    field.bounds[i].mode.value = modes[i];
    field.bounds[i].fadeOutTime.value = 300;
    field.bounds[i].fadeInTime.value = 300;
    field.bounds[i].maxWait.value = 500;
  }
}

}  // namespace zor::test
