/*
 * Tests the blur surfaces, the transform tree and the registry of objects that can lose their
 * device resources. The render tests run on a recording fixture: they set picture and source sizes
 * in its context, let an effect size its targets, then check which textures it holds and, for the
 * blur, which techniques it ran. The resize, loss and reset calls are made by hand, in the order
 * under test, since the targets depend on that order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/math/matrix.h"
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
  // The view is scaled by (100 - amount) / 100, with the amount capped at 80 and the result at
  // least 1: amount 200 acts as 80 and gives 500 * 0.2 = 100, while 3 * 0.2 = 0.6 becomes 1, so
  // that no target has size zero.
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
    // Only the technique list is cleared. The recorded floats and textures pile up over both
    // rounds, so floats.front() below comes from the first round and textures.back() from the
    // last.
    log->techniques.clear();
    blur.Begin(renderer);
    EXPECT_EQ(context_.viewSize.x, 100);
    blur.Apply(renderer, repeats);
    // One vertical and one horizontal pass, plus such a pair for each repeat: 2 passes for 0
    // repeats, 6 for 2.
    EXPECT_EQ(log->techniques.size(), size_t(2 + 2 * repeats));
    EXPECT_EQ(Device().GetRenderTarget(0).get(), backBuffer.get());
    EXPECT_FALSE(renderer.viewLock);
  }
  EXPECT_EQ(log->techniques, (std::vector<std::string>{"GaussianBlurVFirst", "GaussianBlurH", "GaussianBlurV",
                                                       "GaussianBlurH", "GaussianBlurV", "GaussianBlurH"}));
  EXPECT_EQ(log->textures.back(), blur.targetB);
  EXPECT_EQ(log->floats.front(), (std::pair<std::string, float>{"TexW", 100.0f}));
}

TEST_F(BlurTest, InnerGlowFollowsThePictureAndMakesMissingTargets) {
  ZOR_InnerGlowEffect glow;
  EXPECT_FALSE(glow.ResizeToScreen());  // no picture yet
  EXPECT_FALSE(glow.IsReady());
  context_.pictureSize = {300, 100};
  context_.sourceSize = {150, 50};
  ASSERT_TRUE(glow.ResizeToScreen());
  EXPECT_EQ(glow.blurWidth, 300u);
  ASSERT_NE(glow.glowTarget, nullptr);
  // The glow target takes the source size, 150, while the two blur targets take the picture size,
  // 300.
  EXPECT_EQ(glow.glowTarget->Width(), 150u);
  glow.OnLostDevice();
  EXPECT_EQ(glow.targetA, nullptr);
  // The loss has dropped the targets, yet the effect reports ready, because asking makes the
  // missing ones again.
  EXPECT_TRUE(glow.IsReady());
}

// A reset that follows no loss (every slide switch resets the whole
// document) keeps the targets already of their size.
TEST_F(BlurTest, ResetsKeepTargetsOfTheirSize) {
  ZOR_PrerenderSurface surface;
  surface.width = 64;
  surface.height = 32;
  surface.OnResetDevice();
  const TextureRef prerendered = surface.texture;
  ASSERT_NE(prerendered, nullptr);
  surface.OnResetDevice();
  EXPECT_EQ(surface.texture, prerendered);
  surface.height = 16;
  surface.OnResetDevice();
  ASSERT_NE(surface.texture, prerendered);
  EXPECT_EQ(surface.texture->Height(), 16u);

  ZOR_InnerGlowEffect glow;
  context_.pictureSize = {300, 100};
  context_.sourceSize = {150, 50};
  ASSERT_TRUE(glow.ResizeToScreen());
  const TextureRef a = glow.targetA, b = glow.targetB, source = glow.glowTarget;
  glow.OnResetDevice();
  ASSERT_TRUE(glow.ResizeToScreen());
  EXPECT_TRUE(glow.targetA == a && glow.targetB == b && glow.glowTarget == source);
  // A new amount makes targets of the new size.
  glow.amount.value = 50;
  // The amount was written straight to its field here, so the change is announced by hand. Half of
  // the picture's 300 pixels gives the 150 expected next.
  glow.OnAmountChanged();
  EXPECT_EQ(glow.targetA->Width(), 150u);
  EXPECT_TRUE(glow.targetA != a && glow.targetB != b);
  // After a loss the targets are made anew.
  const TextureRef halved = glow.targetA;
  glow.OnLostDevice();
  glow.OnResetDevice();
  ASSERT_NE(glow.targetA, nullptr);
  EXPECT_NE(glow.targetA, halved);
}

TEST(TransformNodeTest, ChildrenFollowTheirParentAndTreesDeleteWhole) {
  // The nodes are made with new because DeleteTree frees the root and its children; nodes on the
  // stack would break it.
  auto* root = new TransformNode;
  auto* child = new TransformNode;
  root->Init();
  child->Init();
  root->children.push_back(child);
  root->local = MatrixTranslation(1, 2, 0);
  child->local = MatrixScaling(2, 2, 1);
  // Called on the root alone, this must refresh the child's world matrix as well.
  root->WorldMatrix(nullptr);
  EXPECT_EQ(child->world, child->local * root->local);
  TransformNode::DeleteTree(root);  // the sanitizer build sees any leak
}

TEST(LosableTest, ObjectsLeaveTheRegistryTheyJoined) {
  LosableObjRegistry first, second;
  SetCurrentLosableRegistry(&first);
  auto surface = std::make_unique<ZOR_PrerenderSurface>();
  EXPECT_EQ(first.Size(), 1u);
  EXPECT_EQ(surface->Key().path.size(), 38u);
  // With another registry current, an object that left the current one instead of the one it
  // joined would stay listed in the first, leaving a dangling entry.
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
  // With no current registry the object joins none, and its destruction must cope with that.
  ZOR_PrerenderSurface unregistered;
  EXPECT_EQ(second.Size(), 0u);
}

}  // namespace
}  // namespace zor::test
