// The embedded demo project played end to end on the OpenGL device of an
// offscreen window, with a fixed time step, its frames read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

#include "platform/device/device.h"
#include "player/app/player_app.h"
#include "player/show/slide_show.h"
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
  EXPECT_TRUE(show->playlist.empty());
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
  const int kEarly = 4, kLater = 12, kFaded = 19, kDark = 20, kSecond = 24;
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

  // The wandering camera shows another part of the picture two seconds on.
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
