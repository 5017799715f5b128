/*
 * Measures seconds from SDL's performance counter or, once a fixed step is set, from a stored time
 * that moves on only in FrameDone.
 */
#include "platform/framework/app_clock.h"

#include <SDL.h>

namespace zor {

void AppClock::Start() { start_ = SDL_GetPerformanceCounter(); }

double AppClock::Time() const {
  if (fixed_) return fixed_time_;
  // Subtracting as integers first keeps large counter values exact.
  return static_cast<double>(SDL_GetPerformanceCounter() - start_) /
         static_cast<double>(SDL_GetPerformanceFrequency());
}

void AppClock::FrameDone() {
  if (fixed_) fixed_time_ += fixed_step_;
}

void AppClock::UseFixedStep(double step) {
  fixed_ = true;
  fixed_step_ = step;
  fixed_time_ = 0.0;
}

void AppClock::ChangeFixedStep(double step) {
  if (!fixed_) return UseFixedStep(step);
  fixed_step_ = step;
}

}  // namespace zor
