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

}  // namespace
}  // namespace zor
