// The embedded demo project played end to end on the OpenGL device of an
// offscreen window, with a fixed time step, its frames read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "core/random.h"
#include "platform/device/device.h"
#include "player/app/player_app.h"
#include "player/show/slide_show.h"
#include "player/sound/wav_sound.h"
#include "tests/support/disk_audio.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/sdl_window_fixture.h"

namespace zor {
void InstallPlayerResources();
namespace {

constexpr int kW = 320, kH = 180;
constexpr double kStep = 0.25;

using Frame = std::vector<uint32_t>;

int Luma(uint32_t argb) { return int((argb >> 16 & 255) + (argb >> 8 & 255) + (argb & 255)) / 3; }

double MeanLuma(const Frame& f) {
  double sum = 0;
  for (uint32_t p : f) sum += Luma(p);
  return sum / double(f.size());
}

// Mean difference of the channels of two frames.
double MeanDifference(const Frame& a, const Frame& b) {
  double sum = 0;
  for (size_t i = 0; i < a.size(); ++i)
    for (int shift = 0; shift < 24; shift += 8) sum += std::abs(int(a[i] >> shift & 255) - int(b[i] >> shift & 255));
  return sum / double(a.size() * 3);
}

class DemoPlay : public testing_support::OffscreenWindowTest {
 protected:
  void SetUp() override {
    OffscreenWindowTest::SetUp();
    InstallPlayerResources();
    window_ = Window::Create({u"demo", {kW, kH}});
    ASSERT_TRUE(window_);
    app_ = std::make_unique<PlayerApp>();
    if (!app_->Start(window_.get(), nullptr)) GTEST_SKIP() << "no OpenGL device can be made here";
    // The wandering camera draws from a pinned generator: preparing the
    // slides draws too (the particle systems' warm-ups), as much as they hold.
    SRand(1);
  }
  void TearDown() override {
    app_.reset();
    OffscreenWindowTest::TearDown();
  }

  // Plays frames 0, 1, ... up to `last` (a frame every kStep seconds) and keeps
  // the frames whose numbers `wanted` lists.
  std::map<int, Frame> Play(int last, const std::vector<int>& wanted) {
    std::map<int, Frame> frames;
    Framework& framework = app_->GetFramework();
    for (int n = 0; n <= last; ++n) {
      if (n == 0)
        framework.RunFrames(1, kStep);  // the clock starts at 0 and then moves by the fixed step
      else
        framework.Render3DEnvironment();
      if (std::find(wanted.begin(), wanted.end(), n) == wanted.end()) continue;
      gfx::Device& device = *framework.GetDevice();
      EXPECT_TRUE(device.ReadPixels(*device.GetBackBuffer(), &frames[n]));
      EXPECT_EQ(frames[n].size(), size_t(kW) * kH);
    }
    return frames;
  }

  std::unique_ptr<PlayerApp> app_;
};

TEST_F(DemoPlay, PlaysTheEmbeddedProjectWithItsSlides) {
  auto* show = dynamic_cast<TQ_SlideShow_Light*>(app_->Root());
  ASSERT_NE(show, nullptr);
  ASSERT_GE(show->slides.size(), 4u);
  ASSERT_EQ(show->playlist.size(), 2u);
  EXPECT_EQ(show->playlist[0]->volume.value, 100u);
  EXPECT_EQ(show->playlist[1]->volume.value, 60u);
  int sounds = 0;
  for (const auto& slide : show->slides)
    for (const auto& object : slide->firstRender)
      if (const auto* sound = dynamic_cast<const TQ_Sound*>(object.Get())) {
        ++sounds;
        const auto* chime = dynamic_cast<const TQ_WAV_Constructor*>(&sound->Sound());
        ASSERT_NE(chime, nullptr);
        EXPECT_NE(chime->Buffer(), nullptr);
        EXPECT_EQ(chime->length, 150);
      }
  EXPECT_EQ(sounds, 1);
  std::map<int32_t, int> cameras;
  bool stays = false;
  for (const auto& slide : show->slides) {
    ASSERT_TRUE(slide->Renderer());
    ++cameras[slide->Renderer()->camera.cameraMode.value];
    stays |= slide->mode.value == TQ_SlideContainer::kStay;
    EXPECT_GT(slide->Renderer()->GetPictureWidth(), 0u);
  }
  EXPECT_EQ(cameras.size(), 3u);  // still, wander and path
  EXPECT_TRUE(stays);
}

// The first slide (a 2:1 landscape, wandering camera) shows from 0 s and fades
// out from 4 s to 5 s; the second fades in from 5 s to 5.5 s.
TEST_F(DemoPlay, FramesShowThePictureBetweenBarsTheCameraMovingAndTheFade) {
  const int kEarly = 4, kLater = 16, kFaded = 19, kDark = 20, kSecond = 24;
  std::map<int, Frame> frames = Play(kSecond, {kEarly, kLater, kFaded, kDark, kSecond});
  if (HasFailure()) return;
  const Frame& early = frames[kEarly];
  const auto at = [&](const Frame& f, int x, int y) { return f[size_t(y) * kW + x]; };

  // 512 x 256 contained in 320 x 180: 320 x 160, black bars of 10 rows above and below.
  for (int x : {5, 160, 315}) {
    EXPECT_EQ(Luma(at(early, x, 2)), 0) << x;
    EXPECT_EQ(Luma(at(early, x, kH - 3)), 0) << x;
    EXPECT_GT(Luma(at(early, x, kH / 2)) + Luma(at(early, x, kH / 2 + 20)), 20) << x;
  }
  EXPECT_GT(MeanLuma(early), 40);

  // The wandering camera shows another part of the picture three seconds on.
  EXPECT_GT(MeanDifference(early, frames[kLater]), 1.0);

  // The fade out darkens the frame, down to black between the slides; the
  // next slide comes up again.
  EXPECT_LT(MeanLuma(frames[kFaded]), MeanLuma(frames[kLater]) * 0.5);
  EXPECT_LT(MeanLuma(frames[kDark]), 2.0);
  EXPECT_GT(MeanLuma(frames[kSecond]), 40);
  EXPECT_EQ(dynamic_cast<TQ_SlideShow_Light&>(*app_->Root()).CurrentSlide(),
            dynamic_cast<TQ_SlideShow_Light&>(*app_->Root()).slides[1].Get());
}

}  // namespace
}  // namespace zor

namespace zor {
namespace {

// The demo heard through SDL's disk driver, in real time.
class DemoAudio : public DemoPlay {
 protected:
  void SetUp() override {
    ASSERT_TRUE(disk_.Open());
    DemoPlay::SetUp();
  }
  void TearDown() override {
    DemoPlay::TearDown();
    AudioOutput::Close();
  }
  // The peak of what is written during the next `ms` milliseconds, after
  // what the device had already taken has been let through.
  float PeakOfNext(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const size_t from = disk_.FramesWritten();
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    size_t frames = 0;
    const float peak = disk_.PeakFrom(from, frames);
    EXPECT_GT(frames, from);
    return peak;
  }

  test::ScratchDir dir_{"demo_audio_test"};
  test::DiskAudio disk_{dir_ / "out.raw"};
};

TEST_F(DemoAudio, ThePlaylistPlaysSilenceWhenMutedAndTheChimeOnItsSlide) {
  auto& show = dynamic_cast<TQ_SlideShow_Light&>(*app_->Root());
  EXPECT_GT(PeakOfNext(400), 0.1f);  // the first track

  app_->SetVolume(100, true);
  EXPECT_EQ(PeakOfNext(400), 0.0f);

  // The music stopped: the first slide, without a sound object, is silent;
  // the second one's chime is heard.
  app_->SetVolume(100, false);
  app_->MusicGraph()->Stop();
  Play(1, {});
  EXPECT_EQ(show.CurrentSlide(), show.slides[0].Get());
  EXPECT_EQ(PeakOfNext(300), 0.0f);
  Play(24, {});
  EXPECT_EQ(show.CurrentSlide(), show.slides[1].Get());
  EXPECT_GT(PeakOfNext(400), 0.1f);
}

}  // namespace
}  // namespace zor
