// What the picture text, the 3D text and the animated font hand the device
// and their effects, on the recording device.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/math/matrix.h"
#include "core/timing/random_timeline.h"
#include "platform/media/device_mesh.h"
#include "player/document/doc_res_manager.h"
#include "player/render/device_effect.h"
#include "player/render/slide_renderer.h"
#include "scene/texts/animated_font.h"
#include "scene/texts/picture_text.h"
#include "scene/texts/picture_text_effect.h"
#include "scene/texts/text_3d.h"
#include "tests/player/render_fixture.h"
#include "tests/scene/texts/picture_text_fixtures.h"
#include "tests/support/preloading_device.h"

namespace zor::test {
namespace {

using gfx::RecordedDraw;

// A recording effect that also keeps the order of techniques and vectors.
class TextDrawTest : public RecordingRenderTest {
 protected:
  void SetUp() override {
    RecordingRenderTest::SetUp();
    document_.MakeCurrent();
  }
  void TearDown() override {
    SetCurrentDocument(nullptr);
    RecordingRenderTest::TearDown();
  }
  TextureRef Picture(uint32_t size = 8) {
    return Device().CreateTexture(size, size, 1, 0, gfx::D3DFMT_A8R8G8B8, gfx::D3DPOOL_MANAGED);
  }
  // The document's set for an image link: one picture of w x h on a 256 x 64 surface.
  void Carry(const LinkKey& key, uint32_t filter, uint32_t w = 200, uint32_t h = 40) {
    FrameTextureSet& set = document_.GetImageTextures(key, filter);
    set.textures = {Picture()};
    set.delays = {0};
    set.width = w;
    set.height = h;
    set.textureWidth = 256;
    set.textureHeight = 64;
    set.uScale = float(w) / 256;
    set.vScale = float(h) / 64;
  }
  // A picture text over (10, 20)-(110, 40) with its three pictures carried
  // and a recording effect in place of its own.
  std::unique_ptr<ZOR_2DTex> PictureText(size_t pictures = 3) {
    auto text = std::make_unique<ZOR_2DTex>();
    const Vec3 corners[4] = {{10, 20, 0}, {10, 40, 0}, {110, 20, 0}, {110, 40, 0}};
    for (int i = 0; i < 4; ++i) text->placement.corners[size_t(i)].value = corners[i];
    const LinkKey keys[3] = {{u"text.png", 1}, {u"look.png", 2}, {u"back.png", 3}};
    for (size_t i = 0; i < pictures; ++i) {
      Carry(keys[i], 1);
      text->textPictures.value.links.push_back(std::make_unique<TQ_ImageFileLink>(keys[i]));
    }
    text->CreateDeviceObjects(&document_);
    text->effect = effect_;
    return text;
  }

  TQ_DocResManager document_;
  TQ_2D_Light renderer_;
  std::shared_ptr<RecordingEffect> effect_ = std::make_shared<RecordingEffect>();
};

Vec4 Last(const RecordingEffect& effect, std::string_view name, size_t skip = 0) {
  for (auto it = effect.vectors.rbegin(); it != effect.vectors.rend(); ++it)
    if (it->first == name && skip-- == 0) return it->second;
  return {-99, -99, -99, -99};
}

TEST_F(TextDrawTest, PictureTextPassesInOrderWithTheClipPlaneOffAndRestored) {
  auto text = PictureText();
  text->shadow.enabled.value = 1;
  Device().SetRenderState(gfx::D3DRS_CLIPPLANEENABLE, 1);
  text->Render(renderer_);
  EXPECT_EQ(effect_->techniques, (std::vector<std::string>{"Background", "Shadow", "MainColorFill"}));
  const std::vector<RecordedDraw>& draws = Device().Draws();
  ASSERT_EQ(draws.size(), 3u);
  EXPECT_EQ(draws[0].state.render[gfx::D3DRS_CLIPPLANEENABLE], 1u) << "the background draws as the slide set it";
  EXPECT_EQ(draws[1].state.render[gfx::D3DRS_CLIPPLANEENABLE], 0u);
  EXPECT_EQ(draws[2].state.render[gfx::D3DRS_CLIPPLANEENABLE], 0u);
  EXPECT_EQ(Device().GetRenderState(gfx::D3DRS_CLIPPLANEENABLE), 1u);

  // Hidden: the background only.
  auto timeline = std::make_unique<ZOR_RandomTimeLine>();
  timeline->state = kStateHidden;
  text->timing.value = ZOR_SmartTiming::kRandom;
  text->timing.SetTimeline(std::move(timeline));
  effect_->techniques.clear();
  text->Render(renderer_);
  EXPECT_EQ(effect_->techniques, (std::vector<std::string>{"Background"}));
}

TEST_F(TextDrawTest, PictureTextShadowShiftFollowsItsDirection) {
  const struct {
    uint32_t degrees;
    Vec4 shift;
  } cases[] = {{0, {3.0f / 256, 0, 0, 0}}, {90, {0, -3.0f / 64, 0, 0}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.degrees);
    auto text = PictureText();
    text->shadow.enabled.value = 1;
    text->shadow.distance.value = 3;
    text->shadowDirection.SetValue(c.degrees);
    effect_->vectors.clear();
    text->Render(renderer_);
    const Vec4 shift = Last(*effect_, "Shift", 1);  // the shadow's, before the letters'
    EXPECT_NEAR(shift.x, c.shift.x, 1e-6f);
    EXPECT_NEAR(shift.y, c.shift.y, 1e-6f);
    EXPECT_EQ(Last(*effect_, "Shift"), Vec4{}) << "the letters stay in place";
  }
}

TEST_F(TextDrawTest, PictureTextMissingPicturesSkipTheirPasses) {
  const struct {
    size_t pictures;
    std::vector<std::string> techniques;
  } cases[] = {{0, {}}, {1, {"MainColorFill"}}, {2, {"MainColorFill"}}, {3, {"Background", "MainColorFill"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pictures);
    auto text = PictureText(c.pictures);
    effect_->techniques.clear();
    text->Render(renderer_);
    EXPECT_EQ(effect_->techniques, c.techniques);
  }
  // A text picture that did not load leaves out its own passes, not the
  // background, which lies over the placement as the background picture's.
  {
    auto failed = PictureText();
    document_.GetImageTextures({u"text.png", 1}, 1) = FrameTextureSet{};
    failed->CreateDeviceObjects(&document_);
    failed->effect = effect_;
    effect_->techniques.clear();
    const size_t before = Device().Draws().size();
    failed->Render(renderer_);
    EXPECT_EQ(effect_->techniques, (std::vector<std::string>{"Background"}));
    EXPECT_EQ(Device().Draws().size(), before + 1);
    const auto& corner = failed->layout.background[3];  // bottom right: (U2, V2)
    EXPECT_EQ(corner.x, 110.0f);
    EXPECT_EQ(corner.y, 40.0f);
    EXPECT_EQ(corner.u, 200.0f / 256);
    EXPECT_EQ(corner.v, 40.0f / 64);
  }
  // A fill switched on without a fill picture leaves the letters out.
  auto text = PictureText();
  text->fillSwitch.value = 1;
  const size_t before = Device().Draws().size();
  text->Render(renderer_);
  EXPECT_EQ(Device().Draws().size(), before + 1) << "the background only";
}

TEST_F(TextDrawTest, PictureTextFillScaleZeroDrawsThePatternAtItsSize) {
  for (uint32_t percent : {0u, 50u}) {
    SCOPED_TRACE(percent);
    auto text = PictureText();
    text->fillSwitch.value = 1;
    text->fillScale.SetValue(percent);
    text->fill.textures = {Picture()};
    text->fill.width = 32;
    text->fill.height = 16;
    effect_->arrays.clear();
    effect_->techniques.clear();
    text->Render(renderer_);
    EXPECT_EQ(effect_->techniques.back(), "MainTexFill");
    ASSERT_EQ(effect_->arrays.size(), 1u);
    const float k = percent == 0 ? 1.0f : 2.0f;
    EXPECT_EQ(effect_->arrays[0].second, (std::vector<float>{k / 32, k / 16}));
  }
}

// The passes' programs differ by the textures set. A slide makes ahead each
// pass's program with every texture set; texts sharing the effect, the first
// with its fill pattern but not filled, the second filled, draw their first
// frame through those very programs and make none of their own. A text
// without a fill pattern draws its first frame as the frames after it.
TEST_F(TextDrawTest, PictureTextsDrawTheirFirstFrameThroughTheProgramsMadeAhead) {
  auto* device = new PreLoadingDevice(800, 600);
  device_.reset(device);
  CurrentDeviceRecord().device = device;
  auto shared = std::make_shared<Effect>(*device, PictureTextEffect());
  while (shared->PrepareProgram()) ASSERT_LE(device->made.size(), 4u);
  ASSERT_EQ(device->made.size(), 4u) << "Background, Shadow and the two fills";

  auto unfilled = PictureText(), filled = PictureText(), bare = PictureText();
  filled->fillSwitch.value = 1;
  for (ZOR_2DTex* text : {unfilled.get(), filled.get(), bare.get()}) {
    if (text != bare.get()) {
      text->fill.textures = {Picture()};
      text->fill.width = 32;
      text->fill.height = 16;
    }
    text->effect = std::make_shared<DeviceEffect>(shared);
    text->shadow.enabled.value = 1;
  }
  for (int frame = 0; frame < 2; ++frame)
    for (ZOR_2DTex* text : {unfilled.get(), filled.get(), bare.get()}) text->Render(renderer_);
  // A draw keeps a copy of its program: programs are told apart by their source.
  std::set<std::string> sources;
  for (const gfx::ShaderProgram* program : device->made) sources.insert(program->FragmentMain());
  const std::vector<RecordedDraw>& draws = Device().Draws();
  ASSERT_EQ(draws.size(), 18u) << "two frames of three texts of three passes";
  for (size_t i = 0; i < 9; ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(draws[i].state.shader && draws[i + 9].state.shader);
    if (i < 6) {
      EXPECT_TRUE(sources.count(draws[i].state.shader->FragmentMain())) << "made ahead";
    }
    EXPECT_EQ(draws[i].state.shader->FragmentMain(), draws[i + 9].state.shader->FragmentMain())
        << "the first frame draws as the second";
  }
}

// ---- 3D text ----

class Text3DDraw : public TextDrawTest {
 protected:
  // A 3D text of `letters` letters with its mesh read from a stored record.
  std::unique_ptr<ZOR_3DTex> Text(uint32_t letters) {
    ByteFixture f;
    Text3DBody(f, 2, GlyphMeshRecord(letters));
    TextLevel(f);
    return ReadAs<ZOR_3DTex>(f);
  }
};

TEST_F(Text3DDraw, StatesLightAndOneSubsetPerLetterWithItsMatrix) {
  auto text = Text(3);
  ASSERT_TRUE(text);
  text->lightElevation.value = 60;
  text->lightAzimuth.value = 90;
  text->ambient.value = 0x40;
  text->Restart();
  text->Update(0.5f);
  text->Render(renderer_);

  ASSERT_EQ(Device().Clears().size(), 1u);
  EXPECT_EQ(Device().Clears()[0].flags, uint32_t(gfx::D3DCLEAR_ZBUFFER));
  EXPECT_EQ(Device().Clears()[0].z, 1000.0f) << "asked for as stored; the device keeps depths within 0..1";

  const std::vector<RecordedDraw>& draws = Device().Draws();
  ASSERT_EQ(draws.size(), 3u);
  for (size_t i = 0; i < draws.size(); ++i) {
    SCOPED_TRACE(i);
    const gfx::DeviceState& s = draws[i].state;
    EXPECT_EQ(draws[i].call.primitive_count, 1u);
    EXPECT_EQ(draws[i].call.first_index, 3 * i) << "subset i + 1 is face i";
    EXPECT_EQ(s.world, context_.WorldOf(text->letterMatrices[i] * text->finalText));
    EXPECT_EQ(s.render[gfx::D3DRS_LIGHTING], 1u);
    EXPECT_EQ(s.render[gfx::D3DRS_ZENABLE], uint32_t(gfx::D3DZB_TRUE));
    EXPECT_EQ(s.render[gfx::D3DRS_CULLMODE], uint32_t(gfx::D3DCULL_CW));
    EXPECT_EQ(s.render[gfx::D3DRS_AMBIENT], 0x40404040u);
    EXPECT_EQ(s.stage[0][gfx::D3DTSS_COLOROP], uint32_t(gfx::D3DTOP_MODULATE));
    EXPECT_TRUE(s.light_enabled);
    EXPECT_NEAR(s.light.Direction.x, 0.5f, 1e-5f);
    EXPECT_NEAR(s.light.Direction.z, 0.8660254f, 1e-5f);
    EXPECT_FLOAT_EQ(s.material.Diffuse.r, float(0xF0) / 255) << "the text colour, red in the low byte";
    EXPECT_FLOAT_EQ(s.material.Diffuse.a, 1.0f);
    EXPECT_EQ(s.textures[0], nullptr);
  }
  EXPECT_EQ(Device().GetRenderState(gfx::D3DRS_LIGHTING), 0u);
  EXPECT_EQ(Device().GetRenderState(gfx::D3DRS_CULLMODE), uint32_t(gfx::D3DCULL_NONE));
  EXPECT_EQ(Device().GetRenderState(gfx::D3DRS_ZENABLE), uint32_t(gfx::D3DZB_FALSE));
}

// The mesh's device copy is made ahead, drawing nothing: the first Render
// draws from that copy, makes none of its own, and draws what a text not
// made ahead draws.
TEST_F(Text3DDraw, PrepareAheadMakesTheMeshTheFirstRenderDrawsFrom) {
  auto prepared = Text(3), plain = Text(3);
  ASSERT_TRUE(prepared && plain);
  prepared->PrepareAhead();
  ASSERT_TRUE(prepared->mesh->uploaded);
  EXPECT_EQ(prepared->mesh->uploadedTo, &Device());
  EXPECT_TRUE(Device().Draws().empty());
  const std::shared_ptr<const DeviceMesh> made = prepared->mesh->uploaded;
  for (ZOR_3DTex* text : {prepared.get(), plain.get()}) {
    text->Restart();
    text->Update(0.5f);
    text->Render(renderer_);
  }
  EXPECT_EQ(prepared->mesh->uploaded, made) << "not made again";
  const std::vector<RecordedDraw>& draws = Device().Draws();
  ASSERT_EQ(draws.size(), 6u) << "three letters each";
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(draws[i].call.index_buffer, made->indices.get());
    EXPECT_EQ(draws[i].call.first_index, draws[i + 3].call.first_index);
    EXPECT_EQ(draws[i].call.primitive_count, draws[i + 3].call.primitive_count);
    EXPECT_EQ(draws[i].vertices, draws[i + 3].vertices);
    EXPECT_EQ(draws[i].indices, draws[i + 3].indices);
    EXPECT_EQ(draws[i].state.world, draws[i + 3].state.world);
  }
}

TEST_F(Text3DDraw, WithoutAMeshOnlyTheStatesAreSet) {
  ZOR_3DTex text;
  text.letterBounds.assign(2, LetterBounds{});
  text.Update(0);
  text.Render(renderer_);
  EXPECT_TRUE(Device().Draws().empty());
  EXPECT_EQ(Device().GetRenderState(gfx::D3DRS_ZENABLE), uint32_t(gfx::D3DZB_FALSE));
}

// ---- animated font ----

class AnimatedFontDraw : public TextDrawTest {
 protected:
  // A font with `points` emission points 40 pixels apart and `sets` glyph
  // pictures of 16 x 24 pixels, carried by the document.
  std::unique_ptr<TQ_ParticlesObj> Font(size_t points, size_t sets, uint32_t scalePercent = 100) {
    TQ_AnimatedFont font;
    font.position.value = {100, 50, 0};
    font.scale.SetValue(scalePercent);
    for (size_t i = 0; i < points; ++i) font.emissionPoints.Append({100 + 40 * float(i), 50, 0});
    for (size_t i = 0; i < sets; ++i) {
      const LinkKey key{u"common_res.dll", int64_t(600 + i)};
      TextureList& list = document_.GetModuleImageTextures(key);
      list.textures = {Picture(), Picture()};
      list.delays = {0.1f, 0.1f};
      list.width = 16;
      list.height = 24;
      glyphs_.push_back(list.textures[0]);
      font.glyphLinks.push_back(std::make_unique<TQ_ImageFileLink>(key));
    }
    return std::unique_ptr<TQ_ParticlesObj>(static_cast<TQ_ParticlesObj*>(font.CreateRenderObject().release()));
  }
  std::vector<TextureRef> glyphs_;
};

TEST_F(AnimatedFontDraw, DrawsOneQuadPerGlyphThatHasBothAPointAndAPicture) {
  const struct {
    size_t points, sets, draws;
  } cases[] = {{3, 2, 2}, {2, 3, 2}, {0, 2, 0}, {2, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.points << " points, " << c.sets << " pictures");
    Device().ClearLog();
    glyphs_.clear();
    auto object = Font(c.points, c.sets);
    object->Update(0);
    object->Draw(renderer_);
    const std::vector<RecordedDraw>& draws = Device().Draws();
    ASSERT_EQ(draws.size(), c.draws);
    for (size_t i = 0; i < draws.size(); ++i) EXPECT_EQ(draws[i].state.textures[0], glyphs_[i]) << i;
  }
}

// A glyph is its picture's size with its top-left corner on its point,
// opaque white; its frame moves on once the font's clock has run strictly
// more than the frame's delay since the frame began, and the next frame
// begins then (delays 0.25 and 0.125 s, frames of 0.125 s: 0, 0, 0, 1, 1, 0).
TEST_F(AnimatedFontDraw, GlyphQuadsAtTheirPointsAndFramesByTheirDelays) {
  auto object = Font(2, 2);
  auto& font = static_cast<TQ_AnimatedFont&>(object->Generator());
  font.frameSpeed.SetValue(100);
  ASSERT_EQ(font.frameSpeed.result, 1.0f);
  const SpriteVertex* v = reinterpret_cast<const SpriteVertex*>(object->RowBuffer(0).vertices.buffer->Bytes().data());
  for (int g = 0; g < 2; ++g) {
    const float x = 100 + 40.0f * float(g), y = 50;
    const float want[4][4] = {{x, y + 24, 0, 1}, {x, y, 0, 0}, {x + 16, y + 24, 1, 1}, {x + 16, y, 1, 0}};
    for (int k = 0; k < 4; ++k) {
      const SpriteVertex& q = v[4 * g + k];
      EXPECT_EQ(q.x, want[k][0]) << g << " " << k;
      EXPECT_EQ(q.y, want[k][1]) << g << " " << k;
      EXPECT_EQ(q.u, want[k][2]) << g << " " << k;
      EXPECT_EQ(q.v, want[k][3]) << g << " " << k;
      EXPECT_EQ(q.colour, 0xFFFFFFFFu) << g << " " << k;
    }
  }
  const std::vector<TextureRef>& frames = document_.GetModuleImageTextures({u"common_res.dll", 600}).textures;
  for (TextureList& set : font.glyphSets) set.delays = {0.25f, 0.125f};
  const uint32_t shown[] = {0, 0, 0, 1, 1, 0};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    object->Update(0.125f * float(i));
    Device().ClearLog();
    object->Draw(renderer_);
    ASSERT_EQ(Device().Draws().size(), 2u);
    EXPECT_EQ(Device().Draws()[0].state.textures[0], frames[shown[i]]);
  }
}

TEST_F(AnimatedFontDraw, ScaleAboutThePositionAndARebuildReplacesTheGlyphs) {
  auto full = Font(2, 2, 100);
  auto& font = static_cast<TQ_AnimatedFont&>(full->Generator());
  EXPECT_EQ(full->RowBuffer(0).node.world, MatrixIdentity()) << "100 %: the pictures at their own size";
  EXPECT_EQ(font.screenRect.corners[3].value, (Vec3{156, 74, 0}));
  font.BuildGeometry(*full);
  EXPECT_EQ(font.glyphSets.size(), 2u);

  auto none = Font(2, 2, 0);
  auto& collapsed = static_cast<TQ_AnimatedFont&>(none->Generator());
  for (const auto& corner : collapsed.screenRect.corners) EXPECT_EQ(corner.value, (Vec3{100, 50, 0}));
}

}  // namespace
}  // namespace zor::test
