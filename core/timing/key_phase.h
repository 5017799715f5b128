#pragma once
#include "core/timing/time_key.h"
#include "core/timing/timeline_state.h"

namespace zor {

// Where position p of a looping cycle stands against a set of show windows.
struct KeyPhase {
  Visibility visibility;
  float keyLength = 0.0f;  // length of the window found, 0 when none
  const TimeKey* key = nullptr;
};

// The window is the first one ending at or after p, unless it starts more
// than 3 s after p (then there is none).
KeyPhase FindKeyPhase(const TimeKeySet& keys, float p);

// Progress through the fully visible part of the window at p (0 unless visible).
float KeyVisibleProgress(const KeyPhase& phase, float p);

// The next position of a cycle of the given length after moving by d; a cycle
// without length keeps position 0.
float AdvanceCyclePosition(float position, float d, float cycleSeconds);

}  // namespace zor
