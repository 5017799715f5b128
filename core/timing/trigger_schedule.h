#pragma once
#include <cstdint>

#include "core/timing/timeline_state.h"

namespace zor {

// Timing of a triggered dependent timeline: the master leaving the hidden
// state starts a delay, fade-in, hold and fade-out.
struct TriggerLengths {
  uint32_t delayMin = 0, delayMax = 0;  // hundredths
  uint32_t holdMin = 100, holdMax = 100;
  float fadeIn = 0.5f;  // seconds
  float fadeOut = 0.5f;
};

class TriggerSchedule {
 public:
  // One step at time t with the master's current state.
  void Step(float t, int32_t masterState, const TriggerLengths& lengths);
  // Forget the trigger and treat the master as hidden.
  void Restart();

  Visibility At() const;  // state and value at the last time seen
  bool Active() const { return active_; }
  float Start() const { return start_; }
  float Full() const { return full_; }
  float FadeOutStart() const { return fadeOutStart_; }
  float End() const { return end_; }

 private:
  bool active_ = false;
  float start_ = 0.0f, full_ = 0.0f, fadeOutStart_ = 0.0f, end_ = 0.0f;
  float lastSeen_ = 0.0f;
  int32_t previousMasterState_ = kStateHidden;
};

}  // namespace zor
