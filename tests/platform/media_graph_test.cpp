/*
 * Plays small generated sound files through MediaGraph and checks positions, loudness and
 * completion events. Time moves only when a test pulls frames from the shared mixer with MixPeak,
 * so the frame counts decide how far a graph has played. A graph that reaches its end queues a
 * completion for GetEvent, and with notification on it also posts an SDL event.
 */
#include "platform/audio/media_graph.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/mix_peak.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/wav_fixture.h"

namespace zor {
namespace {

namespace fs = std::filesystem;

class MediaGraphTest : public ::testing::Test {
 protected:
  MediaGraphTest() { test::WriteFile(tone, test::SineWav(24000, 1, 16, 0.1)); }  // 1 000 000 units long

  float MixPeak(size_t frames) { return test::MixPeak(mixer, frames); }

  // Declaration order matters: tone is built from dir, and both exist before the constructor body
  // writes the file. Lengths are in units of 100 ns, so 0.1 s is 1 000 000.
  test::ScratchDir dir{"media_graph_test"};
  std::string tone = dir / "tone.wav";
  Mixer mixer;
};

TEST_F(MediaGraphTest, RunsASourceToItsEndAndQueuesCompletion) {
  MediaGraph graph(mixer);
  ASSERT_TRUE(graph.RestartWithSource(MediaGraph::AddSourceFilter(tone)));
  EXPECT_TRUE(graph.IsRunning());
  EXPECT_EQ(graph.Duration(), 1'000'000);
  int code = 0;
  EXPECT_FALSE(graph.GetEvent(code));
  // The first 2400 frames stop short of the end, and the 4800 after them run past it.
  EXPECT_GT(MixPeak(2400), 0.4f);
  EXPECT_LT(graph.GetPositions().current, graph.GetPositions().stop);
  MixPeak(4800);
  ASSERT_TRUE(graph.GetEvent(code));
  EXPECT_EQ(code, MediaGraph::kEventComplete);
  // Reading an event removes it, and one pass to the end queues just one.
  EXPECT_FALSE(graph.GetEvent(code));
  // At its end the graph still runs, its position at the stop position.
  EXPECT_TRUE(graph.IsRunning());
  EXPECT_EQ(graph.GetPositions().current, graph.GetPositions().stop);
  // Run again at the end: completes again at once, silently.
  graph.Run();
  EXPECT_EQ(MixPeak(1024), 0.0f);
  EXPECT_TRUE(graph.GetEvent(code));
  // Seek to the start: plays again.
  graph.SeekToStart();
  EXPECT_GT(MixPeak(2400), 0.4f);
}

TEST_F(MediaGraphTest, StopAndVolume) {
  MediaGraph graph(mixer);
  ASSERT_TRUE(graph.RestartWithSource(MediaGraph::AddSourceFilter(tone)));
  graph.SetVolume(-2000);
  // Volume is in hundredths of a decibel: -2000 is -20 dB, a factor of 0.1, which takes a peak of
  // about 0.5 to 0.05.
  EXPECT_NEAR(MixPeak(1200), 0.05f, 0.005f);
  // Full balance to one side leaves the other channel at its level, so the peak after Run is
  // expected unchanged.
  graph.SetBalance(-10000);
  graph.Stop();
  EXPECT_FALSE(graph.IsRunning());
  EXPECT_EQ(MixPeak(1200), 0.0f);
  graph.Run();
  EXPECT_NEAR(MixPeak(1200), 0.05f, 0.005f);
}

TEST_F(MediaGraphTest, UnplayableFilesLeaveTheGraphUnchanged) {
  test::WriteFile(dir / "junk.mp3", std::vector<uint8_t>(5000, 0x55));
  // A data chunk with no format chunk before it.
  test::WriteFile(dir / "bad.wav", test::RiffFile({{"data", {1, 2}, {}}}));
  fs::create_directories(dir.path() / "folder.mp3");
  MediaGraph graph(mixer);
  EXPECT_FALSE(graph.RestartWithSource(nullptr));
  EXPECT_FALSE(graph.IsRunning());
  ASSERT_TRUE(graph.RenderFile(tone));
  // Both ways of opening a file must refuse each name, and the tone loaded before the loop must
  // keep its duration and still be heard.
  for (const char* name : {"missing.mp3", "junk.mp3", "bad.wav", "folder.mp3"}) {
    EXPECT_FALSE(MediaGraph::AddSourceFilter(dir / name)) << name;
    EXPECT_FALSE(graph.RenderFile(dir / name)) << name;
  }
  EXPECT_EQ(graph.Duration(), 1'000'000);
  graph.Run();
  EXPECT_GT(MixPeak(1200), 0.4f);
}

TEST_F(MediaGraphTest, DecodesMpegAudio) {
  const std::string path = dir / "silence.mp3";
  test::WriteFile(path, test::SilentMp3(40));
  MediaGraph graph(mixer);
  ASSERT_TRUE(graph.RestartWithSource(MediaGraph::AddSourceFilter(path)));
  // 40 frames of 1152 samples at 44.1 kHz: 1.045 s (the decoder may hold back a frame).
  EXPECT_NEAR(graph.Duration(), 40 * 1152 * 10'000'000ll / 44100, 1152 * 10'000'000ll / 44100 + 1);
  // The sound is slightly longer than a second, so completion is checked only after the further
  // 4800 frames.
  EXPECT_EQ(MixPeak(48000), 0.0f);
  MixPeak(4800);
  int code = 0;
  EXPECT_TRUE(graph.GetEvent(code));
}

TEST_F(MediaGraphTest, MpegAudioCutAnywherePlaysWhatItHolds) {
  const auto whole = test::SilentMp3(10);
  const std::string path = dir / "cut.mp3";
  // Three bytes are less than one MPEG frame header; the last cut loses only the final byte.
  for (size_t cut : {size_t{3}, size_t{417}, size_t{1000}, size_t{2085}, whole.size() - 1}) {
    test::WriteFile(path, std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<long>(cut)));
    MediaGraph graph(mixer);
    // A cut file may be refused. One that is accepted must be no longer than the ten whole frames
    // (2 612 244 units), stay silent and still complete.
    if (!graph.RestartWithSource(MediaGraph::AddSourceFilter(path))) continue;
    EXPECT_LE(graph.Duration(), 10 * 1152 * 10'000'000ll / 44100) << cut;
    EXPECT_EQ(MixPeak(24000), 0.0f) << cut;
    int code = 0;
    EXPECT_TRUE(graph.GetEvent(code)) << cut;
  }
}

TEST_F(MediaGraphTest, NotificationPostsAnSdlEvent) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
  ASSERT_NE(AudioOutput::EventType(), 0u);
  {
    // Both graphs finish in the same mix, but only the one with notification on may post.
    MediaGraph quiet(mixer);
    MediaGraph music(mixer);
    music.SetNotify(true);
    ASSERT_TRUE(quiet.RestartWithSource(MediaGraph::AddSourceFilter(tone)));
    ASSERT_TRUE(music.RestartWithSource(MediaGraph::AddSourceFilter(tone)));
    MixPeak(9600);
    SDL_Event event;
    int posted = 0;
    while (SDL_PollEvent(&event)) {
      // The SDL queue can also hold events of other types, which must not be counted.
      if (event.type != AudioOutput::EventType()) continue;
      ++posted;
      EXPECT_EQ(event.user.code, MediaGraph::kEventComplete);
      EXPECT_EQ(event.user.data1, &music);
    }
    EXPECT_EQ(posted, 1);
  }
  // The inner scope has destroyed both graphs before the event subsystem closes.
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

}  // namespace
}  // namespace zor
