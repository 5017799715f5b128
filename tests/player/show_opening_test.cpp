// The show's opening on the OpenGL device: what its first frame draws with is
// made while the project loads (the device's rehearsal), and the first frame
// is the same, pixel for pixel, as one drawn by a device that rehearses
// nothing.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "core/random.h"
#include "core/zor_string.h"
#include "platform/device/gl/gl_device.h"
#include "player/app/player_app.h"
#include "player/render/slide_renderer.h"
#include "player/show/slide_container.h"
#include "player/show/slide_show.h"
#include "tests/support/sdl_window_fixture.h"
#include "tests/support/unrehearsed_gl_device.h"

namespace zor {
void InstallPlayerResources();
namespace {

constexpr double kOpeningStep = 1.0 / 60.0;

class ShowOpeningTest : public testing_support::OffscreenWindowTest {
 protected:
  void SetUp() override {
    OffscreenWindowTest::SetUp();
    InstallPlayerResources();
  }

  // The embedded demo started on `app`; false where no OpenGL device can be made.
  bool Start(PlayerApp& app) {
    SRand(1);
    return app.Start(window_.get(), nullptr) && dynamic_cast<gfx::GlDevice*>(app.GetFramework().GetDevice());
  }

  // The show's first frame as the back buffer holds it.
  static std::vector<uint32_t> FirstFrame(PlayerApp& app) {
    app.GetFramework().RunFrames(1, kOpeningStep);
    gfx::Device& device = *app.GetFramework().GetDevice();
    std::vector<uint32_t> pixels;
    EXPECT_TRUE(device.ReadPixels(*device.GetBackBuffer(), &pixels));
    return pixels;
  }
};

// After the load the back buffer and every slide's picture have their GL
// objects, with nothing held back for the uploads after the frames, and the
// fixed-function programs of the first frame's draws are made: the first
// frame makes no program, uploads no picture and makes none of them again.
TEST_F(ShowOpeningTest, TheFirstFrameFindsItsProgramsTexturesAndTargetMade) {
  PlayerApp app;
  if (!Start(app)) GTEST_SKIP() << "no OpenGL device can be made here";
  auto& gl = static_cast<gfx::GlDevice&>(*app.GetFramework().GetDevice());
  auto& show = dynamic_cast<TQ_SlideShow_Light&>(*app.Root());
  ASSERT_TRUE(show.slides[0]->Renderer()->GetScreenQuad().texture);
  EXPECT_EQ(gl.HeldBackCount(), 0u);
  std::vector<std::pair<std::shared_ptr<gfx::Texture>, const gfx::GpuObject*>> pictures;
  for (const auto& slide : show.slides) {
    const std::shared_ptr<gfx::Texture> picture = slide->Renderer() ? slide->Renderer()->GetScreenQuad().texture : nullptr;
    if (!picture) continue;
    EXPECT_TRUE(picture->gpu) << ToUtf8(slide->name.value);
    EXPECT_FALSE(picture->dirty) << ToUtf8(slide->name.value);
    pictures.emplace_back(picture, picture->gpu.get());
  }
  EXPECT_GE(pictures.size(), show.slides.size() / 2);
  const gfx::GpuObject* backBufferMade = gl.GetBackBuffer()->gpu.get();
  EXPECT_NE(backBufferMade, nullptr);
  const size_t programs = gl.ProgramCount();
  EXPECT_GE(programs, 3u);  // the picture's, the bars' and the fade's

  FirstFrame(app);
  EXPECT_EQ(gl.ProgramCount(), programs);
  EXPECT_EQ(gl.HeldBackCount(), 0u);
  for (const auto& [picture, made] : pictures) {
    EXPECT_EQ(picture->gpu.get(), made);
    EXPECT_FALSE(picture->dirty);
  }
  EXPECT_EQ(gl.GetBackBuffer()->gpu.get(), backBufferMade);
}

// The rehearsal changes nothing the viewer sees: the first frame with it is
// the first frame without it, and it shows the opening picture (not one
// colour).
TEST_F(ShowOpeningTest, TheFirstFrameIsTheSameWithAndWithoutTheRehearsal) {
  std::vector<uint32_t> rehearsed, unrehearsed;
  {
    PlayerApp app;
    if (!Start(app)) GTEST_SKIP() << "no OpenGL device can be made here";
    rehearsed = FirstFrame(app);
  }
  {
    PlayerApp app(test::MakeUnrehearsedDevice);
    ASSERT_TRUE(Start(app));
    unrehearsed = FirstFrame(app);
  }
  ASSERT_EQ(rehearsed.size(), unrehearsed.size());
  for (size_t i = 0; i < rehearsed.size(); ++i) ASSERT_EQ(rehearsed[i], unrehearsed[i]) << "pixel " << i;
  EXPECT_GT(std::set<uint32_t>(rehearsed.begin(), rehearsed.end()).size(), 16u);
}

}  // namespace
}  // namespace zor
