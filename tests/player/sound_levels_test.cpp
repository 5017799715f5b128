/*
 * Checks the arithmetic that turns volumes, balances and byte counts into mixer levels and
 * lengths. The functions are called directly on tables of inputs, with no mixer or sound file, so
 * a failing row points at one formula. The level tables pair ordinary points of the scale with
 * values beyond its ends, where results must be clamped. The length tables cover rounding, zero
 * and negative input, and results too large for 32 bits.
 */
#include "player/audio/sound_levels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zor {
namespace {

TEST(SoundLevels, Music) {
  // The unmuted rows follow (volume x factor - 100) x 40: 50 x 0.5 is 25, and 75 below full gives
  // -3000. Muting overrides both inputs with -10000, lower than the -4000 of volume 0.
  const struct {
    int32_t volume;
    float factor;
    bool muted;
    int32_t level;
  } cases[] = {
      {100, 1.0f, false, 0},      {0, 1.0f, false, -4000},    {100, 0.5f, false, -2000},
      {50, 1.0f, false, -2000},   {50, 0.5f, false, -3000},   {33, 1.0f, false, -2680},
      {100, 0.01f, false, -3960}, {100, 1.0f, true, -10000},  {0, 0.0f, true, -10000},
      // Out of range: held to the scale instead of passing a positive level.
      {150, 1.0f, false, 0},      {100, 2.5f, false, 0},      {-20, 1.0f, false, -4000},
      {100, -1.0f, false, -4000}, {100, std::numeric_limits<float>::quiet_NaN(), false, -4000},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MusicLevel(c.volume, c.factor, c.muted), c.level) << c.volume << " x " << c.factor;
  }
  // Every reachable level is a multiple of 40 from -4000 to 0.
  for (int v = 0; v <= 100; ++v) EXPECT_EQ(MusicLevel(v, 1.0f, false), (v - 100) * 40) << v;
}

TEST(SoundLevels, MasterAndSoundObjects) {
  // The 37 row shows each slope: master and WAV level use 50 per step (-63 x 50 = -3150), MP3
  // level uses 40 (-2520). Balance is centred on 50, so -13 steps give -1040 at 80 each and a WAV
  // pan of -1300 at 100 each.
  const struct {
    uint32_t value;
    int32_t master, mp3_level, mp3_balance, wav_level, wav_pan;
  } cases[] = {
      {0, -5000, -4000, -4000, -5000, -5000},
      {50, -2500, -2000, 0, -2500, 0},
      {100, 0, 0, 4000, 0, 5000},
      {37, -3150, -2520, -1040, -3150, -1300},
      {101, 0, 0, 4000, 0, 5000},
      {0xFFFFFFFF, 0, 0, 4000, 0, 5000},
  };
  for (const auto& c : cases) {
    // MasterLevel takes a signed value, so 0xFFFFFFFF is cut to 1000 first; cast directly it would
    // become -1 and test the lower end instead.
    EXPECT_EQ(MasterLevel(static_cast<int32_t>(std::min<uint32_t>(c.value, 1000)), false), c.master) << c.value;
    EXPECT_EQ(Mp3SoundLevel(c.value), c.mp3_level) << c.value;
    EXPECT_EQ(Mp3SoundBalance(c.value), c.mp3_balance) << c.value;
    EXPECT_EQ(WavSoundLevel(c.value), c.wav_level) << c.value;
    EXPECT_EQ(WavSoundPan(c.value), c.wav_pan) << c.value;
  }
  EXPECT_EQ(MasterLevel(100, true), -10000);
  EXPECT_EQ(MasterLevel(-5, false), -5000);
}

TEST(SoundLevels, Lengths) {
  // The result is bytes x 100 / avg, rounded: 220 bytes give 0.499 and so 0, 221 give 0.501 and so
  // 1. An average of 0 yields 0 rather than a division, and a result too large for the type stops
  // at its maximum.
  const struct {
    uint64_t bytes;
    uint32_t avg;
    int32_t hundredths;
  } wav[] = {
      {88200, 44100, 200},  {88200, 0, 0},        {44100, 88200, 50},   {441, 44100, 1},
      {220, 44100, 0},      {221, 44100, 1},      // rounds to the nearest hundredth
      {100'000'000, 176400, 56689},               // beyond 42.9 MB x 100 in 32 bits
      {0xFFFFFFFFull, 1, std::numeric_limits<int32_t>::max()},
  };
  for (const auto& c : wav) EXPECT_EQ(WavLengthHundredths(c.bytes, c.avg), c.hundredths) << c.bytes << "/" << c.avg;

  // Durations count 10,000,000 units to the second and are cut to whole seconds before scaling, so
  // 39,000,000 is 3.9 s and gives 300, not 390. Negative durations give 0.
  const struct {
    int64_t duration;
    int32_t hundredths;
  } mp3[] = {
      {39'000'000, 300}, {9'999'999, 0}, {10'000'000, 100}, {0, 0}, {-5, 0},
      {std::numeric_limits<int64_t>::max(), std::numeric_limits<int32_t>::max()},
  };
  for (const auto& c : mp3) EXPECT_EQ(Mp3LengthHundredths(c.duration), c.hundredths) << c.duration;
}

}  // namespace
}  // namespace zor
