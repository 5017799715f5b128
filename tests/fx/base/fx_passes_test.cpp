// Image effects in a slide's frame on the recording device: who opens the
// off-screen pass, what "Background" samples, copies of other objects and of
// themselves, and the effect a link resolves to.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fx/effects/background_copy.h"
#include "fx/effects/blure_fx.h"
#include "fx/effects/color_shift_fx.h"
#include "fx/effects/light_fx.h"
#include "fx/effects/light_fx_ii.h"
#include "player/document/doc_res_manager.h"
#include "player/render/device_effect.h"
#include "player/show/slide_container.h"
#include "tests/fx/base/fx_fixture.h"

namespace zor::test {
namespace {

// A renderer that logs its pass switches.
class SwitchLog : public TQ_2D_Light {
 public:
  void SwitchPass(int32_t& passCount, bool clear) override {
    switches.push_back(clear ? "clear" : "keep");
    TQ_2D_Light::SwitchPass(passCount, clear);
  }
  std::vector<std::string> switches;
};

class FxPasses : public RecordingRenderTest {
 protected:
  void SetUp() override {
    RecordingRenderTest::SetUp();
    renderer_ = new SwitchLog;
    slide_.renderer = TQ_SafePtr<TQ_2D_Light>(renderer_);
    picture_ = Device().CreateTexture(400, 200, 1, 0, gfx::D3DFMT_A8R8G8B8, gfx::D3DPOOL_MANAGED);
    renderer_->screenQuad.CreateBuffer();
    renderer_->screenQuad.SetPictureTexture({picture_, 400, 200, 0.5f});
    renderer_->OnResetDevice();
    renderer_->MapPicture(QuadRect::FromSize(800, 600));
  }

  // `stored`'s brush on the slide, drawing through a new recording effect.
  std::shared_ptr<NamedRecordingEffect> Add(const TQ_FX_Constructor& stored) {
    slide_.firstRender.emplace_back(stored.CreateRenderObject());
    auto effect = std::make_shared<NamedRecordingEffect>();
    Brush(slide_.firstRender.size() - 1).Effect().effect = effect;
    return effect;
  }
  TQ_BrushObj& Brush(size_t i) { return dynamic_cast<TQ_BrushObj&>(*slide_.firstRender[i]); }
  void Frame() { slide_.Render(slide_.firstRender); }

  // A link to an entry with bytes behind it in `document`'s store, which
  // resolves to the owner's family.
  static LinkKey Carry(TQ_DocResManager& document, const char16_t* path) {
    const LinkKey link{path, 7};
    EmbeddedFile bytes;
    bytes.path = path;
    bytes.bytes = {1, 2, 3};
    bytes.size = 3;
    AppendRecordCopy(document.GetLinkFiles(link), bytes);
    return link;
  }

  TQ_SlideContainer slide_;
  SwitchLog* renderer_ = nullptr;
  TextureRef picture_;
};

TEST_F(FxPasses, TheModeSaysWhoOpensThePassAndWhatTheBackgroundIs) {
  const struct {
    const char* what;
    int32_t mode;
    int32_t passChoice;  // -1: a plain light
    std::vector<std::string> switches;
    bool readsPicture;
  } cases[] = {
      {"mode 0 draws over the picture", 0, -1, {}, true},
      {"mode 1: the brush opens a cleared pass", 1, -1, {"clear"}, false},
      {"mode 2: the renderer opens it", 2, -1, {"keep"}, false},
      {"light II choice 0: the brush, whatever the mode", 0, 0, {"clear"}, false},
      {"light II choice 1: the renderer", 1, 1, {"keep"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    slide_.firstRender.clear();
    renderer_->switches.clear();
    std::unique_ptr<TQ_FX_Constructor> stored;
    if (c.passChoice < 0) {
      stored = std::make_unique<TQ_LightFX>();
    } else {
      auto light = std::make_unique<TQ_LightFX_II>();
      light->passChoice.value = c.passChoice;
      stored = std::move(light);
    }
    stored->mode.value = c.mode;
    auto effect = Add(*stored);
    Frame();
    EXPECT_EQ(renderer_->switches, c.switches);
    const TextureRef background = effect->LastTexture("Background");
    ASSERT_TRUE(background);
    EXPECT_EQ(background == picture_, c.readsPicture);
    if (!c.readsPicture) {
      EXPECT_TRUE(background == renderer_->targets.textures[0] || background == renderer_->targets.textures[1]);
    }
    // The frame ends on the back buffer.
    EXPECT_EQ(Device().GetRenderTarget(0).get(), Device().GetBackBuffer().get());
  }
}

// An effect whose full-screen draw is the "MainFX" screen quad, replacing
// what lies under it, redraws the whole frame: read last, the composed frame
// is not laid under it. Without an effect, over the picture, or drawing its
// own way (the blur's three passes, light II's blend techniques) it does not.
TEST_F(FxPasses, EffectsThatRedrawTheWholeFrameHideTheComposedOne) {
  TQ_DocResManager document;
  document.MakeCurrent();
  const LinkKey carried = Carry(document, u"effect.fxo");
  const struct {
    const char* what;
    std::function<std::unique_ptr<TQ_FX_Constructor>()> make;
    int32_t mode;
    LinkKey link;
    bool redraws;
  } cases[] = {
      {"colour shift read by the renderer", [] { return std::make_unique<TQ_ColorShiftFX>(); }, 2, carried, true},
      {"colour shift in its own pass", [] { return std::make_unique<TQ_ColorShiftFX>(); }, 1, carried, true},
      {"colour shift over the picture", [] { return std::make_unique<TQ_ColorShiftFX>(); }, 0, carried, false},
      {"colour shift without an effect", [] { return std::make_unique<TQ_ColorShiftFX>(); }, 2, {u"", 7}, false},
      {"blur", [] { return std::make_unique<TQ_BlureFX>(); }, 2, carried, false},
      {"light II", [] { return std::make_unique<TQ_LightFX_II>(); }, 2, carried, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<TQ_FX_Constructor> stored = c.make();
    stored->mode.value = c.mode;
    stored->effectFile.SetKey(c.link);
    slide_.firstRender.clear();
    slide_.firstRender.emplace_back(stored->CreateRenderObject());
    EXPECT_EQ(slide_.firstRender[0]->RedrawsWholeFrame(), c.redraws);
    if (c.mode != 2 || !c.redraws) continue;
    // The picture into the pass target, then the effect straight onto the
    // screen, and nothing between them.
    Device().ClearLog();
    Frame();
    ASSERT_EQ(Device().Draws().size(), 2u);
    EXPECT_EQ(Device().Draws()[0].state.textures[0], picture_);
    EXPECT_EQ(Device().Draws()[1].state.render_target.get(), Device().GetBackBuffer().get());
    EXPECT_EQ(Device().Draws()[1].state.render[gfx::D3DRS_ALPHABLENDENABLE], 0u);
  }
}

TEST_F(FxPasses, ACopyDrawsItsSourceWithoutItsPassAndEndsWhenTheyNameEachOther) {
  TQ_LightFX source;
  source.mode.value = 1;  // would switch the pass if drawn with it
  TQ_BackgroundCopy copy;
  auto sourceEffect = Add(source);
  auto copyEffect = Add(copy);
  TQ_BackgroundCopy& copier = dynamic_cast<TQ_BackgroundCopy&>(Brush(1).Effect());
  copier.sourceObject.value = Brush(0).Effect().guid;
  renderer_->switches.clear();
  Device().ClearLog();
  Frame();
  // The copy (drawn first: the list is walked from its end) draws the light into
  // its own target without a pass switch; the light then opens its own pass.
  EXPECT_EQ(renderer_->switches, (std::vector<std::string>{"clear"}));
  EXPECT_EQ(copyEffect->LastTexture("Background"), copier.copyTarget.current);
  EXPECT_EQ(sourceEffect->techniques.size(), 2u);
  // Its draw is rehearsed as its source's is.
  EXPECT_EQ(copier.CanRehearse(), source.CanRehearse());

  // A copy of itself draws once, from an empty copy; two copies of each other
  // draw each other once. Asked whether they can be rehearsed, they answer
  // for what they draw, and the question ends as the draw does.
  for (const bool pair : {false, true}) {
    SCOPED_TRACE(pair ? "two copies" : "one copy");
    slide_.firstRender.clear();
    Add(copy);
    if (pair) Add(copy);
    auto& first = dynamic_cast<TQ_BackgroundCopy&>(Brush(0).Effect());
    auto& last = dynamic_cast<TQ_BackgroundCopy&>(Brush(slide_.firstRender.size() - 1).Effect());
    first.sourceObject.value = last.guid;
    last.sourceObject.value = first.guid;
    Device().ClearLog();
    Frame();
    EXPECT_EQ(Device().Draws().size(), 1u + (pair ? 4u : 1u));  // the picture, then the copies
    EXPECT_TRUE(first.CanRehearse());
    EXPECT_TRUE(last.CanRehearse());
  }
}

TEST_F(FxPasses, LostTargetsAreMadeAgainAtDrawTime) {
  TQ_BackgroundCopy copy;
  Add(copy);
  auto& copier = dynamic_cast<TQ_BackgroundCopy&>(Brush(0).Effect());
  copier.sourceObject.value = Guid::New();  // names nothing: an empty copy
  ASSERT_TRUE(copier.copyTarget.current);
  EXPECT_EQ(copier.copyTarget.width, 2400);
  slide_.OnLostDevice();
  EXPECT_FALSE(copier.copyTarget.current);
  Frame();
  EXPECT_TRUE(copier.copyTarget.current);
  // Without a device that can make them the copy is skipped.
  slide_.OnLostDevice();
  CurrentDeviceRecord().backBufferWidth = 0;
  Device().ClearLog();
  Frame();
  EXPECT_FALSE(copier.copyTarget.current);
  EXPECT_EQ(Device().Draws().size(), 1u);  // the picture alone
}

// Links resolve as the document's rule says: our effect by a module id we
// implement, the owner's family for anything else with bytes behind it, and
// nothing for an empty link or another module; without an effect the clock runs.
TEST_F(FxPasses, LinksResolveToTheOwnersFamilyOrTheModulesEffect) {
  TQ_DocResManager document;
  document.MakeCurrent();
  const LinkKey carried = Carry(document, u"light.fxo");
  // Parameters only one family has tell the effects apart.
  const struct {
    const char* what;
    bool colourShift;  // the owner; otherwise a plain light
    LinkKey link;
    const char* parameter;  // null: no effect
  } cases[] = {
      {"id 76", false, {u"common_res.dll", 76}, "multiplier"},
      {"id 76 for a colour shift", true, {u"C:\\Editor\\COMMON_RES.DLL", 76}, "multiplier"},
      {"an id we do not implement", true, {u"common_res.dll", 4321}, "color_shift"},
      {"a store entry", true, carried, "color_shift"},
      {"an empty link", false, {u"", 76}, nullptr},
      {"another module", false, {u"other.dll", 76}, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<TQ_FX_Constructor> stored;
    if (c.colourShift)
      stored = std::make_unique<TQ_ColorShiftFX>();
    else
      stored = std::make_unique<TQ_LightFX>();
    stored->effectFile.SetKey(c.link);
    std::unique_ptr<TQ_ABObj> made = stored->CreateRenderObject();
    auto& brush = dynamic_cast<TQ_BrushObj&>(*made);
    auto* effect = dynamic_cast<DeviceEffect*>(brush.Effect().effect.get());
    if (!c.parameter) {
      EXPECT_FALSE(brush.Effect().effect);
      brush.Update(1.0f);
      brush.Update(1.1f);
      EXPECT_GT(brush.Effect().EffectTime(), 0.0f);
      Device().ClearLog();
      brush.Draw(*renderer_);
      EXPECT_TRUE(Device().Draws().empty());
      continue;
    }
    ASSERT_TRUE(effect);
    EXPECT_TRUE(effect->Get().GetFloats(c.parameter));
  }
  SetCurrentDocument(nullptr);
}

}  // namespace
}  // namespace zor::test
