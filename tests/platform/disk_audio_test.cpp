// End to end through SDL's disk audio driver: what the mixer plays lands in a
// raw file of 32-bit float stereo frames.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "platform/audio/media_graph.h"
#include "platform/audio/sound_buffer.h"
#include "tests/support/disk_audio.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/wav_fixture.h"

namespace zor {
namespace {

class DiskAudioTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(disk.Open()); }
  // The mixer is shared, so a muted master left behind would carry over into later tests.
  void TearDown() override {
    AudioOutput::Close();
    SetMasterLevel(0);
  }

  static void SetMasterLevel(int32_t level) {
    const auto lock = AudioOutput::SharedMixer().Lock();
    AudioOutput::SharedMixer().SetMasterLevel(level);
  }

  test::ScratchDir dir{"disk_audio_test"};
  // Declared after dir because it needs that path when built; it is also destroyed before the
  // directory.
  test::DiskAudio disk{dir / "out.raw"};
};

TEST_F(DiskAudioTest, TonesAreWrittenAndMutedOnesAreSilent) {
  const auto tone = test::SineWav(44100, 1, 16, 0.4);
  const std::string tone_path = dir / "tone.wav";
  test::WriteFile(tone_path, tone);
  const struct {
    const char* what;
    bool graph;
    bool muted;
  } cases[] = {
      {"sound buffer", false, false},
      {"sound buffer under a muted master", false, true},
      {"graph", true, false},
      {"muted graph", true, true},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(disk.Open());
    // Only the sound buffer is muted through the master. The muted graph uses its own volume, so
    // the master stays at 0 there.
    SetMasterLevel(!c.graph && c.muted ? -10000 : 0);
    {
      // This scope ends the buffer or graph before the output is closed and its file measured.
      std::shared_ptr<SoundBuffer> buffer;
      std::unique_ptr<MediaGraph> graph;
      if (c.graph) {
        graph = std::make_unique<MediaGraph>();
        graph->SetVolume(c.muted ? -10000 : 0);
        ASSERT_TRUE(graph->RestartWithSource(MediaGraph::AddSourceFilter(tone_path)));
      } else {
        buffer = SoundBuffer::Create(*ReadWav(tone));
        ASSERT_TRUE(buffer);
        buffer->Play(false);
      }
      SDL_Delay(300);
    }
    size_t frames = 0;
    const float peak = disk.ClosePeak(frames);
    // A silent peak proves nothing unless something was written, so the muted cases depend on this
    // check.
    EXPECT_GT(frames, 0u) << c.what;
    if (c.muted) {
      EXPECT_EQ(peak, 0.0f) << c.what;
    } else {
      EXPECT_GT(peak, 0.4f) << c.what;
    }
  }
}

TEST_F(DiskAudioTest, TheEndOfATrackReachesTheEventQueueFromTheAudioThread) {
  const std::string path = dir / "short.wav";
  test::WriteFile(path, test::SineWav(48000, 1, 16, 0.05));
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
  {
    // The graph lives in an inner scope so that it is gone before the event subsystem shuts down.
    MediaGraph graph;
    graph.SetNotify(true);
    ASSERT_TRUE(graph.RestartWithSource(MediaGraph::AddSourceFilter(path)));
    SDL_Event event;
    bool received = false;
    // Up to 200 waits of 10 ms, about two seconds in all; an unrelated event is taken off the
    // queue and uses up one turn.
    for (int wait = 0; wait < 200 && !received; ++wait) {
      received = SDL_WaitEventTimeout(&event, 10) && event.type == AudioOutput::EventType();
    }
    ASSERT_TRUE(received);
    int code = -1;
    // The SDL event only signals that something happened; the code itself is fetched from the
    // graph.
    EXPECT_TRUE(graph.GetEvent(code));
    EXPECT_EQ(code, MediaGraph::kEventComplete);
  }
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

}  // namespace
}  // namespace zor

namespace zor {
namespace {

TEST(AudioOutput, WithoutADeviceEverythingRunsSilently) {
  // SDL knows no driver of this name, so opening fails, yet buffers and graphs must still be
  // created and started.
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  EXPECT_FALSE(AudioOutput::Open());
  EXPECT_FALSE(AudioOutput::IsOpen());
  auto buffer = SoundBuffer::Create(*ReadWav(test::SineWav(8000, 1, 8, 0.1)));
  ASSERT_TRUE(buffer);
  buffer->Play(true);
  MediaGraph graph;
  graph.Run();
  // The buffer reports itself as playing even though no device was opened.
  EXPECT_TRUE(buffer->GetStatus().playing);
  AudioOutput::Close();
}

}  // namespace
}  // namespace zor
