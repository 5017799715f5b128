/*
 * Turns levels into linear factors; a pan reuses the level curve for the side it attenuates.
 */
#include "platform/audio/decibel_gain.h"

#include <cmath>

namespace zor {

float GainOfLevel(int32_t level) {
  if (level <= kSilentLevel) return 0.0f;
  if (level >= 0) return 1.0f;
  // -2000 gives 10^-1, a gain of 0.1.
  return static_cast<float>(std::pow(10.0, level / 2000.0));
}

StereoGain GainOfPan(int32_t pan) {
  StereoGain gain;
  if (pan < 0) gain.right = GainOfLevel(pan);
  if (pan > 0) gain.left = GainOfLevel(-pan);
  return gain;
}

}  // namespace zor
