// What the texts hand the effect on the recording device: the passes of the
// text effect in order with their shifts and colour, the passes left out for
// missing pictures, and the constructors' techniques.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "particles/presets/engine/particle_system_mech.h"
#include "player/document/doc_res_manager.h"
#include "player/render/blur.h"
#include "player/render/slide_renderer.h"
#include "scene/sprites/sprite_geometry.h"
#include "scene/texts/scrolling_text.h"
#include "scene/texts/scrolling_text_constructor.h"
#include "scene/texts/text_constructor.h"
#include "tests/player/render_fixture.h"

namespace zor::test {
namespace {

using Strings = std::vector<std::string>;

class TextDraw : public RecordingRenderTest {
 protected:
  // A text of kind T attached to its render object, with `entries` pictures
  // of 64 x 32 in their surfaces (a null texture where `missing` says).
  template <class T>
  T& Attach(size_t entries, int missing = -1) {
    auto owned = std::make_unique<T>();
    T& text = *owned;
    text.placement.SetCentredRect(100, 50, 200, 150, 0);
    mech_ = std::make_unique<ZOR_ParticleSystemMech>(std::move(owned));
    text.Attach(*mech_);
    text.settings.textures.clear();
    for (size_t i = 0; i < entries; ++i) {
      FrameTextureSet frames;
      if (int(i) != missing)
        frames.textures = {Device().CreateTexture(64, 32, 1, 0, gfx::D3DFMT_A8R8G8B8, gfx::D3DPOOL_MANAGED)};
      frames.width = frames.textureWidth = 64;
      frames.height = frames.textureHeight = 32;
      text.settings.textures.push_back(frames);
    }
    text.settings.effect = effect_;
    return text;
  }
  std::vector<float> Array(size_t i) const { return effect_->arrays.at(i).second; }

  std::shared_ptr<RecordingEffect> effect_ = std::make_shared<RecordingEffect>();
  std::unique_ptr<ZOR_ParticleSystemMech> mech_;
  TQ_2D_Light renderer_;
};

TEST_F(TextDraw, FrameThenShadowThenText) {
  TQ_StaticText& text = Attach<TQ_StaticText>(2);
  text.shadow.enabled.value = 1;
  text.shadow.distance.value = 4;
  text.shadow.colour.colour.value = 0x00FF8000;  // blue 255, green 128
  text.shadow.colour.transparency.SetValue(40);
  int32_t passes = 0;
  text.Render(renderer_, passes);
  EXPECT_EQ(effect_->techniques, (Strings{"Main", "Shadow", "Main"}));
  EXPECT_EQ(effect_->textures.size(), 2u);
  EXPECT_EQ(effect_->textures[0], text.settings.textures[1].Current());
  EXPECT_EQ(effect_->textures[1], text.settings.textures[0].Current());
  ASSERT_EQ(effect_->arrays.size(), 4u);
  EXPECT_EQ(effect_->arrays[0].first, "Shift");
  EXPECT_EQ(Array(0), (std::vector<float>{0, 0}));
  EXPECT_EQ(effect_->arrays[1].first, "Color");
  EXPECT_EQ(Array(1), (std::vector<float>{0.0f, 128 / 255.0f, 1.0f, 153 / 255.0f}));
  EXPECT_EQ(Array(2), (std::vector<float>{4.0f / 64, 0.0f}));
  EXPECT_EQ(Array(3), (std::vector<float>{0, 0}));
  EXPECT_EQ(passes, 0);
}

// A missing picture leaves out the passes that need it; the others draw.
TEST_F(TextDraw, MissingPicturesSkipTheirPasses) {
  const struct {
    size_t entries;
    int missing;
    int32_t shadow;
    Strings techniques;
  } cases[] = {
      {2, -1, 0, {"Main", "Main"}},
      {1, -1, 1, {"Shadow", "Main"}},
      {2, 1, 1, {"Shadow", "Main"}},
      {2, 0, 1, {"Main"}},
      {0, -1, 1, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.entries << " entries, missing " << c.missing);
    effect_ = std::make_shared<RecordingEffect>();
    TQ_StaticText& text = Attach<TQ_StaticText>(c.entries, c.missing);
    text.shadow.enabled.value = c.shadow;
    int32_t passes = 0;
    text.Render(renderer_, passes);
    EXPECT_EQ(effect_->techniques, c.techniques);
  }
}

// The scrolling text draws no frame and shifts along its scroll.
TEST_F(TextDraw, ScrollingTextShiftsItsPasses) {
  for (int32_t mode : {0, 2}) {
    SCOPED_TRACE(mode);
    effect_ = std::make_shared<RecordingEffect>();
    TQ_ScrollingTex& text = Attach<TQ_ScrollingTex>(2);
    text.scrollMode.value = mode;
    text.offset = 0.25f;
    int32_t passes = 0;
    text.Render(renderer_, passes);
    EXPECT_EQ(effect_->techniques, (Strings{"Main"}));
    EXPECT_EQ(Array(0), mode == 0 ? (std::vector<float>{0, 0.25f}) : (std::vector<float>{0.25f, 0}));
  }
}

// A text whose settings store the screen glow still asks for no pass: its
// Render never fills one, and everything drawn before would vanish.
TEST_F(TextDraw, TextsAnnounceNoPass) {
  TQ_StaticText& text = Attach<TQ_StaticText>(1);
  text.settings.glowMode.value = PtclSysSettings::kScreenGlow;
  context_.pictureSize = {400, 300};
  text.settings.glow = std::make_unique<ZOR_BlurSurface>();
  text.settings.glow->effect = std::make_shared<RecordingEffect>();
  text.settings.glow->ResizeToScreen();
  ASSERT_TRUE(text.settings.CanDrawGlow());  // a control would announce a pass here
  EXPECT_EQ(text.UsesScreenGlow(), 0);
  EXPECT_EQ(mech_->NeedsPass(), 0);
  int32_t passes = 0;
  text.Render(renderer_, passes);
  EXPECT_EQ(passes, 0);
}

// A text constructor shows the document's picture under its GUID, key and
// all; a new one takes a GUID of its own (no name, flag 1), under which the
// document holds no picture. It draws the picture times the vertex colour
// (stage 0 modulating texture and diffuse, blending over the scene); its
// sprite is the width and height parameters about the position, coloured
// with the alpha byte x the fade, truncated.
TEST_F(TextDraw, AConstructorShowsItsGuidPictureTimesTheVertexColour) {
  TQ_DocResManager document;
  document.MakeCurrent();
  const Guid stored{0x11223344, 0x5566, 0x7788, {1, 2, 3, 4, 5, 6, 7, 8}};
  const TextureRef picture = Device().CreateTexture(64, 32, 1, 0, gfx::D3DFMT_A8R8G8B8, gfx::D3DPOOL_MANAGED);
  document.GetGuidTextureSlot({stored, u"caption", 0}) = picture;
  TQ_StaticTextConstructor kept;
  kept.keepGuid = true;
  kept.pictureGuid = stored;
  kept.pictureName = u"caption";
  kept.pictureFlag = 0;
  kept.LoadEffect();
  EXPECT_EQ(kept.picture, picture);
  TQ_StaticTextConstructor made;
  made.keepGuid = false;  // placed anew, as the editor makes one
  made.pictureGuid = stored;
  made.pictureName = u"caption";
  made.pictureFlag = 0;
  made.LoadEffect();
  EXPECT_NE(made.pictureGuid, stored);
  EXPECT_TRUE(made.pictureName.empty());
  EXPECT_EQ(made.pictureFlag, 1);
  EXPECT_TRUE(made.keepGuid);
  EXPECT_EQ(made.picture, nullptr);

  kept.UseEffect(effect_);
  ParticleGeomArray geometry;
  EXPECT_FALSE(kept.SetEffectParams(renderer_, geometry));
  EXPECT_EQ(Device().GetTextureStageState(0, gfx::D3DTSS_COLOROP), uint32_t(gfx::D3DTOP_MODULATE));
  EXPECT_EQ(Device().GetTextureStageState(0, gfx::D3DTSS_ALPHAOP), uint32_t(gfx::D3DTOP_MODULATE));
  EXPECT_EQ(Device().GetTextureStageState(0, gfx::D3DTSS_COLORARG1), uint32_t(gfx::D3DTA_TEXTURE));
  EXPECT_EQ(Device().GetTextureStageState(0, gfx::D3DTSS_COLORARG2), uint32_t(gfx::D3DTA_DIFFUSE));
  EXPECT_EQ(Device().GetRenderState(gfx::D3DRS_DESTBLEND), uint32_t(gfx::D3DBLEND_INVSRCALPHA));
  EXPECT_EQ(effect_->techniques, (Strings{"CommonVretexColor"}));
  ASSERT_EQ(effect_->textures.size(), 1u);
  EXPECT_EQ(effect_->textures[0], picture);

  kept.position.value = {120, 80, 0};
  kept.textValue1.value = 30;  // height
  kept.textValue2.value = 90;  // width
  kept.colour.value = 0x00336699;
  kept.transparency.SetValue(50);  // byte 127
  SpriteRecord sprite;
  sprite.fade = 0.5f;
  kept.UpdateSprite(sprite);
  EXPECT_EQ(sprite.position, (Vec3{120, 80, 0}));
  EXPECT_EQ(sprite.halfWidth, 45.0f);
  EXPECT_EQ(sprite.halfHeight, 15.0f);
  EXPECT_EQ(sprite.colour, 63u << 24 | 0x996633u);  // 127 x 0.5 truncated
  SetCurrentDocument(nullptr);
}

TEST_F(TextDraw, ConstructorsDrawWithTheirTechniques) {
  TQ_StaticTextConstructor plain;
  plain.UseEffect(effect_);
  ParticleGeomArray geometry;
  EXPECT_FALSE(plain.SetEffectParams(renderer_, geometry));
  TQ_ScrollingTextConstructor scrolling;
  scrolling.UseEffect(effect_);
  scrolling.horizontalPosition = 0.5f, scrolling.verticalPosition = -1.0f;
  EXPECT_FALSE(scrolling.SetEffectParams(renderer_, geometry));
  EXPECT_EQ(effect_->techniques, (Strings{"CommonVretexColor", "ScrollText"}));
  ASSERT_EQ(effect_->arrays.size(), 1u);
  EXPECT_EQ(effect_->arrays[0].first, "Shift");
  EXPECT_EQ(Array(0), (std::vector<float>{0.5f, -1.0f}));
}

}  // namespace
}  // namespace zor::test
