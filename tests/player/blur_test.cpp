#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/render/blur.h"
#include "player/render/slide_renderer.h"
#include "tests/player/render_fixture.h"

namespace zor::test {
namespace {

using BlurTest = RecordingRenderTest;

TEST(BlurSizeTest, TargetsShrinkWithTheAmount) {
  struct Case {
    uint32_t amount, view, blur;
  };
  for (const Case& c : {Case{0, 500, 500}, Case{50, 500, 250}, Case{80, 500, 100}, Case{200, 500, 100},
                        Case{80, 3, 1}, Case{0, 0, 1}}) {
    ZOR_BlurEffect blur;
    blur.amount.value = c.amount;
    blur.viewWidth = blur.viewHeight = c.view;
    blur.ComputeSize();
    EXPECT_EQ(blur.blurWidth, c.blur) << c.amount << " " << c.view;
    EXPECT_EQ(blur.blurHeight, c.blur);
  }
}

TEST_F(BlurTest, ApplyRunsTheTechniquesInOrderAndRestoresTheTarget) {
  TQ_2D_Light renderer;
  renderer.screenQuad.CreateBuffer();
  auto log = std::make_shared<RecordingEffect>();
  ZOR_BlurSurface blur;
  blur.effect = log;
  context_.pictureSize = {200, 100};
  blur.OnScreenResize();
  ASSERT_EQ(blur.blurWidth, 200u);
  ASSERT_NE(blur.targetA, nullptr);
  blur.amount.SetValue(50);  // follows the amount at once
  EXPECT_EQ(blur.blurWidth, 100u);
  EXPECT_EQ(blur.targetA->Width(), 100u);

  Device().BeginScene();
  const auto backBuffer = Device().GetRenderTarget(0);
  for (int repeats : {0, 2}) {
    log->techniques.clear();
    blur.Begin(renderer);
    EXPECT_EQ(context_.viewSize.x, 100);
    blur.Apply(renderer, repeats);
    EXPECT_EQ(log->techniques.size(), size_t(2 + 2 * repeats));
    EXPECT_EQ(Device().GetRenderTarget(0).get(), backBuffer.get());
    EXPECT_FALSE(renderer.viewLock);
  }
  EXPECT_EQ(log->techniques, (std::vector<std::string>{"GaussianBlurVFirst", "GaussianBlurH", "GaussianBlurV",
                                                       "GaussianBlurH", "GaussianBlurV", "GaussianBlurH"}));
  EXPECT_EQ(log->textures.back(), blur.targetB);
  EXPECT_EQ(log->floats.front(), (std::pair<std::string, float>{"TexW", 100.0f}));
}

TEST(LosableTest, ObjectsLeaveTheRegistryTheyJoined) {
  LosableObjRegistry first, second;
  SetCurrentLosableRegistry(&first);
  auto surface = std::make_unique<ZOR_PrerenderSurface>();
  EXPECT_EQ(first.Size(), 1u);
  EXPECT_EQ(surface->Key().path.size(), 38u);
  SetCurrentLosableRegistry(&second);
  surface.reset();  // while another document is current
  EXPECT_EQ(first.Size(), 0u);
  {
    LosableObjRegistry gone;
    SetCurrentLosableRegistry(&gone);
    surface = std::make_unique<ZOR_PrerenderSurface>();
  }
  surface.reset();  // its registry went first: nothing to leave
  SetCurrentLosableRegistry(nullptr);
  ZOR_PrerenderSurface unregistered;
  EXPECT_EQ(second.Size(), 0u);
}

}  // namespace
}  // namespace zor::test
