/*
 * Plays generated sine waves through a SoundBuffer attached to a Mixer and judges the result by
 * the buffer's status and the mixed output. Playback advances as the mixer is asked for frames, so
 * the expected state follows from the frame counts passed to MixPeak.
 */
#include "platform/audio/sound_buffer.h"

#include <gtest/gtest.h>

#include "tests/support/mix_peak.h"
#include "tests/support/wav_fixture.h"

namespace zor {
namespace {

using test::MixPeak;

TEST(SoundBuffer, PlaysOnceOrLoopsAndReportsItsStatus) {
  Mixer mixer;
  const auto file = test::SineWav(48000, 2, 16, 0.05);  // 2400 frames
  auto buffer = SoundBuffer::Create(*ReadWav(file), mixer);
  ASSERT_TRUE(buffer);
  EXPECT_FALSE(buffer->GetStatus().playing);

  buffer->Play(false);
  EXPECT_TRUE(buffer->GetStatus().playing);
  EXPECT_FALSE(buffer->GetStatus().looping);
  EXPECT_GT(MixPeak(mixer, 2000), 0.4f);
  // 2000 + 1000 frames exceed the sound's 2400, so the non-looping voice ends in this call.
  MixPeak(mixer, 1000);
  EXPECT_FALSE(buffer->GetStatus().playing);  // played to its end

  ASSERT_TRUE(buffer->Rewind());
  buffer->Play(true);
  MixPeak(mixer, 10000);
  EXPECT_TRUE(buffer->GetStatus().playing);
  EXPECT_TRUE(buffer->GetStatus().looping);
  buffer->Stop();
  EXPECT_FALSE(buffer->GetStatus().playing);
  EXPECT_FALSE(buffer->GetStatus().looping);
  EXPECT_EQ(MixPeak(mixer, 1000), 0.0f);
}

TEST(SoundBuffer, FollowsTheMasterLevelAndItsOwnLevelAndPan) {
  Mixer mixer;
  // The file bytes are a temporary gone after this statement, so the buffer must hold its own
  // samples.
  auto buffer = SoundBuffer::Create(*ReadWav(test::SineWav(48000, 1, 16, 0.5)), mixer);
  ASSERT_TRUE(buffer);
  buffer->Play(true);
  mixer.SetMasterLevel(-10000);
  EXPECT_EQ(MixPeak(mixer, 1000), 0.0f);
  // Levels are in hundredths of a decibel: -2000 is -20 dB, a factor of 0.1, which brings the 0.5
  // peak to 0.05.
  mixer.SetMasterLevel(-2000);
  EXPECT_NEAR(MixPeak(mixer, 1000), 0.05f, 0.005f);
  mixer.SetMasterLevel(0);
  buffer->SetVolume(-4000);
  EXPECT_NEAR(MixPeak(mixer, 1000), 0.005f, 0.0005f);
  buffer->SetVolume(0);
  buffer->SetPan(-10000);
  std::vector<float> out(2000);
  mixer.Mix(out.data(), 1000);
  // Interleaved stereo puts the right channel at odd indices; full left pan must silence it
  // exactly.
  for (size_t i = 1; i < out.size(); i += 2) ASSERT_EQ(out[i], 0.0f);
}

TEST(SoundBuffer, UnplayableFormatMakesNoBuffer) {
  Mixer mixer;
  auto fmt = test::FormatChunk(2, 1, 8000, 8);  // ADPCM
  EXPECT_FALSE(SoundBuffer::Create(*ReadWav(test::RiffFile({{"fmt ", fmt, {}}, {"data", {1, 2}, {}}})), mixer));
}

TEST(SoundBuffer, OutlivesNothingItSharesWithTheMixer) {
  Mixer mixer;
  {
    auto buffer = SoundBuffer::Create(*ReadWav(test::SineWav(48000, 1, 16, 0.5)), mixer);
    auto copy = buffer;  // copies of a sound object share one buffer
    buffer->Play(true);
  }
  EXPECT_EQ(MixPeak(mixer, 1000), 0.0f);  // the voice left the mixer with the last copy
}

}  // namespace
}  // namespace zor
