// The playlist order driving a music graph the way the player wires them:
// each end-of-track event starts the next entry, at the entry's own level.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/audio/media_graph.h"
#include "player/audio/playlist_order.h"
#include "player/audio/sound_levels.h"
#include "tests/support/mix_peak.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/wav_fixture.h"

namespace zor {
namespace {

TEST(PlaylistPlayback, EachTrackEndStartsTheNextAndTheLastWrapsToTheFirst) {
  test::ScratchDir dir("playlist_playback_test");
  const std::vector<std::string> tracks = {dir / "a.wav", dir / "b.wav"};
  const std::vector<float> factors = {1.0f, 0.5f};  // the entries' own volumes
  for (const auto& path : tracks) test::WriteFile(path, test::SineWav(48000, 1, 16, 0.05, 440.0, 0.8));

  Mixer mixer;
  MediaGraph graph(mixer);
  PlaylistOrder order;
  auto play = [&](std::optional<size_t> entry) {
    if (!entry) return;
    ASSERT_TRUE(graph.RestartWithSource(MediaGraph::AddSourceFilter(tracks[*entry])));
    graph.SetVolume(MusicLevel(100, factors[*entry], false));
  };
  play(order.Start(tracks.size()));

  std::vector<float> peaks;  // one per track played
  float peak = 0;
  for (int block = 0; block < 60 && peaks.size() < 4; ++block) {
    peak = std::max(peak, test::MixPeak(mixer, 480));
    int code = -1;
    if (!graph.GetEvent(code)) continue;
    peaks.push_back(peak);
    peak = 0;
    play(order.OnGraphEvent(code));
  }
  ASSERT_EQ(peaks.size(), 4u);
  // Entry volume 50 at application volume 100 is level -2000: a gain of 0.1.
  const float loud = 0.8f, quiet = 0.08f;
  EXPECT_NEAR(peaks[0], loud, 0.01f);
  EXPECT_NEAR(peaks[1], quiet, 0.01f);
  EXPECT_NEAR(peaks[2], loud, 0.01f);
  EXPECT_NEAR(peaks[3], quiet, 0.01f);
}

}  // namespace
}  // namespace zor
