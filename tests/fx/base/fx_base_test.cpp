// The image-effect base: its clock and waveform, its answers to the slide's
// pass questions, the shared draws' parameters, the mask quad, and the
// centre and line bases.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/io/archive.h"
#include "fx/base/line_based.h"
#include "fx/effects/expand_fx.h"
#include "fx/effects/light_fx.h"
#include "fx/effects/light_fx_ii.h"
#include "player/document/doc_res_manager.h"
#include "player/document/view_settings.h"
#include "tests/fx/base/fx_fixture.h"

namespace zor::test {
namespace {

constexpr float kPi = 3.14159265f;

TEST(FxBase, ClockStepsNeverBackwardsAndAtMostAFifthOfASecond) {
  TQ_LightFX fx;
  fx.speed.SetValue(2);
  const struct {
    float time;
    float step;
  } frames[] = {{3.0f, 0.0f}, {3.1f, 0.2f}, {2.0f, 0.0f}, {2.05f, 0.1f}, {7.05f, 0.4f}};
  float total = 0;
  for (const auto& f : frames) {
    fx.Update(f.time);
    total += f.step;
    EXPECT_NEAR(fx.speed.frameDelta, f.step, 1e-5f) << f.time;
    EXPECT_NEAR(fx.EffectTime(), total, 1e-5f) << f.time;
  }
  fx.Restart();
  EXPECT_EQ(fx.EffectTime(), 0.0f);
  fx.Update(0.1f);  // from 0 after a restart
  EXPECT_NEAR(fx.EffectTime(), 0.2f, 1e-6f);
}

TEST(FxBase, WaveformsAtKnownPhases) {
  TQ_LightFX fx;
  auto at = [&](float t, int32_t type) {
    fx.Restart();
    fx.Update(0);
    fx.speed.totalTime = t;
    return fx.Wave(type);
  };
  const struct {
    int32_t type;
    float t;
    float value;
  } cases[] = {{2, 0, 0},          {2, kPi / 2, 1},  {2, kPi, 0},   {2, 3 * kPi / 2, -1}, {3, kPi / 2, 1},
               {3, 3 * kPi / 2, -1}, {5, 0, 0.6f},   {5, kPi / 2, 0.4f}, {0, 1, 0},     {1, 1, 0},
               {6, 1, 0},          {-3, 1, 0}};
  for (const auto& c : cases) EXPECT_NEAR(at(c.t, c.type), c.value, 1e-5f) << c.type << " at " << c.t;
  const float noise = at(0.7f, 4);
  EXPECT_NE(noise, 0.0f);
  EXPECT_LT(std::fabs(noise), 2.0f);
  // The phase (stored 25 of 100 is a quarter turn) adds to the time.
  fx.phase.SetValue(25);
  EXPECT_NEAR(at(0, 3), 1.0f, 1e-5f);
}

TEST(FxBase, BrushPassAnswersFollowTheMode) {
  const struct {
    int32_t mode;
    int32_t needs;
    bool own, reads;
  } cases[] = {{0, 0, false, false}, {1, 1, true, false}, {2, 1, false, true},
               // Full screen, but no one would open the pass: counting it would
               // leave the frame in its off-screen targets.
               {3, 0, false, false}, {-1, 0, false, false}};
  for (const auto& c : cases) {
    auto stored = std::make_unique<TQ_LightFX>();
    stored->mode.value = c.mode;
    TQ_BrushObj brush(std::move(stored));
    EXPECT_EQ(brush.NeedsPass(), c.needs) << c.mode;
    EXPECT_EQ(brush.Effect().WantsOwnPass(), c.own) << c.mode;
    EXPECT_EQ(brush.ReadsComposedBackground(), c.reads) << c.mode;
    EXPECT_EQ(brush.GetKind(), 4);
    EXPECT_FALSE(brush.SetsPassFlag());
    brush.SetActive(false);
    EXPECT_EQ(brush.NeedsPass(), 0) << "inactive, mode " << c.mode;
  }
  // The light II always counts as full screen; its choice says who opens the pass.
  for (int32_t choice : {0, 1, 2}) {
    auto stored = std::make_unique<TQ_LightFX_II>();
    stored->passChoice.value = choice;
    TQ_BrushObj brush(std::move(stored));
    EXPECT_EQ(brush.NeedsPass(), choice < 2 ? 1 : 0);
    EXPECT_EQ(brush.Effect().WantsOwnPass(), choice == 0);
    EXPECT_EQ(brush.ReadsComposedBackground(), choice == 1);
  }
}

TEST(FxBase, TheBrushForwardsTheFrameToItsClone) {
  TQ_LightFX stored;
  stored.speed.SetValue(1);
  stored.Update(1.0f);
  stored.Update(1.1f);  // the clone carries the clock on
  std::unique_ptr<TQ_ABObj> made = stored.CreateRenderObject();
  auto& brush = dynamic_cast<TQ_BrushObj&>(*made);
  TQ_FX_Constructor& clone = brush.Effect();
  EXPECT_NE(&clone, &stored);
  EXPECT_NEAR(clone.EffectTime(), 0.1f, 1e-6f);
  brush.Update(1.2f);
  EXPECT_NEAR(clone.EffectTime(), 0.2f, 1e-6f);
  EXPECT_NEAR(stored.EffectTime(), 0.1f, 1e-6f);
  brush.SetOriginOffset(5, 6, 7);
  EXPECT_EQ(clone.offset, (Vec3{5, 6, 7}));
  brush.ResetTime();
  EXPECT_EQ(clone.EffectTime(), 0.0f);
}

class FxDrawParams : public FxRecordingTest {};

TEST_F(FxDrawParams, MaskPositionAndScaleFromThePicture) {
  TQ_ExpandFX fx;
  auto effect = Record(fx);
  fx.SetOriginOffset(100, 50, 0);
  fx.SetCommonParams(renderer_);
  EXPECT_EQ(effect->Last("Scale"), (std::vector<float>{2, 1, 0.5f, 1}));
  EXPECT_EQ(effect->techniques.back(), "Main");
  effect->Forget();
  fx.mode.value = 1;
  fx.RenderDefault(renderer_);
  EXPECT_EQ(effect->Last("mask_position"), (std::vector<float>{-0.1f, -0.1f}));
  EXPECT_EQ(effect->Last("Scale"), (std::vector<float>{2, 1}));
  EXPECT_EQ(effect->techniques.back(), "MainFX");
  EXPECT_EQ(effect->LastTexture("Background"), picture_);
  // A scale of 0 counts as 1, as does a picture without height.
  fx.scale.SetValue(0);
  fx.RenderDefault(renderer_);
  EXPECT_EQ(effect->Last("Scale"), (std::vector<float>{2, 1}));
  renderer_.screenQuad.SetPictureTexture({picture_, 0, 0, 1.0f});
  fx.SetCommonParams(renderer_);
  EXPECT_EQ(effect->Last("Scale"), (std::vector<float>{0, 1, 0, 0}));
  fx.RenderDefault(renderer_);
  EXPECT_EQ(effect->Last("mask_position"), (std::vector<float>{-100, -50}));
}

TEST_F(FxDrawParams, TheMaskQuadMapsCornersOverTheDocumentView) {
  TQ_DocResManager document;
  document.MakeCurrent();
  document.ViewSettings().pictureWidth = 400;
  document.ViewSettings().pictureHeight = 200;
  TQ_LightFX_II fx;
  fx.quad.SetCentredRect(400, 200, 200, 100, 0);
  fx.CreateDeviceObjects(nullptr);
  ASSERT_TRUE(fx.grid.vertices.buffer);
  const auto* v = fx.grid.vertices.Lock<WorldTexturedVertex>();
  ASSERT_TRUE(v);
  EXPECT_EQ(fx.grid.vertices.vertexCount, 9);
  EXPECT_EQ(v[0].u, 0.0f);
  EXPECT_EQ(v[0].v, 0.0f);
  EXPECT_EQ(v[8].x, 400.0f);
  EXPECT_EQ(v[8].u, 1.0f);  // a corner at the view's size maps to (1, 1)
  EXPECT_EQ(v[8].v, 1.0f);
  EXPECT_EQ(v[4].u, 0.5f);
  fx.grid.vertices.Unlock();
  SetCurrentDocument(nullptr);
}

// A line-based effect for its base's sake.
class LineFx final : public TQ_LineBased {
 public:
  void Render(TQ_2D_Light& renderer) override { SetLineParams(renderer); }
  std::unique_ptr<TQ_FX_Constructor> Clone() const override { return nullptr; }
  std::string_view EffectFamilyName() const override { return "line"; }
};

TEST_F(FxDrawParams, CentreAndLineEquations) {
  LineFx fx;
  auto effect = Record(fx);
  fx.SetCentre({500, 250, 0});
  const struct {
    uint32_t angle;
    std::vector<float> ln, lt;
  } cases[] = {{0, {0, 1, -0.5f}, {1, 0, -0.5f}}, {90, {1, 0, -0.5f}, {0, -1, 0.5f}}};
  for (const auto& c : cases) {
    fx.lineDirection.SetValue(c.angle);
    fx.UpdateLine({1000, 500});
    fx.Render(renderer_);
    EXPECT_EQ(effect->Last("Center"), (std::vector<float>{0.5f, 0.5f}));
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(effect->Last("Ln")[i], c.ln[i], 1e-4f) << c.angle;
      EXPECT_NEAR(effect->Last("Lt")[i], c.lt[i], 1e-4f) << c.angle;
    }
  }
  // The stored level holds the angle and the centre, then the base level directly.
  WriteArchive out;
  fx.Save(out.archive);
  LineFx read;
  MemoryArchive in(out.Bytes());
  ASSERT_EQ(in.archive.ReadLevelHeader(), 1u);
  read.Load(in.archive, 1);
  EXPECT_EQ(read.lineDirection.value, 90u);
  EXPECT_NEAR(read.lineDirection.direction.y, 1.0f, 1e-6f);
  EXPECT_EQ(read.centre.value, (Vec3{500, 250, 0}));
  EXPECT_EQ(in.BytesLeft(), 0u);
  ByteFixture head;
  head.Level(u"TQ_LineBased", 1).U32(90).F32(500).F32(250).F32(0).Level(u"TQ_FX_Constructor", 4);
  EXPECT_EQ(out.Bytes().substr(0, head.Size()), head.Str());
}

// A new centre-based effect carries no centre: it takes the middle of the
// document's view at its first set-up; a stored or set one stays.
TEST_F(FxDrawParams, ANewCentreTakesTheMiddleOfTheView) {
  TQ_DocResManager document;
  document.MakeCurrent();
  document.ViewSettings().pictureWidth = 640;
  document.ViewSettings().pictureHeight = 480;
  TQ_ExpandFX made;
  made.CreateDeviceObjects(nullptr);
  EXPECT_EQ(made.centre.value, (Vec3{320, 240, 0}));
  EXPECT_TRUE(made.keepGuid);
  TQ_ExpandFX set;
  set.SetCentre({10, 20, 0});
  std::unique_ptr<TQ_ABObj> brush = set.CreateRenderObject();
  EXPECT_EQ(dynamic_cast<TQ_ExpandFX&>(dynamic_cast<TQ_BrushObj&>(*brush).Effect()).centre.value, (Vec3{10, 20, 0}));
  SetCurrentDocument(nullptr);
}

}  // namespace
}  // namespace zor::test
