/*
 * Walks the controls in registration order and drops dead ones on the way.
 */
#include "core/chrono/chrono_clock.h"

namespace zor {
void ChronoClock::Step(float t) {
  clock_.Advance(t);
  for (size_t i = 0; i < controls_.size();) {
    ZOR_ChronoCtrl* control = controls_[i].Get();
    if (control == nullptr || control->owner == nullptr) {
      // The next control slides into slot i, so i must not advance.
      controls_.erase(controls_.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    control->owner->ApplyFactor(control->Evaluate(clock_.totalTime));
    ++i;
  }
}

}  // namespace zor
