#pragma once
#include <cstdint>

namespace zor {

// Levels are given in hundredths of a decibel, as the Windows audio interfaces
// take them: 0 is full level, -10000 (or below) is silence, never louder than 0.
inline constexpr int32_t kSilentLevel = -10000;

// Linear gain of a level: 10^(level / 2000), exactly 0 at -10000 and below,
// exactly 1 at 0 and above.
float GainOfLevel(int32_t level);

// Left and right gains of a balance (pan) in hundredths of a decibel, from
// -10000 (right silent) through 0 (both full) to 10000 (left silent): the
// channel away from the pan is attenuated by |pan|; the other stays at full.
struct StereoGain {
  float left = 1.0f;
  float right = 1.0f;
};
StereoGain GainOfPan(int32_t pan);

}  // namespace zor
