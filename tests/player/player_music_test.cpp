// The application's music: carried tracks copied to the run's folder, played
// in order behind the show and wrapped, each end of a track arriving as an
// SDL event from the audio device (SDL's dummy driver in tests).
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/audio/temp_folder.h"
#include "platform/audio/wav_reader.h"
#include "player/app/player_app.h"
#include "player/show/audio_file.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/sdl_window_fixture.h"
#include "tests/support/wav_fixture.h"
#include "tools/tone_wav.h"

namespace zor {
namespace {

std::unique_ptr<TQ_AudioFile> Entry(std::u16string path, std::vector<uint8_t> bytes, uint32_t volume) {
  auto entry = std::make_unique<TQ_AudioFile>();
  entry->file.path = std::move(path);
  entry->file.size = static_cast<uint32_t>(bytes.size());
  entry->file.bytes = std::move(bytes);
  entry->volume.value = volume;
  entry->volume.Recompute();
  return entry;
}

class MusicRoot : public ShowRoot {
 public:
  void Update(float) override {}
  void Render() override {}
  void OnLostDevice() override {}
  void OnResetDevice() override {}
  void PrepareSlides() override {}
  void SetFitMode(int32_t) override {}
  void AttachRenderContext(std::unique_ptr<RenderContext>) override {}
  std::vector<PointerTarget*> PointerTargets() override { return {}; }
  std::vector<TQ_AudioFile*> Playlist() override {
    std::vector<TQ_AudioFile*> out;
    for (auto& e : entries) out.push_back(e.get());
    return out;
  }
  std::vector<std::unique_ptr<TQ_AudioFile>> entries;
};

class PlayerMusicTest : public testing_support::OffscreenWindowTest {
 protected:
  void SetUp() override {
    OffscreenWindowTest::SetUp();
    app_ = std::make_unique<PlayerApp>(MakeRecordingDevice);
    ASSERT_TRUE(app_->Init(window_.get(), window_.get(), true));
  }
  void TearDown() override {
    app_.reset();
    OffscreenWindowTest::TearDown();
  }
  MusicRoot& Adopt() {
    auto root = std::make_unique<MusicRoot>();
    MusicRoot& r = *root;
    app_->AdoptRoot(std::move(root));
    return r;
  }
  // Handles the window's events for up to `ms`, noting the track volume after
  // each end of a track, until `count` tracks have followed.
  std::vector<float> FollowTracks(size_t count, uint32_t ms) {
    std::vector<float> volumes;
    const uint32_t end = SDL_GetTicks() + ms;
    while (volumes.size() < count && SDL_GetTicks() < end) {
      const std::optional<WindowEvent> event = PollWindowEvent();
      if (!event) {
        SDL_Delay(5);
        continue;
      }
      app_->HandleEvent(*event);
      if (event->kind == WindowEvent::Kind::kGraphNotify) volumes.push_back(app_->TrackVolume());
    }
    return volumes;
  }
  std::unique_ptr<PlayerApp> app_;
};

TEST_F(PlayerMusicTest, CarriedTracksPlayInOrderFromTheRunsFolderAndWrap) {
  if (!app_->MusicGraph()) GTEST_SKIP() << "no audio device";
  MusicRoot& root = Adopt();
  const auto tone = test::SineWav(48000, 1, 16, 0.05);
  root.entries.push_back(Entry(u"C:\\music\\one.wav", tone, 100));
  root.entries.push_back(Entry(u"C:\\music\\one.wav", tone, 50));  // same name: its own copy
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  app_->StartScene();
  app_->SetVolume(100, false);

  const std::filesystem::path folder = TempFolder::ForRun().path();
  ASSERT_FALSE(folder.empty());
  for (const auto& entry : root.entries) {
    EXPECT_TRUE(entry->file.bytes.empty());
    const std::filesystem::path copy = ToUtf8(entry->file.path);
    EXPECT_EQ(copy.parent_path(), folder);
    EXPECT_TRUE(std::filesystem::is_regular_file(copy));
  }
  EXPECT_NE(root.entries[0]->file.path, root.entries[1]->file.path);
  EXPECT_EQ(app_->TrackVolume(), 1.0f);

  // Each end of a track starts the next: 0.5, then back to the first, ...
  EXPECT_EQ(FollowTracks(3, 3000), (std::vector<float>{0.5f, 1.0f, 0.5f}));
}

TEST_F(PlayerMusicTest, OnlyTheEndOfATrackMovesTheMusicOn) {
  MusicRoot& root = Adopt();
  root.entries.push_back(Entry(u"/nonexistent/a.mp3", {}, 100));
  root.entries.push_back(Entry(u"/nonexistent/b.mp3", {}, 30));
  app_->StartScene();
  EXPECT_EQ(app_->TrackVolume(), 1.0f);
  for (int code : {-1, 0, 2, 14}) app_->OnGraphEvent(code);
  EXPECT_EQ(app_->TrackVolume(), 1.0f);
  app_->OnGraphEvent(MediaGraph::kEventComplete);
  EXPECT_FLOAT_EQ(app_->TrackVolume(), 0.3f);
  app_->OnGraphEvent(MediaGraph::kEventComplete);
  EXPECT_EQ(app_->TrackVolume(), 1.0f);
}

TEST_F(PlayerMusicTest, AnEmptyPlaylistPlaysNothingAndTheVolumeIsKept) {
  Adopt();
  app_->StartScene();
  app_->OnGraphEvent(MediaGraph::kEventComplete);
  app_->SetVolume(40, true);
  EXPECT_EQ(app_->Volume(), 40);
  EXPECT_TRUE(app_->Muted());
  EXPECT_EQ(app_->TrackVolume(), 1.0f);
}

TEST(AudioFileExtract, StoredFilesPlayFromDiskAndFailedCopiesKeepTheirBytes) {
  test::ScratchDir dir("audio_file_extract");
  const std::string existing = dir / "on-disk.mp3";
  test::WriteFile(existing, {1, 2, 3});

  TempFolder folder(dir.path());
  auto on_disk = Entry(FromUtf8(existing), {9, 9}, 100);
  on_disk->ExtractToTemp(folder);
  EXPECT_EQ(ToUtf8(on_disk->file.path), existing);
  EXPECT_TRUE(on_disk->file.bytes.empty());

  // Hostile names land inside the folder.
  for (std::u16string name : {u"", u"..", u"../../escape.mp3", u"a\\..\\..\\b", u"x/../../y"}) {
    auto entry = Entry(name, {7}, 100);
    entry->ExtractToTemp(folder);
    const std::filesystem::path copy = ToUtf8(entry->file.path);
    EXPECT_EQ(copy.parent_path(), folder.path()) << ToUtf8(name);
  }

  // A folder whose name is not UTF-8 (TMPDIR may be any bytes): the music
  // plays from the copy as the system names it.
  std::filesystem::create_directories(dir / "caf\xe9");
  TempFolder latin1(dir / "caf\xe9");
  auto named = Entry(u"song.wav", {4, 2}, 100);
  named->ExtractToTemp(latin1);
  EXPECT_EQ(std::filesystem::path(named->PlayPath()).parent_path(), latin1.path());
  EXPECT_EQ(std::filesystem::file_size(named->PlayPath()), 2u);
  EXPECT_EQ(on_disk->PlayPath(), existing);

  // A folder that cannot be made: the entry keeps its path and bytes.
  TempFolder broken(existing);  // a file, not a directory
  auto kept = Entry(u"C:\\x\\song.mp3", {5, 6}, 100);
  kept->ExtractToTemp(broken);
  EXPECT_EQ(kept->file.path, u"C:\\x\\song.mp3");
  EXPECT_EQ(kept->file.bytes, (std::vector<uint8_t>{5, 6}));
}

TEST(ToneWav, IsAPlayableWaveFileOfTheGivenLength) {
  const std::vector<uint8_t> bytes = ToneWav(440.0, 0.5, 22050);
  const auto wav = ReadWav(bytes);
  ASSERT_TRUE(wav);
  EXPECT_TRUE(IsPlayable(wav->format));
  EXPECT_EQ(wav->format.avg_bytes_per_sec, 44100u);
  EXPECT_EQ(wav->samples.size(), 22050u);
  int16_t peak = 0;
  for (size_t i = 0; i + 1 < wav->samples.size(); i += 2)
    peak = std::max<int16_t>(peak, static_cast<int16_t>(wav->samples[i] | (wav->samples[i + 1] << 8)));
  EXPECT_NEAR(peak, 16384, 200);
}

}  // namespace
}  // namespace zor
