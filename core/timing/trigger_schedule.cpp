/*
 * Turns the master's change out of the hidden state into four times, from which At reads the
 * visibility at the last step. Changes during an active run start nothing, yet are still
 * remembered.
 */
#include "core/timing/trigger_schedule.h"

#include "core/timing/duration_range.h"

namespace zor {

void TriggerSchedule::Step(float t, int32_t masterState, const TriggerLengths& lengths) {
  lastSeen_ = t;
  // Expiry is checked first, so a step past the end can also start the next run.
  if (active_ && t > end_) active_ = false;
  if (!active_ && masterState != kStateHidden && previousMasterState_ == kStateHidden) {
    active_ = true;
    // With t 10, delay 50, hold 100 and 0.5 s fades, the times are 10.5, 11, 12 and 12.5.
    start_ = static_cast<float>(t + DrawHundredths(lengths.delayMin, lengths.delayMax) * 0.01);
    full_ = start_ + lengths.fadeIn;
    fadeOutStart_ = static_cast<float>(full_ + DrawHundredths(lengths.holdMin, lengths.holdMax) * 0.01);
    end_ = fadeOutStart_ + lengths.fadeOut;
  }
  previousMasterState_ = masterState;
}

void TriggerSchedule::Restart() {
  active_ = false;
  previousMasterState_ = kStateHidden;
}

Visibility TriggerSchedule::At() const {
  const float u = lastSeen_;
  // Each ratio is taken only inside its own open interval, so its divisor is positive.
  if (u > end_) return {kStateHidden, 0.0f};
  if (u > fadeOutStart_) return {kStateDisappearing, 1.0f - (u - fadeOutStart_) / (end_ - fadeOutStart_)};
  if (u > full_) return {kStateVisible, 1.0f};
  if (u > start_) return {kStateAppearing, (u - start_) / (full_ - start_)};
  return {kStateHidden, 0.0f};
}

}  // namespace zor
