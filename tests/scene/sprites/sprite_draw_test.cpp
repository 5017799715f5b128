// What sprite fields hand the device, on the recording device: quads with
// their flips and atlas frames, batches of any size, and the effect draws of
// the glow and the explosion.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "player/document/doc_res_manager.h"
#include "player/document/resource_cache.h"
#include "player/render/slide_renderer.h"
#include "scene/sprites/discharge_bolt.h"
#include "scene/sprites/explosion.h"
#include "scene/sprites/sparkles.h"
#include "scene/sprites/sprite_array_obj.h"
#include "tests/player/render_fixture.h"
#include "tests/scene/sprites/sprite_fixture.h"
#include "tests/support/picture_fixtures.h"

namespace zor {
namespace {

using gfx::RecordedDraw;

class SpriteDraw : public test::RecordingRenderTest {
 protected:
  void SetUp() override {
    RecordingRenderTest::SetUp();
    document_.ViewSettings().pictureWidth = 400;
    document_.ViewSettings().pictureHeight = 300;
    document_.MakeCurrent();
    renderer_.screenQuad.CreateBuffer();
    const std::vector<uint8_t> png =
        test::EncodePicture(test::PictureFile::Png, 4, 4, std::vector<uint32_t>(16, 0xFFFFFFFF), true);
    document_.GetTextures(kSpark).textures = {ResourceCache::LoadTextureMemory(png).texture};
  }
  // A field of `count` sprites of 20 pixels with a picture, in a render object.
  std::unique_ptr<TQ_SpriteArrayObj> Field(uint32_t count, const std::function<void(TQ_SparkleConstructor&)>& set = {}) {
    TQ_SparkleConstructor field;
    field.count.value = count;
    field.size.value = 20;
    field.image.SetKey(kSpark);
    if (set) set(field);
    return std::make_unique<TQ_SpriteArrayObj>(field.Clone());
  }
  // The texture coordinates of a field's first quad, vertex by vertex.
  static std::vector<float> FirstQuadUv(ParticleGeomArray& geometry) {
    std::vector<float> uv;
    for (int k = 0; k < 4; ++k) uv.insert(uv.end(), {geometry.Vertices()[k].u, geometry.Vertices()[k].v});
    return uv;
  }

  static inline const LinkKey kSpark{u"spark.png", 1};
  TQ_DocResManager document_;
  TQ_2D_Light renderer_;
  test::RandScope rand_{1};
};

// Vertices run bottom left, top left, bottom right, top right; flips swap
// the picture's edges.
TEST_F(SpriteDraw, QuadsFollowTheFlips) {
  const struct {
    int32_t flipV, flipH;
    std::vector<float> uv;
  } cases[] = {{0, 0, {0, 1, 0, 0, 1, 1, 1, 0}},
               {1, 0, {0, 0, 0, 1, 1, 0, 1, 1}},
               {0, 1, {1, 1, 1, 0, 0, 1, 0, 0}},
               {1, 1, {1, 0, 1, 1, 0, 0, 0, 1}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flipV * 2 + c.flipH);
    auto object = Field(1, [&](TQ_SparkleConstructor& f) {
      f.flipVertical.value = c.flipV;
      f.flipHorizontal.value = c.flipH;
    });
    object->Update(0.0f);
    EXPECT_EQ(FirstQuadUv(object->Geometry()), c.uv);
    const SpriteRecord& s = object->Geometry().Sprites()[0];
    const SpriteVertex& bottomRight = object->Geometry().Vertices()[2];
    EXPECT_FLOAT_EQ(bottomRight.x, s.position.x + s.halfWidth);
    EXPECT_FLOAT_EQ(bottomRight.y, s.position.y + s.halfHeight);
  }
}

// Corners are the position plus and minus the half sizes along the sprite's
// axes, in the vertex order above, each vertex carrying the sprite's colour:
// turned and slanted axes, a mirrored width, depth, and a width that is not a
// number (its corners are lost, the colour is not).
TEST_F(SpriteDraw, QuadCornersFollowTheAxesAndKeepTheColour) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    Vec3 position;
    float halfWidth, halfHeight;
    Vec3 axisA, axisB;
    uint32_t colour;
    Vec3 corners[4];
  } cases[] = {
      {{100, 50, 2}, 10, 5, {0, 1, 0}, {-1, 0, 0}, 0x80FF0000, {{95, 40, 2}, {105, 40, 2}, {95, 60, 2}, {105, 60, 2}}},
      {{20, 30, -1}, -10, 5, {1, 0, 0}, {0, 1, 0}, 0xFFFFFFFF, {{30, 35, -1}, {30, 25, -1}, {10, 35, -1}, {10, 25, -1}}},
      {{1, 2, 3}, 4, 8, {0.5f, 0, 0.5f}, {0, 0.25f, 1}, 0x01020304, {{-1, 4, 9}, {-1, 0, -7}, {3, 4, 13}, {3, 0, -3}}},
      {{1, 2, 3}, nan, 8, {1, 0, 0}, {0, 1, 0}, 0xFF00FF00, {{nan, nan, nan}, {nan, nan, nan}, {nan, nan, nan}, {nan, nan, nan}}},
  };
  auto object = Field(uint32_t(std::size(cases)));
  object->Update(0.0f);
  ParticleGeomArray& geometry = object->Geometry();
  for (size_t i = 0; i < std::size(cases); ++i) {
    SpriteRecord& s = geometry.Sprites()[i];
    s.position = cases[i].position;
    s.halfWidth = cases[i].halfWidth;
    s.halfHeight = cases[i].halfHeight;
    s.axisA = cases[i].axisA;
    s.axisB = cases[i].axisB;
    s.colour = cases[i].colour;
  }
  geometry.FillVertices();
  for (size_t i = 0; i < std::size(cases); ++i) {
    for (size_t k = 0; k < 4; ++k) {
      SCOPED_TRACE(testing::Message() << "sprite " << i << " corner " << k);
      const SpriteVertex& v = geometry.Vertices()[4 * i + k];
      const Vec3& corner = cases[i].corners[k];
      const auto same = [](float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); };
      EXPECT_TRUE(same(v.x, corner.x) && same(v.y, corner.y) && same(v.z, corner.z))
          << v.x << ", " << v.y << ", " << v.z;
      EXPECT_EQ(v.colour, cases[i].colour);
    }
  }
}

// All sprites of a field show one atlas frame, which moves on at the atlas
// rate of the view clock; a horizontal flip runs it backwards.
TEST_F(SpriteDraw, AtlasFramesOfTheStrip) {
  auto object = Field(2, [](TQ_SparkleConstructor& f) {
    f.atlasOn = 1;
    f.atlasFrameCount = 4;
    f.atlasFrameRate = 10.0f;
    f.flipHorizontal.value = 1;
  });
  object->Update(0.0f);
  for (float t : {0.15f, 0.3f}) object->Update(t);  // frames 1 and 2
  const std::vector<float> uv = FirstQuadUv(object->Geometry());
  EXPECT_EQ(uv[0], 0.75f);
  EXPECT_EQ(uv[4], 0.5f);
  EXPECT_EQ(object->Geometry().Vertices()[4].u, 0.75f);  // the second sprite too
  // A sprite's aspect is the strip's frame: 4 frames of a square picture.
  EXPECT_EQ(object->Geometry().Sprites()[0].aspect, 4.0f);
}

// Image mode 2: a multi-frame picture of the document uses only the part of
// its texture the picture fills.
TEST_F(SpriteDraw, StoredFramesUseTheirPartOfTheTexture) {
  const LinkKey key{u"frames.png", 9};
  ImageFrame frame;
  const std::vector<uint8_t> png =
      test::EncodePicture(test::PictureFile::Png, 3, 2, std::vector<uint32_t>(6, 0xFFFFFFFF), true);
  frame.data.Allocate(uint32_t(png.size()));
  std::memcpy(frame.data.Data(), png.data(), png.size());
  document_.GetFrameList(key).push_back(frame);
  auto object = Field(1, [&](TQ_SparkleConstructor& f) {
    f.imageMode = TQ_BaseSpriteProp::kStoredFrames;
    f.image.SetKey(key);
    f.flipVertical.value = 1;
  });
  object->Update(0.0f);
  EXPECT_EQ(FirstQuadUv(object->Geometry()), (std::vector<float>{0, 0, 0, 1, 0.75f, 0, 0.75f, 1}));
}

// A field's picture frames move on once the sprite clock (one second a second,
// at most 0.2 s a frame) has run at least the current frame's delay since
// the last change, one frame per update at most, the next frame starting at
// the change: with delays 0.1, 0.2, 0.1 and frames of 0.125 s the frames run
// 0, 1, 1, 2, 0, 1, 1, 2 (a change timed from the delay's end would show
// frame 2 at 0.75 s).
TEST_F(SpriteDraw, PictureFramesStepByTheirDelaysFromEachChange) {
  TextureList& frames = document_.GetTextures(kSpark);
  frames.textures.resize(3, frames.textures[0]);
  const struct {
    std::vector<float> delays, times;
    std::vector<uint32_t> shown;
  } cases[] = {
      {{0.1f, 0.2f, 0.1f}, {0, 0.125f, 0.25f, 0.375f, 0.5f, 0.625f, 0.75f, 0.875f}, {0, 1, 1, 2, 0, 1, 1, 2}},
      {{0.05f, 0.05f, 0.05f}, {0, 1.0f, 2.0f, 2.1f}, {0, 1, 2, 0}},  // long frames: one change each
      {{}, {0, 0.5f, 1.0f}, {0, 0, 0}},                              // no delays: no change
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.delays.size());
    frames.delays = c.delays;
    auto object = Field(2);
    for (size_t i = 0; i < c.times.size(); ++i) {
      object->Update(c.times[i]);
      EXPECT_EQ(object->CurrentFrame(), c.shown[i]) << "at " << c.times[i];
    }
  }
}

// With refill on frame change only, the quads are written in the frames in
// which the picture changed frame and in no other; without it, in every frame.
TEST_F(SpriteDraw, RefillOnFrameChangeOnlyWritesTheQuadsWhenTheFrameMoves) {
  TextureList& frames = document_.GetTextures(kSpark);
  frames.textures.resize(2, frames.textures[0]);
  frames.delays = {0.1f, 0.1f};
  for (int32_t onChangeOnly : {0, 1}) {
    SCOPED_TRACE(onChangeOnly);
    auto object = Field(2, [&](TQ_SparkleConstructor& f) { f.refillOnFrameChange.value = onChangeOnly; });
    const struct {
      float t;
      bool changes;
    } frames_[] = {{0, false}, {0.05f, false}, {0.15f, true}, {0.2f, false}, {0.3f, true}};
    for (const auto& f : frames_) {
      SCOPED_TRACE(f.t);
      object->Geometry().Vertices()[0].x = -999.0f;  // a mark the writer overwrites
      object->Update(f.t);
      const bool written = object->Geometry().Vertices()[0].x != -999.0f;
      EXPECT_EQ(written, onChangeOnly == 0 || f.changes);
    }
  }
}

// However many sprites, every one is drawn, and no draw addresses more
// vertices than 16-bit indices reach.
TEST_F(SpriteDraw, TwentyThousandSpritesAllDrawnInDrawsOf16BitIndices) {
  auto object = Field(20000);
  object->Update(0.0f);
  object->Draw(renderer_);
  uint32_t triangles = 0;
  for (const RecordedDraw& d : Device().Draws()) {
    EXPECT_LE(d.call.vertex_count, 65536u);
    triangles += d.call.primitive_count;
  }
  EXPECT_EQ(triangles, 40000u);
  EXPECT_GE(Device().Draws().size(), 2u);
}

// The first pass blends over the scene, or adds when the blend mode is 1
// and there is no second picture.
TEST_F(SpriteDraw, BlendModesOfTheBatch) {
  for (int32_t mode : {0, 1}) {
    Device().ClearLog();
    auto object = Field(3, [&](TQ_SparkleConstructor& f) { f.blendMode.value = mode; });
    object->Update(0.0f);
    object->Draw(renderer_);
    ASSERT_EQ(Device().Draws().size(), 1u);
    EXPECT_EQ(Device().Draws()[0].state.render[gfx::D3DRS_DESTBLEND],
              mode == 1 ? gfx::D3DBLEND_ONE : gfx::D3DBLEND_INVSRCALPHA);
    EXPECT_EQ(Device().Draws()[0].call.primitive_count, 6u);
  }
}

// A field whose picture did not load draws nothing at all: neither bare
// quads in the vertex colour nor the second picture over them.
TEST_F(SpriteDraw, FieldWithoutItsPictureDrawsNothing) {
  const TextureRef overlay = document_.GetTextures(kSpark).Current();
  for (int32_t mode : {0, 1}) {
    auto object = Field(3, [&](TQ_SparkleConstructor& f) {
      f.blendMode.value = mode;
      f.image.SetKey({u"missing.png", 2});
      f.secondImage.SetKey(kSpark);
    });
    object->Update(0.0f);
    object->Draw(renderer_);
    EXPECT_TRUE(Device().Draws().empty()) << mode;
  }
  ASSERT_TRUE(overlay);
}

class GlowDraw : public SpriteDraw {
 protected:
  std::unique_ptr<TQ_GlowingObj> Bolt() {
    TQ_DischargeFXConstructor bolt;
    bolt.start.value = {10.0f, 10.0f, 0.0f};
    bolt.end.value = {200.0f, 100.0f, 0.0f};
    bolt.count.value = 4;
    bolt.glowColour.value = 0x00336699;
    bolt.glowStrength.SetValue(80);
    std::unique_ptr<TQ_GlowEffectCtrl> clone(static_cast<TQ_GlowEffectCtrl*>(bolt.Clone().release()));
    auto object = std::make_unique<TQ_GlowingObj>(std::move(clone));
    object->Field().UseEffect(effect_);
    return object;
  }
  std::shared_ptr<test::RecordingEffect> effect_ = std::make_shared<test::RecordingEffect>();
};

// The sprites into the canvas with the brightest value kept, the canvas over
// the picture drawn so far in the glow colour, then the sprites again.
TEST_F(GlowDraw, GlowSequence) {
  auto object = Bolt();
  object->Field().Timeline()->value = 0.5f;
  object->Update(0.0f);
  object->Update(0.1f);
  renderer_.currentTarget = MakeRenderTarget(8, 8);
  Device().ClearLog();
  object->Draw(renderer_);
  EXPECT_EQ(effect_->techniques, (std::vector<std::string>{"Blend_Max", "Blend_Screen", "Common"}));
  ASSERT_EQ(effect_->arrays.size(), 1u);
  EXPECT_EQ(effect_->arrays[0].first, "BlendColor");
  const std::vector<float>& blend = effect_->arrays[0].second;
  EXPECT_FLOAT_EQ(blend[0], 0x99 / 255.0f);
  EXPECT_FLOAT_EQ(blend[2], 0x33 / 255.0f);
  EXPECT_FLOAT_EQ(blend[3], 0.4f);
  ASSERT_EQ(effect_->textures.size(), 4u);
  EXPECT_EQ(effect_->textures[0], object->Field().glowTexture);
  EXPECT_EQ(effect_->textures[1], renderer_.currentTarget);
  EXPECT_NE(effect_->textures[2], nullptr);  // the canvas
  ASSERT_EQ(Device().Clears().size(), 1u);
  EXPECT_EQ(Device().Clears()[0].color, 0u);
  // Sprites, screen quad, sprites; the canvas draw went into another target.
  ASSERT_EQ(Device().Draws().size(), 3u);
  EXPECT_EQ(Device().Draws()[0].call.primitive_count, 8u);
  EXPECT_EQ(Device().Draws()[1].call.primitive_count, 2u);
  EXPECT_EQ(Device().Draws()[2].call.primitive_count, 8u);

  object->Field().blendMode.value = 0;
  object->Draw(renderer_);
  EXPECT_EQ(effect_->techniques[4], "Blend_Normal");
}

// A glowing object asks for its own pass while active and able to draw;
// without an effect it could not lay the picture back and asks for none.
TEST_F(GlowDraw, PassesAskedFor) {
  auto object = Bolt();
  EXPECT_EQ(object->NeedsPass(), 1);
  object->SetActive(false);
  EXPECT_EQ(object->NeedsPass(), 0);
  object->SetActive(true);
  object->Field().UseEffect(nullptr);
  EXPECT_EQ(object->NeedsPass(), 0);
  Device().ClearLog();
  object->Draw(renderer_);
  EXPECT_TRUE(Device().Draws().empty());
}

// The bolt's picture is the module's 95 for any non-zero choice, else 98; a
// newly placed bolt runs from (100, 100) to 100 pixels inside the view's
// bottom right, a bolt read from a project keeps its ends.
TEST_F(SpriteDraw, DischargePictureAndPlacement) {
  const struct {
    int32_t choice;
    bool keep;
    uint32_t picture;
  } cases[] = {{1, false, 95}, {0, false, 98}, {-3, true, 95}, {0, true, 98}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.choice << (c.keep ? " kept" : " new"));
    TQ_DischargeFXConstructor bolt;
    bolt.pictureChoice.value = c.choice;
    bolt.keepGuid = c.keep;
    bolt.start.value = {1, 2, 0};
    bolt.end.value = {3, 4, 0};
    bolt.LoadEffect();
    EXPECT_EQ(bolt.image.Key(), (LinkKey{u"common_res.dll", c.picture}));
    const Vec3 start = c.keep ? Vec3{1, 2, 0} : Vec3{100, 100, 0};
    const Vec3 end = c.keep ? Vec3{3, 4, 0}
                            : Vec3{float(bolt.viewRect.right.value) - 100, float(bolt.viewRect.bottom.value) - 100, 0};
    EXPECT_EQ(bolt.start.value, start);
    EXPECT_EQ(bolt.end.value, end);
    EXPECT_TRUE(bolt.keepGuid);
  }
}

TEST_F(SpriteDraw, ExplosionParameters) {
  TQ_ExplosionConstructor burst;
  burst.direction.SetValue(90);
  burst.colour.value = 0x000080FF;
  burst.secondColour.value = 0x00000040;
  std::unique_ptr<TQ_StatBaseFXCtrl> clone(static_cast<TQ_StatBaseFXCtrl*>(burst.Clone().release()));
  TQ_FXObj object(std::move(clone));
  auto effect = std::make_shared<test::RecordingEffect>();
  auto& field = static_cast<TQ_ExplosionConstructor&>(object.Field());
  field.UseEffect(effect);
  ZOR_Timing& timeline = *field.Timeline();
  timeline.state = kStateAppearing;
  timeline.value = 0.25f;
  for (float t : {0.0f, 0.2f, 0.4f}) object.Update(t);  // view clock at speed 100: 0.8 s
  Device().ClearLog();
  object.Draw(renderer_);
  EXPECT_EQ(effect->techniques, (std::vector<std::string>{"Main"}));
  auto array = [&](const std::string& name) {
    for (const auto& [n, values] : effect->arrays)
      if (n == name) return values;
    return std::vector<float>{};
  };
  const float e = field.burstSpeed.totalTime;
  EXPECT_GT(e, 0.0f);
  EXPECT_EQ(array("color1"), (std::vector<float>{1.0f, 128 / 255.0f, 0.0f}));
  EXPECT_EQ(array("color2"), (std::vector<float>{64 / 255.0f, 0.0f, 0.0f}));
  const std::vector<float> shift = array("noise_shift");
  ASSERT_EQ(shift.size(), 4u);
  EXPECT_NEAR(shift[1], field.currentShift.y - e, 1e-6f);  // scrolled along (0, 1) backwards
  EXPECT_NEAR(shift[0], field.currentShift.x, 1e-6f);
  EXPECT_EQ(array("noise_params"),
            (std::vector<float>{field.noiseParam1.result, field.noiseParam2.result, field.noiseParam3.result}));
  EXPECT_FLOAT_EQ(field.noiseParam1.result, 0.79f);
  const std::vector<float> time = array("time");
  EXPECT_NEAR(time[0], 0.8f, 1e-5f);
  EXPECT_NEAR(time[0] + time[1], 1.0f, 1e-6f);
  EXPECT_EQ(array("phase_3rd"), (std::vector<float>{0.0f, 1.0f}));
  ASSERT_EQ(effect->floats.size(), 1u);
  EXPECT_EQ(effect->floats[0], (std::pair<std::string, float>{"phase_1st", 1.5f}));
  ASSERT_EQ(Device().Draws().size(), 1u);
  EXPECT_EQ(Device().Draws()[0].call.primitive_count, 2u);
  timeline.state = kStateDisappearing;
  timeline.value = 0.25f;
  object.Draw(renderer_);
  EXPECT_EQ(array("phase_3rd"), (std::vector<float>{0.0f, 1.0f}));  // the first set
  EXPECT_EQ(effect->arrays.back(), (std::pair<std::string, std::vector<float>>{"phase_3rd", {0.75f, 0.25f}}));
}

}  // namespace
}  // namespace zor
