#pragma once
#include <cstdint>

#include "core/timing/timeline_state.h"

namespace zor {

// Phase lengths of a random show/hide cycle: durations as hundredth ranges,
// fades in seconds.
struct RandomPhaseLengths {
  uint32_t hiddenMin = 100, hiddenMax = 100;
  uint32_t visibleMin = 100, visibleMax = 100;
  float fadeIn = 0.5f;
  float fadeOut = 0.5f;
};

// The cycle hidden -> appearing -> visible -> disappearing -> hidden, driven
// by a clock's total time. At most one chain of transitions happens per step,
// so a long frame catches up over later steps; the value is not clamped.
class RandomPhases {
 public:
  // State hidden, value 1, and the first visible duration drawn.
  explicit RandomPhases(const RandomPhaseLengths& lengths);

  void Step(float total, const RandomPhaseLengths& lengths);
  // Back to the start of the cycle; the value is kept.
  void Reset(const RandomPhaseLengths& lengths);

  int32_t State() const { return state_; }
  float Value() const { return value_; }
  float PhaseEnd() const { return phaseEnd_; }
  float VisibleDuration() const { return visibleDuration_; }
  float CycleLength(const RandomPhaseLengths& lengths) const;
  float PhaseProgress(float total) const;

 private:
  void StartFade(int32_t state, float value, float length);

  int32_t state_ = kStateHidden;
  float value_ = 1.0f;
  float phaseEnd_ = 0.0f;
  float inverseFade_ = 0.0f;
  float visibleDuration_ = 0.0f;
};

}  // namespace zor
