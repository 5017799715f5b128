// The glass ball on the recording device: the pass it adds to the slide,
// every layer of the ball with its stages and transforms, the spin's scroll
// quads, and the plain slide it leaves when disabled.
#include <gtest/gtest.h>

#include "fx/renderers/glass_ball_light.h"
#include "player/document/doc_res_manager.h"
#include "tests/player/render_fixture.h"
#include "tests/fx/renderers/renderer_fixtures.h"

namespace zor::test {
namespace {

using gfx::RecordedDraw;

constexpr int kScreenW = 800, kScreenH = 600;

// A 400 x 200 picture carried in the current document; the module's pictures
// (shade, gloss, stand, backdrop) are absent.
class GlassBallDrawTest : public RecordingRenderTest {
 protected:
  void SetUp() override {
    RecordingRenderTest::SetUp();
    FilePicture(document_, kPicture, Device().CreateTexture(400, 200, 1, 0, gfx::D3DFMT_A8R8G8B8, gfx::D3DPOOL_MANAGED),
                400, 200);
    document_.MakeCurrent();
    SharedGlassBallSpin() = {};
  }
  void TearDown() override {
    SetCurrentDocument(nullptr);
    RecordingRenderTest::TearDown();
  }
  void Prepare(TQ_2D_Light& renderer) {
    renderer.pictureLink.SetKey(kPicture);
    renderer.CreateDeviceObjects();
    renderer.MapPicture(QuadRect::FromSize(kScreenW, kScreenH));
    renderer.OnResetDevice();
    renderer.SetFitMode(FitContain);
  }
  // One frame as the slide draws it, without objects.
  void Frame(TQ_2D_Light& renderer, float t) {
    renderer.UpdateCamera(t);
    const int32_t passes = renderer.NeedsPass() ? 1 : 0;
    if (passes > 0) {
      Device().Clear(0, nullptr, gfx::D3DCLEAR_TARGET, 0, 1, 0);
      renderer.BeginFrame();
    }
    renderer.DrawBackground(0);
    renderer.RenderObjects({}, passes);
    renderer.DrawBorders();
  }

  static inline const LinkKey kPicture{u"slide.png", 1};
  TQ_DocResManager document_;
};

TEST_F(GlassBallDrawTest, DisabledDrawsThePlainSlideAndOnlyTheBars) {
  TQ_2D_Light plain;
  Prepare(plain);
  Frame(plain, 0.5f);
  const std::vector<RecordedDraw> expected = Device().Draws();
  Device().ClearLog();

  TQ_GlassBallLight ball;
  ball.disabled.SetValue(1);
  Prepare(ball);
  Device().ClearLog();
  EXPECT_FALSE(ball.NeedsPass());
  Frame(ball, 0.5f);
  const std::vector<RecordedDraw>& drawn = Device().Draws();
  ASSERT_EQ(drawn.size(), expected.size());
  ASSERT_EQ(drawn.size(), 5u);  // the picture and four bars
  for (size_t i = 0; i < drawn.size(); ++i) {
    EXPECT_EQ(drawn[i].state.fvf, expected[i].state.fvf) << i;
    EXPECT_EQ(drawn[i].vertices, expected[i].vertices) << i;
    EXPECT_EQ(drawn[i].state.world, expected[i].state.world) << i;
    EXPECT_EQ(drawn[i].state.view, expected[i].state.view) << i;
    EXPECT_EQ(drawn[i].state.projection, expected[i].state.projection) << i;
    EXPECT_EQ(drawn[i].state.render_target, Device().GetBackBuffer()) << i;
  }
}

TEST_F(GlassBallDrawTest, BallPassDrawsEachLayerWithItsStages) {
  for (int64_t id : {58, 59, 184, 5})  // shade, gloss, stand, backdrop
    FilePicture(document_, {u"common_res.dll", id},
                Device().CreateTexture(64, 64, 1, 0, gfx::D3DFMT_A8R8G8B8, gfx::D3DPOOL_MANAGED), 64, 64);
  TQ_GlassBallLight ball;
  ball.showStand.SetValue(1);
  ball.backdropMode.SetValue(1);
  Prepare(ball);
  ASSERT_TRUE(ball.NeedsPass());
  Device().ClearLog();
  Frame(ball, 0);
  const std::vector<RecordedDraw>& d = Device().Draws();
  // Slide into the target; backdrop, ball, shade, gloss, mask, stand; four bars.
  ASSERT_EQ(d.size(), 11u);
  EXPECT_NE(d[0].state.render_target, Device().GetBackBuffer());
  const TextureRef composed = d[0].state.render_target->OwnerTexture();
  for (size_t i = 1; i < d.size(); ++i) EXPECT_EQ(d[i].state.render_target, Device().GetBackBuffer()) << i;

  EXPECT_EQ(d[1].state.fvf, ScreenTexturedVertex::kFvf);
  EXPECT_EQ(d[1].state.render[gfx::D3DRS_ALPHABLENDENABLE], 0u);

  const BallCamera onBall = ball.BallProjection(true);
  const RecordedDraw& bent = d[2];
  EXPECT_EQ(bent.state.fvf, 0x202u);
  EXPECT_EQ(bent.call.stride, 28u);
  EXPECT_EQ(bent.state.stage[0][gfx::D3DTSS_COLOROP], gfx::D3DTOP_BUMPENVMAP);
  ASSERT_TRUE(bent.state.textures[0]);
  EXPECT_EQ(bent.state.textures[0]->Format(), gfx::D3DFMT_V16U16);
  EXPECT_EQ(bent.state.textures[1], composed);
  EXPECT_EQ(bent.state.stage[1][gfx::D3DTSS_TEXCOORDINDEX], 1u | gfx::D3DTSS_TCI_CAMERASPACEPOSITION);
  EXPECT_EQ(bent.state.stage[1][gfx::D3DTSS_TEXTURETRANSFORMFLAGS], uint32_t(gfx::D3DTTFF_COUNT2));
  EXPECT_EQ(bent.state.stage[1][gfx::D3DTSS_COLOROP], gfx::D3DTOP_SELECTARG1);
  EXPECT_EQ(bent.state.texture_transform[1], onBall.texture);
  EXPECT_EQ(bent.state.world, onBall.world);
  EXPECT_EQ(bent.state.view, onBall.view);
  EXPECT_EQ(bent.state.projection, onBall.projection);
  EXPECT_FLOAT_EQ(bent.state.StageFloat(0, gfx::D3DTSS_BUMPENVMAT00), 0.2f);
  EXPECT_FLOAT_EQ(bent.state.StageFloat(0, gfx::D3DTSS_BUMPENVMAT11), 0.25f);

  const BallCamera layers = ball.BallProjection(false);
  EXPECT_EQ(d[3].state.textures[0], ball.shadeTexture);
  EXPECT_EQ(d[4].state.textures[0], ball.glossTexture);
  for (int i : {3, 4}) {  // shade and gloss
    ASSERT_TRUE(d[i].state.textures[0]) << i;
    EXPECT_EQ(d[i].state.stage[0][gfx::D3DTSS_COLOROP], gfx::D3DTOP_MODULATE) << i;
    EXPECT_EQ(d[i].state.stage[0][gfx::D3DTSS_ALPHAOP], gfx::D3DTOP_SELECTARG1) << i;
    EXPECT_EQ(d[i].state.render[gfx::D3DRS_ALPHABLENDENABLE], 1u) << i;
    EXPECT_EQ(d[i].state.textures[1], nullptr) << i;
    EXPECT_EQ(d[i].state.texture_transform[1], layers.texture) << i;
  }
  const RecordedDraw& mask = d[5];
  ASSERT_TRUE(mask.state.textures[0]);
  EXPECT_EQ(mask.state.textures[0]->Format(), gfx::D3DFMT_A8);
  EXPECT_EQ(mask.state.textures[0]->Width(), 1024u);
  ASSERT_TRUE(ball.backdropQuad.texture);
  EXPECT_EQ(mask.state.textures[1], ball.backdropQuad.texture);
  EXPECT_EQ(mask.state.texture_transform[1], BackdropTextureMatrix(layers.texture, ball.fit, {kScreenW, kScreenH}));

  EXPECT_EQ(d[6].call.vertex_buffer, ball.standQuad.buffer.get());
  EXPECT_EQ(d[6].state.textures[0], ball.standTexture);
  for (int i = 7; i < 11; ++i) EXPECT_EQ(d[i].state.fvf, ScreenColoredVertex::kFvf) << i;
  EXPECT_EQ(Device().GetTextureStageState(1, gfx::D3DTSS_TEXTURETRANSFORMFLAGS), uint32_t(gfx::D3DTTFF_DISABLE));
  EXPECT_EQ(Device().GetTextureStageState(1, gfx::D3DTSS_TEXCOORDINDEX), 1u);
}

// Switched off, or without their pictures (the module is absent here), the
// shade, gloss and stand are left out; over a gradient no bars are drawn.
TEST_F(GlassBallDrawTest, LayersFollowTheirSwitchesAndPictures) {
  TQ_GlassBallLight off;
  off.showShade.SetValue(0);
  off.showGloss.SetValue(0);
  TQ_GlassBallLight missing;
  missing.showStand.SetValue(1);
  for (TQ_GlassBallLight* ball : {&off, &missing}) {
    Prepare(*ball);
    Device().ClearLog();
    Frame(*ball, 0);
    EXPECT_EQ(Device().Draws().size(), 4u);  // slide, backdrop, ball, mask
  }
  FilePicture(document_, {u"common_res.dll", 59}, Device().CreateTexture(8, 8, 1, 0, gfx::D3DFMT_A8R8G8B8, gfx::D3DPOOL_MANAGED),
              8, 8);
  Prepare(off);
  Device().ClearLog();
  Frame(off, 0);
  EXPECT_EQ(Device().Draws().size(), 4u);  // the gloss is there, but switched off
}

// Scroll modes draw the composed slide twice into the other target, the
// quads moving with the shared spin phase.
TEST_F(GlassBallDrawTest, ScrollModeWrapsTheComposedSlide) {
  TQ_GlassBallLight ball;
  ball.spinMode.SetValue(2);
  ball.spinSpeed.SetValue(100);  // 3.0: the phase gains 0.1875 a second
  Prepare(ball);
  const float w = float(ball.targets.width), h = float(ball.targets.height);
  ASSERT_GT(w, 0);
  ball.UpdateCamera(10);
  ball.UpdateCamera(11);
  EXPECT_FLOAT_EQ(SharedGlassBallSpin().phase, 0.1875f);
  EXPECT_EQ(ball.spinValue, 0);
  const float at = w * 0.09375f;  // frac(0.5 x phase)
  ScreenTexturedVertex* v = ball.scrollQuads[0].vertices.Lock<ScreenTexturedVertex>();
  ASSERT_NE(v, nullptr);
  EXPECT_FLOAT_EQ(v[0].x, at);
  EXPECT_FLOAT_EQ(v[0].y, h);
  EXPECT_FLOAT_EQ(v[3].x, w + at);
  ball.scrollQuads[0].vertices.Unlock();
  v = ball.scrollQuads[1].vertices.Lock<ScreenTexturedVertex>();
  EXPECT_FLOAT_EQ(v[0].x, at - w);
  EXPECT_FLOAT_EQ(v[3].x, at);
  ball.scrollQuads[1].vertices.Unlock();

  Device().ClearLog();
  Frame(ball, 11);
  const std::vector<RecordedDraw>& d = Device().Draws();
  ASSERT_GE(d.size(), 4u);
  const TextureRef composed = d[0].state.render_target->OwnerTexture();
  for (int i : {1, 2}) {
    EXPECT_EQ(d[i].state.textures[0], composed) << i;
    EXPECT_NE(d[i].state.render_target, d[0].state.render_target) << i;
    EXPECT_NE(d[i].state.render_target, Device().GetBackBuffer()) << i;
    EXPECT_EQ(d[i].state.render[gfx::D3DRS_ALPHABLENDENABLE], 0u) << i;
  }
  EXPECT_EQ(d[4].state.textures[1], d[1].state.render_target->OwnerTexture());  // the ball shows the wrapped slide

  ball.OnLostDevice();
  EXPECT_EQ(ball.scrollQuads[0].texture, nullptr);
  EXPECT_EQ(ball.scrollQuads[1].texture, nullptr);
}

// Every glass ball steps the one phase: a second ball continues where the first left it.
TEST_F(GlassBallDrawTest, SpinPhaseIsSharedBySwingingBalls) {
  TQ_GlassBallLight a, b;
  Prepare(a);
  Prepare(b);
  a.UpdateCamera(1);
  a.UpdateCamera(2);
  b.UpdateCamera(4);
  const float phase = 3 * 0.99f * 0.0625f;
  EXPECT_NEAR(SharedGlassBallSpin().phase, phase, 1e-6f);
  EXPECT_FLOAT_EQ(b.spinValue, SwingValue(SharedGlassBallSpin().phase));
  TQ_GlassBallLight still;
  still.spinMode.SetValue(0);
  Prepare(still);
  still.UpdateCamera(9);
  EXPECT_EQ(still.spinValue, 0);
  EXPECT_NEAR(SharedGlassBallSpin().phase, phase, 1e-6f);
}

// While a view is pushed, the ball measures its frame in the view's pixels.
TEST_F(GlassBallDrawTest, PushedViewsFrameTheBall) {
  TQ_GlassBallLight ball;
  Prepare(ball);
  EXPECT_EQ(ball.FrameSize(), (Vec2{kScreenW, kScreenH}));
  ball.PushView(320, 200, FitTarget);
  EXPECT_TRUE(ball.viewPushed);
  EXPECT_EQ(ball.FrameSize(), (Vec2{320, 200}));
  ball.PushView(100, 50, FitTarget);
  ball.PopView();
  EXPECT_TRUE(ball.viewPushed);
  ball.PopView();
  EXPECT_FALSE(ball.viewPushed);
  ball.PopView();  // one too many: nothing to restore
  EXPECT_FALSE(ball.viewPushed);
  std::vector<RectF> rects;
  EXPECT_TRUE(ball.CollectBoundRects(rects));
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_FLOAT_EQ(rects[0].width, kScreenW);
}

}  // namespace
}  // namespace zor::test
