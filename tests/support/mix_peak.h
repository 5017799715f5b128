#pragma once
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "platform/audio/mixer.h"

namespace zor::test {

// Mixes `frames` stereo frames and answers the largest magnitude among them.
inline float MixPeak(Mixer& mixer, size_t frames) {
  std::vector<float> out(2 * frames);
  mixer.Mix(out.data(), frames);
  float peak = 0;
  for (float v : out) peak = std::max(peak, std::fabs(v));
  return peak;
}

}  // namespace zor::test
