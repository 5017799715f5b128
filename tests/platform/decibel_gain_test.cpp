/*
 * Checks the conversion of levels and pans in hundredths of a decibel to linear gains, including
 * the clamping at both ends: -2000 is -20 dB, a gain of 0.1.
 */
#include "platform/audio/decibel_gain.h"

#include <gtest/gtest.h>

namespace zor {
namespace {

TEST(DecibelGain, LevelsInHundredthsOfDecibel) {
  const struct {
    int32_t level;
    float gain;
  } cases[] = {
      {0, 1.0f},       {500, 1.0f},        {-600, 0.5011872f}, {-2000, 0.1f},
      {-4000, 0.01f},  {-9999, 1.0011e-5f}, {-10000, 0.0f},    {-20000, 0.0f},
  };
  // The tolerance scales with the gain, so tiny gains are checked as strictly, and silence must be
  // exactly zero.
  for (const auto& c : cases) EXPECT_NEAR(GainOfLevel(c.level), c.gain, c.gain * 1e-4f) << c.level;
}

TEST(DecibelGain, PanAttenuatesTheOtherSideOnly) {
  const struct {
    int32_t pan;
    float left, right;
  } cases[] = {
      {0, 1.0f, 1.0f}, {-2000, 1.0f, 0.1f}, {2000, 0.1f, 1.0f},
      {-10000, 1.0f, 0.0f}, {10000, 0.0f, 1.0f}, {30000, 0.0f, 1.0f},
  };
  for (const auto& c : cases) {
    const StereoGain g = GainOfPan(c.pan);
    EXPECT_NEAR(g.left, c.left, 1e-6f) << c.pan;
    EXPECT_NEAR(g.right, c.right, 1e-6f) << c.pan;
  }
}

}  // namespace
}  // namespace zor
