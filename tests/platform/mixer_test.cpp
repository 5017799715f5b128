/*
 * Pulls short blocks of frames out of the mixer and measures their peaks, with generated 16-bit
 * mono tones as the input. The fixture attaches one voice, and a test then gives it a source, sets
 * its controls, calls Play and renders through the Mix helper. Time passes only as frames are
 * mixed, so playback ends and loops come at known frames.
 */
#include "platform/audio/mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/pcm_source.h"
#include "platform/audio/voice.h"
#include "tests/support/wav_fixture.h"

namespace zor {
namespace {

std::unique_ptr<AudioSource> Tone(uint32_t rate, uint32_t frames) {
  const uint16_t align = 2;
  const WavFormat format{kWaveFormatPcm, 1, rate, rate * align, align, 16, kWaveFormatPcm};
  return PcmSource::Create(format, std::make_shared<const std::vector<uint8_t>>(
                                       test::SineSamples(rate, 1, 16, frames, 1000.0, 0.5)));
}

struct Peak {
  float left = 0, right = 0;
};

// The range counts frames, not floats, and is cut to the length of the buffer. Frame i has its
// left sample at 2i and its right one at 2i + 1.
Peak PeakOf(const std::vector<float>& stereo, size_t from = 0, size_t to = SIZE_MAX) {
  Peak p;
  for (size_t i = from; i < std::min(to, stereo.size() / 2); ++i) {
    p.left = std::max(p.left, std::fabs(stereo[2 * i]));
    p.right = std::max(p.right, std::fabs(stereo[2 * i + 1]));
  }
  return p;
}

class MixerTest : public ::testing::Test {
 protected:
  MixerTest() { mixer.Attach(&voice); }
  std::vector<float> Mix(size_t frames) {
    // The buffer starts at 7, far above full scale, so a sample that Mix left unwritten shows up
    // as a wrong peak.
    std::vector<float> out(2 * frames, 7.0f);
    mixer.Mix(out.data(), frames);
    return out;
  }
  Mixer mixer;
  Voice voice{Mixer::kRate};
};

TEST_F(MixerTest, SilenceWhenNothingPlays) {
  EXPECT_EQ(PeakOf(Mix(512)).left, 0.0f);
  voice.SetSource(Tone(48000, 4800));
  EXPECT_EQ(PeakOf(Mix(512)).left, 0.0f);  // a source alone does not play
}

TEST_F(MixerTest, LevelPanAndMasterScaleTheVoice) {
  // Levels and pans are hundredths of a decibel: -2000 is -20 dB, a factor of 10^(-20/20) = 0.1. A
  // negative pan lowers the right side and a positive one the left.
  const struct {
    const char* what;
    int32_t level, pan, master;
    bool follows_master;
    float left, right;  // peak relative to the tone's 0.5
  } cases[] = {
      {"full", 0, 0, 0, false, 1, 1},
      {"-20 dB", -2000, 0, 0, false, 0.1f, 0.1f},
      {"silent", -10000, 0, 0, false, 0, 0},
      {"pan left", 0, -10000, 0, false, 1, 0},
      {"pan right -20 dB", 0, 2000, 0, false, 0.1f, 1},
      {"master ignored", 0, 0, -10000, false, 1, 1},
      {"master followed", 0, 0, -2000, true, 0.1f, 0.1f},
      {"master muted", 0, 0, -10000, true, 0, 0},
  };
  for (const auto& c : cases) {
    // A new tone for each case starts from its first frame, whatever the case before has consumed.
    voice.SetSource(Tone(48000, 48000));
    voice.SetLevel(c.level);
    voice.SetPan(c.pan);
    voice.FollowMaster(c.follows_master);
    mixer.SetMasterLevel(c.master);
    voice.Play(false);
    const Peak p = PeakOf(Mix(4800));
    EXPECT_NEAR(p.left, 0.5f * c.left, 0.01f) << c.what;
    EXPECT_NEAR(p.right, 0.5f * c.right, 0.01f) << c.what;
  }
}

TEST_F(MixerTest, PlayOnceEndsWithOneNotificationThenSilence) {
  int ends = 0;
  voice.OnEnd([&] { ++ends; });
  voice.SetSource(Tone(24000, 2400));  // 0.1 s, resampled to 4800 output frames
  // 2400 frames at 24000 a second last 0.1 s, which is 1,000,000 units of 100 ns.
  EXPECT_EQ(voice.Length100ns(), 1'000'000);
  voice.Play(false);
  const auto out = Mix(9600);
  // The checks leave out frames 4700 to 4899, around the nominal end at 4800, so they don't depend
  // on the exact frame where resampling stops.
  EXPECT_GT(PeakOf(out, 0, 4700).left, 0.45f);
  EXPECT_EQ(PeakOf(out, 4900).left, 0.0f);
  EXPECT_EQ(ends, 1);
  EXPECT_TRUE(voice.ended());
  EXPECT_FALSE(voice.playing());
  EXPECT_EQ(voice.Position100ns(), voice.Length100ns());
  Mix(1024);
  EXPECT_EQ(ends, 1);
  ASSERT_TRUE(voice.Rewind());
  EXPECT_EQ(voice.Position100ns(), 0);
  voice.Play(false);
  EXPECT_GT(PeakOf(Mix(2400)).left, 0.45f);
}

TEST_F(MixerTest, LoopingVoicePlaysOnWithoutEnding) {
  int ends = 0;
  voice.OnEnd([&] { ++ends; });
  voice.SetSource(Tone(48000, 480));
  voice.Play(true);
  // 48000 frames are 100 passes over the 480-frame tone.
  const auto out = Mix(48000);
  EXPECT_GT(PeakOf(out, 47000).left, 0.45f);
  EXPECT_EQ(ends, 0);
  EXPECT_TRUE(voice.playing());
}

TEST_F(MixerTest, EmptySourceEndsEvenWhenLooping) {
  int ends = 0;
  voice.OnEnd([&] { ++ends; });
  // Going back to the start of an empty source yields no frames, so looping on it would never fill
  // the block.
  voice.SetSource(Tone(48000, 0));
  voice.Play(true);
  EXPECT_EQ(PeakOf(Mix(1024)).left, 0.0f);
  EXPECT_EQ(ends, 1);
}

TEST_F(MixerTest, DetachedVoiceIsNotMixedAndSumsAreClipped) {
  Voice second(Mixer::kRate);
  Voice third(Mixer::kRate);
  for (Voice* v : {&voice, &second, &third}) {
    v->SetSource(Tone(48000, 48000));
    v->Play(false);
  }
  mixer.Attach(&second);
  mixer.Attach(&third);
  mixer.Attach(&third);  // attached once only
  EXPECT_EQ(PeakOf(Mix(4800)).left, 1.0f);  // 1.5 clipped
  mixer.Detach(&second);
  mixer.Detach(&third);
  // A second entry for the third voice would be hidden by the clipping above. It would show here
  // if one Detach left it behind, as the peak would then be 1.0.
  EXPECT_NEAR(PeakOf(Mix(4800)).left, 0.5f, 0.01f);
}

}  // namespace
}  // namespace zor
