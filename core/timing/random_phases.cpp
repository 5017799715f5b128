/*
 * Walks a show/hide cycle along a running total time; phaseEnd_ is the time on that same clock at
 * which the current phase ends. Step adds the next phase's length to the old end, not to the
 * current time, so a late frame does not shift the schedule. The visible length is drawn before
 * its phase begins, because CycleLength and PhaseProgress read it too.
 */
#include "core/timing/random_phases.h"

#include "core/timing/duration_range.h"

namespace zor {

RandomPhases::RandomPhases(const RandomPhaseLengths& lengths)
    : visibleDuration_(DrawSeconds(lengths.visibleMin, lengths.visibleMax)) {}

void RandomPhases::StartFade(int32_t state, float value, float length) {
  state_ = state;
  value_ = value;
  phaseEnd_ += length;
  // A zero length leaves inverseFade_ at the 0 it had in the phase before, so Step then gives 1 at
  // once for a fade-in and 0 for a fade-out.
  if (length != 0.0f) inverseFade_ = 1.0f / length;
}

void RandomPhases::Step(float total, const RandomPhaseLengths& lengths) {
  if (phaseEnd_ < total) {
    switch (state_) {
      case kStateAppearing:
        state_ = kStateVisible;
        value_ = 1.0f;
        inverseFade_ = 0.0f;
        phaseEnd_ += visibleDuration_;
        if (phaseEnd_ <= total) StartFade(kStateDisappearing, 1.0f, lengths.fadeOut);
        break;
      case kStateDisappearing:
        state_ = kStateHidden;
        value_ = 0.0f;
        inverseFade_ = 0.0f;
        phaseEnd_ += DrawSeconds(lengths.hiddenMin, lengths.hiddenMax);
        visibleDuration_ = DrawSeconds(lengths.visibleMin, lengths.visibleMax);
        if (phaseEnd_ <= total) StartFade(kStateAppearing, 0.0f, lengths.fadeIn);
        break;
      case kStateVisible:
        StartFade(kStateDisappearing, 1.0f, lengths.fadeOut);
        break;
      case kStateHidden:
        StartFade(kStateAppearing, 0.0f, lengths.fadeIn);
        break;
      default:
        break;
    }
  }
  // With a 0.5 s fade-in ending at 0.5, a total of 0.2 gives 1 - 0.3 * 2 = 0.4.
  if (state_ == kStateAppearing) value_ = 1.0f - (phaseEnd_ - total) * inverseFade_;
  if (state_ == kStateDisappearing) value_ = (phaseEnd_ - total) * inverseFade_;
}

void RandomPhases::Reset(const RandomPhaseLengths& lengths) {
  phaseEnd_ = 0.0f;
  inverseFade_ = 0.0f;
  state_ = kStateHidden;
  visibleDuration_ = DrawSeconds(lengths.visibleMin, lengths.visibleMax);
}

float RandomPhases::CycleLength(const RandomPhaseLengths& lengths) const {
  return lengths.fadeOut + lengths.fadeIn + visibleDuration_;
}

float RandomPhases::PhaseProgress(float total) const {
  if (state_ != kStateVisible) return 0.0f;
  if (visibleDuration_ == 0.0f) return 1.0f;
  return 1.0f - (phaseEnd_ - total) / visibleDuration_;
}

}  // namespace zor
