// What generators hand the device: the quads they write, and the order of
// techniques, textures, clears and draws they draw with, on the recording
// device.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "core/random.h"
#include "player/document/doc_res_manager.h"
#include "player/render/slide_renderer.h"
#include "scene/generators/bling.h"
#include "scene/generators/falling_stars.h"
#include "scene/generators/firework.h"
#include "scene/generators/lightning.h"
#include "scene/generators/path_animation.h"
#include "scene/generators/radial_rays.h"
#include "scene/generators/static_animation.h"
#include "scene/generators/twinkling_stars.h"
#include "tests/player/render_fixture.h"
#include "tests/scene/generators/generator_fixtures.h"

namespace zor::test {
namespace {

class GeneratorDraw : public RecordingRenderTest {
 protected:
  void SetUp() override {
    RecordingRenderTest::SetUp();
    document_.MakeCurrent();
    renderer_.screenQuad.CreateBuffer();
  }
  void TearDown() override {
    SetCurrentDocument(nullptr);
    RecordingRenderTest::TearDown();
  }
  TextureRef Picture(uint32_t size = 8) {
    return Device().CreateTexture(size, size, 1, 0, gfx::D3DFMT_A8R8G8B8, gfx::D3DPOOL_MANAGED);
  }
  // A texture set of one picture of w x h.
  TextureList Set(uint32_t w = 8, uint32_t h = 8) {
    TextureList set;
    set.textures = {Picture()};
    set.width = w;
    set.height = h;
    return set;
  }
  // The vertices a row holds.
  static std::vector<SpriteVertex> Row(TQ_ParticlesObj& object, uint32_t row) {
    const auto& bytes = object.RowBuffer(row).vertices.buffer->Bytes();
    std::vector<SpriteVertex> v(bytes.size() / sizeof(SpriteVertex));
    std::memcpy(v.data(), bytes.data(), v.size() * sizeof(SpriteVertex));
    return v;
  }

  TQ_DocResManager document_;
  TQ_2D_Light renderer_;
};

TEST_F(GeneratorDraw, ColoursPackAsBytes) {
  const struct {
    float x;
    uint8_t byte;
  } bytes[] = {{1.0f, 255}, {2.0f, 255}, {0.0f, 0}, {-1.0f, 0}, {NAN, 0}, {0.5f, 128}, {127.6f / 255.0f, 128}};
  for (const auto& c : bytes) EXPECT_EQ(UnitToByte(c.x), c.byte) << c.x;
  TransparentColorParam colour;
  colour.colour.value = 0x00102080;  // red 0x80, green 0x20, blue 0x10
  EXPECT_EQ(PackColour(colour, 0.5f), 0x80802010u);
}

TEST_F(GeneratorDraw, ASingleRectangleWithBothMirrorsIsTurnedHalfWay) {
  TQ_StaticAnimation animation;
  const Vec3 corners[4] = {{10, 20, 0}, {10, 120, 0}, {210, 20, 0}, {210, 120, 0}};
  for (int i = 0; i < 4; ++i) animation.rectangle.corners[i].value = corners[i];
  animation.colour1.colour.value = 0x00FF0000;  // blue
  animation.colour1.transparency.SetValue(40);  // alpha 153
  animation.verticalMirror.value = 1;
  animation.horizontalMirror.value = 1;
  Running<TQ_StaticAnimation> r(animation);
  const std::vector<SpriteVertex> v = Row(*r.object, 0);
  ASSERT_EQ(v.size(), 4u);
  const struct {
    Vec3 at;
    float u, v;
  } expected[4] = {{corners[1], 1, 0}, {corners[0], 1, 1}, {corners[3], 0, 0}, {corners[2], 0, 1}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ((Vec3{v[i].x, v[i].y, v[i].z}), expected[i].at) << i;
    EXPECT_EQ(v[i].u, expected[i].u) << i;
    EXPECT_EQ(v[i].v, expected[i].v) << i;
    EXPECT_EQ(v[i].colour, 0x990000FFu) << i;
  }
}

TEST_F(GeneratorDraw, TurnedQuadsSwapWidthAndHeight) {
  TQ_TwinklingStars stars;
  stars.brushSize.value = 40;
  Running<TQ_TwinklingStars> r(stars);
  Particle point({100, 100, 0});
  point.channels[kChannelRotation] = 3.14159265f / 2;
  r.object->EnsureRowCapacity(0, 1);
  ASSERT_TRUE(r.object->IsRowReady(0));
  r.object->WriteParticleQuadScaled(0, point, 40, 10, 1.0f, stars.colour1);
  r.object->UnlockRow(0);
  const std::vector<SpriteVertex> v = Row(*r.object, 0);
  float width = 0, height = 0;
  for (const SpriteVertex& c : v) {
    width = std::max(width, std::abs(c.x - 100) * 2);
    height = std::max(height, std::abs(c.y - 100) * 2);
  }
  EXPECT_NEAR(width, 10.0f, 1e-3f);
  EXPECT_NEAR(height, 40.0f, 1e-3f);
  // Growing keeps the order of quad and index; a smaller count keeps the buffer.
  r.object->EnsureRowCapacity(0, 11);
  r.object->EnsureRowCapacity(0, 5);
  EXPECT_EQ(r.object->QuadCount(0), 5u);
  EXPECT_EQ(r.object->RowBuffer(0).triangleCount, 22u);
}

TEST_F(GeneratorDraw, WalkingLeftMirrorsThePathSprite) {
  TQ_PathAnimtion walker;
  walker.path.emplace_back(new DX_SmartPnt(0, 0));
  walker.path.emplace_back(new DX_SmartPnt(100, 0));
  walker.orientation.value = TQ_PathAnimtion::kMirrorWalkingLeft;
  walker.size.SetValue(100);
  Running<TQ_PathAnimtion> r(walker);
  r.copy.textureSets = {Set(16, 8)};
  auto u0 = [&] { return Row(*r.object, 0)[0].u; };
  r.copy.FillQuad(*r.object, 10.0f);  // walking right
  EXPECT_EQ(u0(), 0.0f);
  r.copy.FillQuad(*r.object, 85.0f);
  r.copy.FillQuad(*r.object, 20.0f);  // past the end, walking back
  EXPECT_EQ(r.copy.currentPosition.x, 85.0f);
  EXPECT_EQ(u0(), 1.0f);
  r.copy.flipHorizontal.value = 1;  // already mirrored: normal while walking left
  r.copy.FillQuad(*r.object, 5.0f);
  EXPECT_EQ(u0(), 0.0f);
  // Turned along the motion, standing still gives no NaN.
  r.copy.orientation.value = TQ_PathAnimtion::kAlongMotion;
  r.copy.FillQuad(*r.object, 0.0f);
  for (const SpriteVertex& c : Row(*r.object, 0)) EXPECT_TRUE(std::isfinite(c.x) && std::isfinite(c.y));
}

// Turned along the motion, the sprite keeps its whole size when it does not
// move: turned the path's own way before its first step, the way it last
// moved afterwards, and across the screen on a path without length. The
// quad is the centre -+ D w / 2 and +- (D.y, -D.x) h / 2.
TEST_F(GeneratorDraw, ATurnedPathSpriteStandingStillKeepsItsDirection) {
  const struct {
    const char* what;
    std::vector<Vec2> path;
    std::vector<float> walks;  // the frames' distances; the last is the one checked
    Vec3 centre, direction;
  } cases[] = {
      {"the first frame, down the path", {{0, 0}, {0, 100}}, {0}, {0, 0, 0}, {0, 1, 0}},
      {"stopped after walking", {{0, 0}, {30, 40}, {30, 100}}, {25, 0}, {15, 20, 0}, {0.6f, 0.8f, 0}},
      // The motion of the frame that turned the corner, from (0, 0) to (30, 50).
      {"stopped after turning the corner",
       {{0, 0}, {30, 40}, {30, 100}},
       {60, 0},
       {30, 50, 0},
       {30 / std::sqrt(3400.0f), 50 / std::sqrt(3400.0f), 0}},
      {"one point", {{5, 5}}, {0, 10}, {5, 5, 0}, {1, 0, 0}},
      {"a path without length", {{5, 5}, {5, 5}}, {10, 0}, {5, 5, 0}, {1, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TQ_PathAnimtion walker;
    for (Vec2 p : c.path) walker.path.emplace_back(new DX_SmartPnt(p.x, p.y));
    walker.orientation.value = TQ_PathAnimtion::kAlongMotion;
    walker.size.SetValue(100);
    Running<TQ_PathAnimtion> r(walker);
    r.copy.textureSets = {Set(16, 8)};
    for (float walk : c.walks) r.copy.FillQuad(*r.object, walk);
    const Vec3 d = c.direction, u = d * 8.0f, v = Vec3{d.y, -d.x, 0} * 4.0f;
    const Vec3 corners[4] = {c.centre - u + v, c.centre - u - v, c.centre + u + v, c.centre + u - v};
    const auto quad = Row(*r.object, 0);
    for (int k = 0; k < 4; ++k) {
      EXPECT_NEAR(quad[k].x, corners[k].x, 1e-4f) << k;
      EXPECT_NEAR(quad[k].y, corners[k].y, 1e-4f) << k;
    }
  }
}

// Even rays fan out from the position a quarter turn apart (p turned as a
// row vector times the rotation about z), each a strip of length L and width
// W with a 1 % texture inset; fade mode 0 shrinks L and W by the fade, fade
// mode 1 the alpha byte.
TEST_F(GeneratorDraw, RayQuadsByFadeMode) {
  const struct {
    int32_t fadeMode;
    uint32_t floorValue;  // fade floor = 1 - value / 100
    float visibility;
    float length, width;
    uint32_t alpha;
  } cases[] = {{0, 0, 0.5f, 100, 20, 255}, {0, 100, 0.5f, 50, 10, 255}, {0, 50, 0.0f, 50, 10, 255},
               {1, 100, 0.5f, 100, 20, 127}, {2, 100, 0.5f, 100, 20, 255}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.fadeMode << " floor " << c.floorValue);
    TQ_RadialRays rays;
    rays.rayCount.value = 4;
    rays.rayLength.value = 100;
    rays.rayWidth.value = 20;
    rays.position.value = {200, 150, 0};
    rays.colour1.colour.value = 0x00336699;
    rays.fadeFloor.SetValue(c.floorValue);
    rays.timing.timeMode.value = c.fadeMode;
    SetTimeline& timeline = DriveTimeline(rays, ZOR_SmartTiming::kRandom);
    timeline.Set(kStateVisible, c.visibility);
    Running<TQ_RadialRays> r(rays);
    r.copy.FillRays(*r.object);
    const std::vector<SpriteVertex> v = Row(*r.object, 0);
    ASSERT_EQ(v.size(), 16u);
    const float l = c.length, w = c.width / 2;
    // Ray 0 along +x, ray 1 along +y.
    const Vec2 corners[8] = {{200, 150 + w}, {200, 150 - w}, {200 + l, 150 + w}, {200 + l, 150 - w},
                             {200 - w, 150}, {200 + w, 150}, {200 - w, 150 + l}, {200 + w, 150 + l}};
    const float uv[4][2] = {{0.01f, 0.99f}, {0.01f, 0.01f}, {0.99f, 0.99f}, {0.99f, 0.01f}};
    for (size_t k = 0; k < 8; ++k) {
      SCOPED_TRACE(k);
      EXPECT_NEAR(v[k].x, corners[k].x, 1e-3f);
      EXPECT_NEAR(v[k].y, corners[k].y, 1e-3f);
      EXPECT_EQ(v[k].u, uv[k % 4][0]);
      EXPECT_EQ(v[k].v, uv[k % 4][1]);
      EXPECT_EQ(v[k].colour, c.alpha << 24 | 0x996633u);
    }
  }
}

TEST_F(GeneratorDraw, TwentyThousandStrokesAreAllDrawnInPiecesOf16BitDraws) {
  TQ_TwinklingStars stars;
  stars.brushSize.value = 4;
  for (int i = 0; i < 20000; ++i) stars.AddStroke({float(i % 800), float(i / 800), 0}, 1.0f, 0, 0, 0);
  Running<TQ_TwinklingStars> r(stars);
  r.copy.textureSets = {Set()};
  r.object->Update(0.0f);
  Device().ClearLog();
  r.object->Draw(renderer_);
  uint32_t triangles = 0;
  for (const auto& draw : Device().Draws()) {
    EXPECT_LE(draw.call.vertex_count, 65536u);
    triangles += draw.call.primitive_count;
  }
  EXPECT_GE(Device().Draws().size(), 2u);
  EXPECT_EQ(triangles, 40000u);
  // The last quad drawn is the last stroke's.
  const auto& last = Device().Draws().back();
  const auto* v = reinterpret_cast<const SpriteVertex*>(last.call.vertices);
  const uint16_t* index = last.call.indices + 3 * (last.call.primitive_count - 1);  // 2, 1, 3 of the quad
  EXPECT_EQ(v[index[0]].x, 801.0f);
  EXPECT_EQ(v[index[0]].y, 26.0f);
}

// The canvas sequence of the mask, and the composite each blend mode picks.
TEST_F(GeneratorDraw, MaskBlendsThroughTheCanvasByMode) {
  TQ_RadialRays rays;
  rays.rayCount.value = 4;
  rays.rayLength.value = 100;
  rays.rayWidth.value = 10;
  Running<TQ_RadialRays> r(rays);
  ASSERT_TRUE(r.copy.CanvasReady());
  const TextureRef picture = Picture();
  TextureList set;
  set.textures = {picture};
  r.copy.textureSets = {set};
  const struct {
    int32_t mode;
    const char* technique;
    int32_t passes;
  } modes[] = {{0, "CommonTex", 0}, {1, "Blend_ScreenTex", 1}, {2, "Blend_ColorDodgeTex", 1}, {3, "Blend_SumTex", 0},
               {9, "CommonTex", 0}};
  for (const auto& m : modes) {
    SCOPED_TRACE(m.mode);
    auto effect = std::make_shared<RecordingEffect>();
    r.copy.effect = effect;
    r.copy.blendMode.value = m.mode;
    EXPECT_EQ(r.object->NeedsPass(), m.passes);
    Device().ClearLog();
    r.object->Draw(renderer_);
    EXPECT_EQ(effect->techniques, (std::vector<std::string>{"BlendMask", m.technique}));
    ASSERT_FALSE(Device().Clears().empty());
    EXPECT_EQ(Device().Clears()[0].color, 0x00000000u);
    ASSERT_GE(effect->textures.size(), 2u);
    EXPECT_EQ(effect->textures[0], picture);
    const TextureRef canvas = r.copy.canvas->current;
    EXPECT_EQ(effect->textures.back(), canvas);
    EXPECT_EQ(Device().GetRenderTarget(0), Device().GetBackBuffer());
  }
  // The rays' picture index outside the sets: the canvas stays empty, the blend still runs.
  auto effect = std::make_shared<RecordingEffect>();
  r.copy.effect = effect;
  r.copy.imageIndex.value = 3;
  Device().ClearLog();
  r.object->Draw(renderer_);
  EXPECT_EQ(effect->techniques.size(), 2u);
  EXPECT_EQ(Device().Draws().size(), 1u);  // the composite only
  // Without an effect the rays draw plainly, and need no pass.
  r.copy.effect = nullptr;
  r.copy.imageIndex.value = 0;
  r.copy.blendMode.value = 1;
  EXPECT_EQ(r.object->NeedsPass(), 0);
}

TEST_F(GeneratorDraw, BlingJoinsItsRowsOnWhiteAndLeavesOutARowWithoutItsPicture) {
  TQ_Bling bling;
  bling.brushSize.value = 20;
  bling.AddStroke({50, 50, 0}, 1.0f, 0, 0.25f, 0);
  Running<TQ_Bling> r(bling);
  const TextureRef halo = Picture(), glint = Picture();
  TextureList first, second;
  first.textures = {halo};
  second.textures = {glint};
  r.copy.textureSets = {first, second};
  auto effect = std::make_shared<RecordingEffect>();
  r.copy.effect = effect;
  r.object->Update(0.0f);
  Device().ClearLog();
  r.object->Draw(renderer_);
  EXPECT_EQ(effect->techniques, (std::vector<std::string>{"JoinMask", "CommonTex"}));
  EXPECT_EQ(Device().Clears()[0].color, 0x00FFFFFFu);
  ASSERT_GE(effect->textures.size(), 2u);
  EXPECT_EQ(effect->textures[0], halo);
  EXPECT_EQ(effect->textures[1], glint);
  EXPECT_EQ(Device().Draws().size(), 3u);
  r.copy.textureSets.resize(1);
  Device().ClearLog();
  r.object->Draw(renderer_);
  EXPECT_EQ(Device().Draws().size(), 2u);
}

TEST_F(GeneratorDraw, StarsDrawTwoLayersAndComposeThemWithThePicture) {
  TQ_FallingStars stars;
  stars.starRate.SetValue(500);
  stars.starSize.value = 8;
  stars.steadyTime.SetValue(500);
  stars.region.corners[3].value = {400, 300, 0};
  Running<TQ_FallingStars> r(stars);
  std::vector<TextureRef> pictures;
  r.copy.textureSets.clear();
  for (int i = 0; i < 4; ++i) {
    pictures.push_back(Picture());
    TextureList set;
    set.textures = {pictures.back()};
    r.copy.textureSets.push_back(set);
  }
  auto effect = std::make_shared<RecordingEffect>();
  r.copy.effect = effect;
  EXPECT_EQ(r.object->NeedsPass(), 1);
  SRand(1);
  for (int frame = 0; frame < 4; ++frame) r.object->Update(0.2f * float(frame));
  ASSERT_GT(r.copy.emissionPoints.size(), 0u);
  renderer_.currentTarget = Picture();
  Device().ClearLog();
  r.object->Draw(renderer_);
  EXPECT_EQ(effect->techniques, (std::vector<std::string>{"BlendMask_Max", "Main"}));
  ASSERT_EQ(effect->textures.size(), 7u);
  EXPECT_EQ(effect->textures[0], pictures[0]);
  EXPECT_EQ(effect->textures[1], pictures[1]);
  EXPECT_EQ(effect->textures[2], pictures[3]);
  EXPECT_EQ(effect->textures[3], pictures[2]);
  EXPECT_EQ(effect->textures[4], renderer_.currentTarget);
  const RenderTargetPair& canvas = *r.copy.canvas;
  EXPECT_EQ(effect->textures[5], canvas.current);  // the glow layer
  EXPECT_EQ(effect->textures[6], canvas.textures[(canvas.index + 1) % 2]);
  EXPECT_NE(effect->textures[5], effect->textures[6]);
  EXPECT_EQ(Device().Clears().size(), 2u);
  // Heads and head glows only (no trails: the switch is off), then the composite.
  EXPECT_EQ(Device().Draws().size(), 3u);
  // Without the effect there is nothing to compose with: no pass is asked.
  r.copy.effect = nullptr;
  EXPECT_EQ(r.object->NeedsPass(), 0);
}

TEST_F(GeneratorDraw, LightningWritesEveryQuadItReserves) {
  TQ_LightningGN bolt;
  bolt.startPoint.value = {100, 50, 0};
  bolt.endPoint.value = {300, 500, 0};
  bolt.passes.value = 4;
  bolt.coreWidth.value = 8;
  bolt.glowWidth.value = 24;
  bolt.jaggedness.SetValue(60);
  bolt.branchLength.SetValue(50);
  bolt.branchAngle.SetValue(40);
  bolt.branches.value = 3;
  bolt.subBranches.value = 4;
  bolt.twigs.value = 5;
  bolt.colour1.colour.value = 0xFFFFFF;
  Running<TQ_LightningGN> r(bolt);
  r.copy.textureSets = {Set(16, 64)};
  r.object->Update(0.0f);
  const uint32_t cores = r.copy.Segments() + 2 * r.copy.Strokes();
  ASSERT_EQ(r.object->QuadCount(0), cores);
  ASSERT_EQ(r.object->QuadCount(1), r.copy.Segments());
  for (uint32_t row : {0u, 1u}) {
    const std::vector<SpriteVertex> v = Row(*r.object, row);
    for (uint32_t i = 0; i < r.object->QuadCount(row) * 4; ++i) {
      ASSERT_EQ(v[i].colour >> 24, 255u) << "row " << row << " vertex " << i;
      ASSERT_TRUE(std::isfinite(v[i].x) && std::isfinite(v[i].u)) << i;
    }
  }
  // Without a core width the picture stays put along the stroke: no infinite u.
  r.copy.coreWidth.value = 0;
  r.object->Update(0.1f);
  for (const SpriteVertex& c : Row(*r.object, 0)) EXPECT_TRUE(std::isfinite(c.u));
  // The start and end of a bolt coincide: no NaN either.
  r.copy.endPoint.value = r.copy.startPoint.value;
  r.copy.GenerateBolt();
  r.object->Update(0.2f);
  for (const SpriteVertex& c : Row(*r.object, 0)) EXPECT_TRUE(std::isfinite(c.x) && std::isfinite(c.y));
}

TEST_F(GeneratorDraw, FireworksAskForAPassInEveryMode) {
  TQ_FireworkSimple fw;
  fw.starCount.value = 3;
  Running<TQ_FireworkSimple> r(fw);
  r.copy.effect = std::make_shared<RecordingEffect>();
  for (int32_t mode : {0, 1, 2, 3}) {
    r.copy.blendMode.value = mode;
    EXPECT_EQ(r.object->NeedsPass(), 1) << mode;
  }
  r.object->SetActive(false);
  EXPECT_EQ(r.object->NeedsPass(), 0);
}

}  // namespace
}  // namespace zor::test
