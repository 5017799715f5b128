/*
 * Finds the show window for a position in a cycle, grades its fades, and moves the position on
 * with wrap-around.
 */
#include "core/timing/key_phase.h"

#include <cmath>

namespace zor {
namespace {
constexpr float kLookAhead = 3.0f;
}

KeyPhase FindKeyPhase(const TimeKeySet& keys, float p) {
  KeyPhase phase;
  phase.visibility = {kStateHidden, 0.0f};
  const TimeKey* key = keys.FirstEndingAtOrAfter(p);
  if (key == nullptr || key->start > p + kLookAhead) return phase;
  const TimeKey& k = *key;
  phase.key = key;
  phase.keyLength = k.end - k.start;
  // A window still ahead reports its key and length but stays hidden: at p 5, one starting at 7
  // does.
  if (p < k.start || p > k.end) return phase;
  if (p < k.fadeInEnd) {
    phase.visibility = {kStateAppearing, (p - k.start) / (k.fadeInEnd - k.start)};
  } else if (p < k.fadeOutStart) {
    phase.visibility = {kStateVisible, 1.0f};
  } else {
    // A fade-out without length has already ended at the window's end.
    const float length = k.end - k.fadeOutStart;
    phase.visibility = {kStateDisappearing, length > 0.0f ? 1.0f - (p - k.fadeOutStart) / length : 0.0f};
  }
  return phase;
}

// The visible state implies fadeInEnd <= p < fadeOutStart, so the divisor is above 0. With 2 and
// 6, p 3 gives 1 - 3/4 = 0.25.
float KeyVisibleProgress(const KeyPhase& phase, float p) {
  if (phase.visibility.state != kStateVisible || phase.key == nullptr) return 0.0f;
  const TimeKey& k = *phase.key;
  return 1.0f - (k.fadeOutStart - p) / (k.fadeOutStart - k.fadeInEnd);
}

float AdvanceCyclePosition(float position, float d, float cycleSeconds) {
  // Written as a negated test so that a NaN length also ends here.
  if (!(cycleSeconds > 0.0f)) return 0.0f;
  return static_cast<float>(std::fmod(static_cast<double>(position) + d, static_cast<double>(cycleSeconds)));
}

}  // namespace zor
