// What generators hand the device: the quads they write, and the order of
// techniques, textures, clears and draws they draw with, on the recording
// device.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

#include "core/random.h"
#include "player/document/doc_res_manager.h"
#include "player/render/slide_renderer.h"
#include "scene/generators/aurora.h"
#include "scene/generators/bling.h"
#include "scene/generators/custom_airbrush.h"
#include "scene/generators/falling_stars.h"
#include "scene/generators/firework.h"
#include "scene/generators/lightning.h"
#include "scene/generators/path_animation.h"
#include "scene/generators/plant.h"
#include "scene/generators/radial_rays.h"
#include "scene/generators/smoke.h"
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

// The four corners of a ray strip from `start` along `d`, `w` wide at both
// ends: Q0 and Q2 on the left of the direction, Q1 and Q3 on its right.
std::array<Vec2, 4> DrawnStripCorners(Vec2 start, Vec2 d, float w) {
  const float length = std::hypot(d.x, d.y);
  const Vec2 n{-d.y / length * w / 2, d.x / length * w / 2};
  return {{{start.x + n.x, start.y + n.y},
           {start.x - n.x, start.y - n.y},
           {start.x + d.x + n.x, start.y + d.y + n.y},
           {start.x + d.x - n.x, start.y + d.y - n.y}}};
}

// The four corners of a quad about `c` with full axes `u` and `v`: Q0 at
// c - u/2 + v/2, Q1 at c - u/2 - v/2, Q2 at c + u/2 + v/2, Q3 at c + u/2 - v/2.
std::array<Vec2, 4> DrawnTurnedQuadCorners(Vec2 c, Vec2 u, Vec2 v) {
  u = {u.x / 2, u.y / 2};
  v = {v.x / 2, v.y / 2};
  return {{{c.x - u.x + v.x, c.y - u.y + v.y},
           {c.x - u.x - v.x, c.y - u.y - v.y},
           {c.x + u.x + v.x, c.y + u.y + v.y},
           {c.x + u.x - v.x, c.y + u.y - v.y}}};
}

// A vector of length `length` at `angle` radians from +x.
Vec2 DrawnAxis(double length, double angle) { return {float(length * std::cos(angle)), float(length * std::sin(angle))}; }

// A square of side `side` about `c`, turned by `angle` (upright by default).
std::array<Vec2, 4> DrawnSquare(Vec2 c, double side, double angle = 0) {
  return DrawnTurnedQuadCorners(c, DrawnAxis(side, angle), DrawnAxis(side, angle + M_PI / 2));
}

// A colour component of `x` in [0, 1] as a byte.
uint32_t DrawnByte(double x) { return x >= 1 ? 255u : x <= 0 ? 0u : uint32_t(x * 255 + 0.5); }

void ExpectDrawnCorners(const SpriteVertex* v, const std::array<Vec2, 4>& corners) {
  for (size_t k = 0; k < 4; ++k) {
    EXPECT_NEAR(v[k].x, corners[k].x, 2e-3f) << "corner " << k;
    EXPECT_NEAR(v[k].y, corners[k].y, 2e-3f) << "corner " << k;
  }
}

// The fan's clock takes at most 0.2 s of a frame times its time factor and
// nothing of a step back; the angle is the total (turn and any other mode),
// minus the total (turn back) or sin(total) times the swing (swing). Ray i
// points at angle + i x 2 pi / n.
TEST_F(GeneratorDraw, RaysTurnByTheirClockAndRotationMode) {
  const struct {
    int32_t mode;
    uint32_t speed;  // time factor = speed x 0.02
    uint32_t swing;  // radians = swing x 0.02
    std::vector<float> times;
    double angle;
  } cases[] = {
      {0, 50, 0, {0.0f, 0.2f, 0.4f, 0.6f}, 0.6},
      {1, 50, 0, {0.0f, 0.2f, 0.4f, 0.6f}, -0.6},
      {2, 50, 50, {0.0f, 0.2f, 0.4f, 0.6f}, std::sin(0.6)},
      {2, 50, 25, {0.0f, 0.2f, 0.4f, 0.6f}, 0.5 * std::sin(0.6)},
      {7, 50, 0, {0.0f, 0.2f, 0.4f, 0.6f}, 0.6},
      {0, 50, 0, {0.0f, 5.0f}, 0.2},                 // a long frame counts 0.2 s
      {0, 50, 0, {0.0f, 0.2f, 0.1f, 0.3f}, 0.4},     // the step back counts nothing
      {1, 1, 0, {0.0f, 0.1f, 0.2f}, -0.02 * 0.2},    // the stored default speed
      {0, 100, 0, {1.0f, 1.1f}, 0.2},                // the first frame only sets the clock
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " speed " << c.speed << " swing " << c.swing);
    TQ_RadialRays rays;
    rays.rayCount.value = 3;
    rays.rayLength.value = 100;
    rays.rayWidth.value = 20;
    rays.position.value = {200, 150, 0};
    rays.rotationMode.value = c.mode;
    rays.clock.SetValue(c.speed);
    rays.swingAmplitude.SetValue(c.swing);
    Running<TQ_RadialRays> r(rays);
    for (float t : c.times) r.object->Update(t);
    r.copy.FillRays(*r.object);
    const std::vector<SpriteVertex> v = Row(*r.object, 0);
    ASSERT_EQ(v.size(), 12u);
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      const double a = c.angle + i * 2 * M_PI / 3;
      ExpectDrawnCorners(&v[4 * i], DrawnStripCorners({200, 150}, {float(100 * std::cos(a)), float(100 * std::sin(a))}, 20));
    }
  }
}

// Random rays draw, per ray, the length factor k = shortest + u (1 - shortest)
// and then the turn to the next ray, shortest x step + u (2 - shortest) x step
// - u shortest x step, from the program's generator seeded with the seed;
// a ray is k times as long and as wide.
TEST_F(GeneratorDraw, RandomRaysTakeLengthsAndSpacingFromTheSeed) {
  for (uint32_t shortestValue : {0u, 60u, 100u}) {
    SCOPED_TRACE(shortestValue);
    TQ_RadialRays rays;
    rays.rayCount.value = 5;
    rays.rayLength.value = 100;
    rays.rayWidth.value = 20;
    rays.position.value = {50, 60, 0};
    rays.randomise.value = 1;
    rays.seed.value = 7;
    rays.shortestRay.SetValue(shortestValue);
    Running<TQ_RadialRays> r(rays);
    r.copy.FillRays(*r.object);
    const std::vector<SpriteVertex> v = Row(*r.object, 0);
    ASSERT_EQ(v.size(), 20u);
    uint32_t state = 7;
    const auto u = [&state] {
      state = state * 214013u + 2531011u;
      return double(state >> 16 & 0x7FFF) / 32767.0;
    };
    const double shortest = 1 - shortestValue * 0.01, step = 2 * M_PI / 5;
    double angle = 0;
    for (int i = 0; i < 5; ++i) {
      SCOPED_TRACE(i);
      const double k = shortest + u() * (1 - shortest);
      const Vec2 d{float(k * 100 * std::cos(angle)), float(k * 100 * std::sin(angle))};
      ExpectDrawnCorners(&v[4 * i], DrawnStripCorners({50, 60}, d, float(k * 20)));
      if (shortestValue == 0) {
        EXPECT_NEAR(angle, i * step, 1e-5);  // even and whole
      }
      angle += shortest * step + u() * ((2 - shortest) * step - shortest * step);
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

// The twin that stands in for a generator drawing through a canvas draws
// into its object's canvas, as it is: the document makes no canvas, and no
// target, for every twin.
TEST_F(GeneratorDraw, ATwinDrawsIntoTheCanvasOfItsObject) {
  const std::unique_ptr<TQ_TexParticleGenerator> kinds[] = {
      std::make_unique<TQ_RadialRays>(), std::make_unique<TQ_Bling>(),         std::make_unique<TQ_Aurora>(),
      std::make_unique<TQ_FallingStars>(), std::make_unique<TQ_FireworkSimple>(), std::make_unique<TQ_LightningGN>()};
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind->EffectFamily());
    Running<TQ_TexParticleGenerator> r(*kind);
    ASSERT_TRUE(r.copy.CanvasReady());
    const RenderTargetPair& canvas = *r.copy.canvas;
    const TextureRef held[] = {canvas.current, canvas.textures[0], canvas.textures[1], canvas.spare};
    const std::unique_ptr<SlideDrawItem> twin = r.object->StandIn(0.25f);
    const auto* made = dynamic_cast<const TQ_ParticlesObj*>(twin.get());
    ASSERT_NE(made, nullptr);
    ASSERT_NE(made, r.object.get());
    EXPECT_EQ(static_cast<const TQ_TexParticleGenerator&>(made->Generator()).canvas, &canvas);
    EXPECT_EQ((std::vector<TextureRef>{canvas.current, canvas.textures[0], canvas.textures[1], canvas.spare}),
              (std::vector<TextureRef>(std::begin(held), std::end(held))));
  }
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

// A painted picture takes its frames and their delays from the document's
// list behind its image link, and the list's aspect (height / width) as the
// height of its sprites: brush wide, brush x aspect high. Each frame drawn is
// the one its clock (frame speed 50: half the show's time) has reached: the
// next begins when strictly more than its delay has passed since the last did.
TEST_F(GeneratorDraw, PaintedPictureDrawsTheFramesOfItsOwnPicture) {
  const LinkKey key{u"painted.gif", 7};
  TextureList& list = document_.GetTextures(key);
  const std::vector<TextureRef> pictures = {Picture(), Picture(), Picture()};
  list.textures = pictures;
  list.delays = {0.25f, 0.125f, 0.5f};
  list.width = 16;
  list.height = 4;
  list.aspect = 0.25f;
  TQ_CustomAirBrush brush;
  brush.imageLink.SetKey(key);
  brush.brushSize.value = 20;
  brush.frameSpeed.SetValue(50);
  brush.AddStroke({50, 40, 0}, 1.0f, 0, 0, 0);
  brush.AddStroke({90, 60, 0}, 1.0f, 0, 0, 0);
  Running<TQ_CustomAirBrush> r(brush);
  EXPECT_EQ(r.copy.frames.textures, pictures);
  EXPECT_EQ(r.copy.frames.delays, list.delays);
  const std::vector<SpriteVertex> v = Row(*r.object, 0);
  ASSERT_EQ(v.size(), 8u);
  const Vec2 centres[] = {{50, 40}, {90, 60}};
  for (int q = 0; q < 2; ++q)
    for (int k = 0; k < 4; ++k) {
      const SpriteVertex& c = v[size_t(q * 4 + k)];
      EXPECT_NEAR(std::abs(c.x - centres[q].x), 10.0f, 1e-4f) << q << " " << k;
      EXPECT_NEAR(std::abs(c.y - centres[q].y), 2.5f, 1e-4f) << q << " " << k;
    }
  // Show time every 0.25 s, the clock half of it: 0, 0.125, ... 1.25.
  const uint32_t shown[] = {0, 0, 0, 1, 1, 2, 2, 2, 2, 2, 0};
  for (size_t i = 0; i < std::size(shown); ++i) {
    SCOPED_TRACE(testing::Message() << "at " << 0.25f * float(i));
    r.object->Update(0.25f * float(i));
    Device().ClearLog();
    r.object->Draw(renderer_);
    ASSERT_EQ(Device().Draws().size(), 1u);
    EXPECT_EQ(Device().Draws()[0].state.textures[0], pictures[shown[i]]);
    EXPECT_EQ(Device().Draws()[0].call.primitive_count, 4u);
  }
}

// A glint is a square turned by its start angle plus the turn clock's total,
// of side ((1 - least) x size + least) x brush x its size factor; the halo
// row takes colour 2 and the glint row colour 1, each at its alpha byte x
// the point's alpha x the visibility.
TEST_F(GeneratorDraw, GlintQuadsTurnAndGrowFromTheLeastSize) {
  const struct {
    Vec2 at;
    float factor, turns;  // AddStroke's a and c
    float size, alpha;    // the point's channels when the frame is written
  } points[] = {{{100, 80}, 1.0f, 0.0f, 0.0f, 1.0f}, {{200, 50}, 2.0f, 0.25f, 0.6f, 0.5f}, {{300, 120}, 0.5f, 0.5f, 1.0f, 0.2f}};
  TQ_Bling bling;
  bling.brushSize.value = 40;
  bling.minimumSize.SetValue(25);
  bling.turnSpeed.SetValue(50);  // one radian a second
  bling.colour1.colour.value = 0x000000FF;
  bling.colour1.transparency.SetValue(50);  // alpha byte 127
  bling.colour2.colour.value = 0x0000FF00;
  for (const auto& p : points) bling.AddStroke({p.at.x, p.at.y, 0}, p.factor, 0, p.turns, 0);
  DriveTimeline(bling, ZOR_SmartTiming::kRandom).Set(kStateVisible, 0.5f);
  Running<TQ_Bling> r(bling);
  for (size_t i = 0; i < std::size(points); ++i) {  // held still at a chosen phase
    r.copy.strokes[i].ClearProcesses();
    r.copy.strokes[i].channels[kChannelSize] = points[i].size;
    r.copy.strokes[i].channels[kChannelAlpha] = points[i].alpha;
  }
  for (float t : {0.0f, 0.2f, 0.4f}) r.object->Update(t);
  const std::vector<SpriteVertex> halos = Row(*r.object, 0), glints = Row(*r.object, 1);
  ASSERT_EQ(halos.size(), 12u);
  ASSERT_EQ(glints.size(), 12u);
  for (size_t i = 0; i < std::size(points); ++i) {
    SCOPED_TRACE(i);
    const auto& p = points[i];
    const double angle = p.turns * 2 * M_PI + 0.4, side = (0.75 * p.size + 0.25) * 40 * p.factor;
    const auto corners = DrawnSquare(p.at, side, angle);
    ExpectDrawnCorners(&halos[4 * i], corners);
    ExpectDrawnCorners(&glints[4 * i], corners);
    const double opacity = p.alpha * 0.5;
    EXPECT_EQ(halos[4 * i].colour, DrawnByte(255 * opacity / 255) << 24 | 0x00FF00u);
    EXPECT_EQ(glints[4 * i].colour, DrawnByte(127 * opacity / 255) << 24 | 0xFF0000u);
  }
}

// A curtain strip at place k: height x (sin(k / wavelength A + total A) x
// amplitude A + 1) tall, brush x size wide, turned by its rotation, moved
// across by sin(k / wavelength C + total C) x amplitude C pixels along the
// direction, at alpha byte x alpha x (sin(k / wavelength B + total B) x
// amplitude B + 1); the point itself stays where it was painted.
TEST_F(GeneratorDraw, CurtainStripsFollowTheirThreeWaves) {
  const struct {
    Vec2 at;
    float size, alpha, rotation, place;  // AddStroke's a, b, c, d
  } points[] = {{{100, 100}, 1.0f, 1.0f, 0.0f, 0.0f}, {{150, 90}, 0.5f, 0.8f, 0.3f, 7.5f}, {{220, 130}, 2.0f, 0.5f, -1.0f, 31.0f}};
  TQ_Aurora aurora;
  aurora.brushSize.value = 30;
  aurora.height.value = 40;
  aurora.direction.value = 90;
  aurora.colour1.colour.value = 0x000000FF;
  aurora.colour1.transparency.SetValue(20);  // alpha byte 204
  const uint32_t speed[3] = {10, 20, 30}, amplitude[3] = {50, 40, 12}, wavelength[3] = {9, 19, 4};
  for (int w = 0; w < 3; ++w) {
    aurora.waves[w].speed.SetValue(speed[w]);  // 0.03 x value a second
    aurora.waves[w].amplitude.SetValue(amplitude[w]);
    aurora.waves[w].wavelength.SetValue(wavelength[w]);  // value + 1
  }
  for (const auto& p : points) aurora.AddStroke({p.at.x, p.at.y, 0}, p.size, p.alpha, p.rotation, p.place);
  Running<TQ_Aurora> r(aurora);
  for (float t : {0.0f, 0.2f, 0.4f}) r.object->Update(t);
  const std::vector<SpriteVertex> v = Row(*r.object, 0);
  ASSERT_EQ(v.size(), 12u);
  for (size_t i = 0; i < std::size(points); ++i) {
    SCOPED_TRACE(i);
    const auto& p = points[i];
    const double k = p.place;
    const double a = std::sin(k / 10 + 0.12) * 0.5 + 1, b = std::sin(k / 20 + 0.24) * 0.4 + 1,
                 across = std::sin(k / 5 + 0.36) * 12;
    const Vec2 centre{p.at.x, float(p.at.y + across)};  // direction 90 degrees: along +y
    ExpectDrawnCorners(&v[4 * i], DrawnTurnedQuadCorners(centre, DrawnAxis(p.size * 30, p.rotation),
                                                          DrawnAxis(p.size * 40 * a, p.rotation + M_PI / 2)));
    EXPECT_EQ(v[4 * i].colour, DrawnByte(204 * p.alpha * b / 255) << 24 | 0xFF0000u);
    EXPECT_EQ(r.copy.strokes[i].position.x, p.at.x);
    EXPECT_EQ(r.copy.strokes[i].position.y, p.at.y);
  }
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

// A particle placed by hand for a quad writer.
struct DrawnParticle {
  Vec2 at;
  float size, alpha, rotation;
};
void AppendDrawn(ParticleList& list, const DrawnParticle& p) {
  Particle& made = list.Append({p.at.x, p.at.y, 0});
  made.channels[kChannelSize] = p.size;
  made.channels[kChannelAlpha] = p.alpha;
  made.channels[kChannelRotation] = p.rotation;
}

// A head is a square of side Z x size turned by the star's rotation, its glow
// an upright square G times as large; a trail sprite is Z x size factor x
// size, its glow G times that. Heads and trails take colour 1, the glows
// colour 2, each at its alpha byte x the particle's alpha x the visibility.
TEST_F(GeneratorDraw, StarAndTrailQuadsBySizeGlowAndVisibility) {
  const DrawnParticle heads[] = {{{100, 50}, 1.0f, 1.0f, 0.0f}, {{200, 80}, 2.0f, 0.5f, 0.5f}};
  const DrawnParticle trails[] = {{{30, 40}, 1.0f, 0.8f, 0.7f}, {{60, 70}, 3.0f, 0.25f, 0.0f}};
  TQ_FallingStars stars;
  stars.starSize.value = 10;
  stars.glowScale.SetValue(25);   // G = 2
  stars.sizeFactor.SetValue(40);  // 0.4
  stars.colour1.colour.value = 0x000000FF;
  stars.colour1.transparency.SetValue(50);  // alpha byte 127
  stars.colour2.colour.value = 0x00FF0000;
  DriveTimeline(stars, ZOR_SmartTiming::kRandom).Set(kStateVisible, 0.5f);
  Running<TQ_FallingStars> r(stars);
  for (const auto& p : heads) AppendDrawn(r.copy.emissionPoints, p);
  for (const auto& p : trails) AppendDrawn(r.copy.particles, p);
  r.copy.FillStarQuads(*r.object);
  const std::vector<SpriteVertex> head = Row(*r.object, 0), trail = Row(*r.object, 1), headGlow = Row(*r.object, 2),
                                  trailGlow = Row(*r.object, 3);
  ASSERT_EQ(head.size(), 8u);
  ASSERT_EQ(trail.size(), 8u);
  ASSERT_EQ(headGlow.size(), 8u);
  ASSERT_EQ(trailGlow.size(), 8u);
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const DrawnParticle& h = heads[i];
    const double side = 10.0 * h.size;
    ExpectDrawnCorners(&head[4 * i], DrawnSquare(h.at, side, h.rotation));
    ExpectDrawnCorners(&headGlow[4 * i], DrawnSquare(h.at, 2 * side));
    EXPECT_EQ(head[4 * i].colour, DrawnByte(127 * h.alpha * 0.5 / 255) << 24 | 0xFF0000u);
    EXPECT_EQ(headGlow[4 * i].colour, DrawnByte(h.alpha * 0.5) << 24 | 0x0000FFu);
    const DrawnParticle& t = trails[i];
    ExpectDrawnCorners(&trail[4 * i], DrawnSquare(t.at, 4.0 * t.size));  // trails do not turn
    ExpectDrawnCorners(&trailGlow[4 * i], DrawnSquare(t.at, 8.0 * t.size));
    EXPECT_EQ(trail[4 * i].colour, DrawnByte(127 * t.alpha * 0.5 / 255) << 24 | 0xFF0000u);
    EXPECT_EQ(trailGlow[4 * i].colour, DrawnByte(t.alpha * 0.5) << 24 | 0x0000FFu);
  }
}

// Cores are upright squares of side Z x size, glows G times as large, stars
// first, then sparks; a star's alpha is its own x the visibility, a spark's
// its own alone (it took the visibility at birth).
TEST_F(GeneratorDraw, FireworkCoreAndGlowQuadsStarsFirst) {
  const DrawnParticle stars[] = {{{100, 100}, 1.0f, 1.0f, 0.4f}, {{140, 60}, 0.5f, 0.6f, 0.0f}};
  const DrawnParticle sparks[] = {{{120, 90}, 2.0f, 0.3f, 0.0f}};
  TQ_FireworkSimple fw;
  fw.spriteSize.value = 12;
  fw.glowScale.SetValue(50);  // G = 3
  fw.colour1.colour.value = 0x0000FF00;
  fw.colour1.transparency.SetValue(20);  // alpha byte 204
  fw.colour2.colour.value = 0x00FFFFFF;
  fw.colour2.transparency.SetValue(60);  // alpha byte 102
  DriveTimeline(fw, ZOR_SmartTiming::kRandom).Set(kStateVisible, 0.5f);
  Running<TQ_FireworkSimple> r(fw);
  for (const auto& p : stars) AppendDrawn(r.copy.emissionPoints, p);
  for (const auto& p : sparks) AppendDrawn(r.copy.particles, p);
  r.copy.FillQuads(*r.object);
  const std::vector<SpriteVertex> cores = Row(*r.object, 0), glows = Row(*r.object, 1);
  ASSERT_EQ(cores.size(), 12u);
  ASSERT_EQ(glows.size(), 12u);
  const struct {
    DrawnParticle p;
    double a;
  } quads[] = {{stars[0], 1.0 * 0.5}, {stars[1], 0.6 * 0.5}, {sparks[0], 0.3}};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const double side = 12.0 * quads[i].p.size;
    ExpectDrawnCorners(&cores[4 * i], DrawnSquare(quads[i].p.at, side));  // upright whatever the rotation
    ExpectDrawnCorners(&glows[4 * i], DrawnSquare(quads[i].p.at, 3 * side));
    EXPECT_EQ(cores[4 * i].colour, DrawnByte(204 * quads[i].a / 255) << 24 | 0x00FF00u);
    EXPECT_EQ(glows[4 * i].colour, DrawnByte(102 * quads[i].a / 255) << 24 | 0xFFFFFFu);
  }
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

// A puff is drawn on its own turned axes, the puff size x its size across,
// at colour 1's alpha byte x its alpha (clamped at opaque).
TEST_F(GeneratorDraw, SmokePuffQuadsOnTheirAxesBySize) {
  TQ_Smoke smoke;
  smoke.originParameter.value = 40;
  smoke.colour1.colour.value = 0x00808080;
  smoke.colour1.transparency.SetValue(20);  // alpha byte 204
  Running<TQ_Smoke> r(smoke);
  const double turn = M_PI / 6;
  const struct {
    Vec2 at;
    double angle;
    float size, alpha;
  } puffs[] = {{{100, 100}, turn, 0.8f, 0.6f}, {{200, 50}, 0.0, 1.5f, 1.2f}};
  r.copy.origins.clear();
  for (const auto& p : puffs) {
    ParticleOrigin o;
    o.life = 100.0f;
    o.position = {p.at.x, p.at.y, 0};
    const Vec2 u = DrawnAxis(1, p.angle), v = DrawnAxis(1, p.angle + M_PI / 2);
    o.axisU = {u.x, u.y, 0};
    o.axisV = {v.x, v.y, 0};
    o.size = p.size;
    o.alpha = p.alpha;
    r.copy.origins.push_back(o);
  }
  r.object->Update(0.0f);
  ASSERT_EQ(r.copy.origins.size(), 2u);
  const std::vector<SpriteVertex> v = Row(*r.object, 0);
  ASSERT_GE(v.size(), 8u);
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const auto& p = puffs[i];
    const double side = 40.0 * p.size;
    ExpectDrawnCorners(&v[4 * i], DrawnSquare(p.at, side, p.angle));
    EXPECT_EQ(v[4 * i].colour, DrawnByte(204 * p.alpha / 255) << 24 | 0x808080u);
  }
}

// A straight bolt without passes is one segment from the start to 67 % of
// the way to the end, 0.75 wide at its start and the end width 0.5 at its
// end. Row 0: a start cap of length w / 2 pointing back, the core piece, an
// end cap of length 0.7 w pointing on; row 1: the glow piece. The picture
// runs along them in u: r / 2 over the start cap, r x (length / W1) x end
// width over the piece, 0.7 r over the end cap, r = picture height / width.
TEST_F(GeneratorDraw, ABoltOfOneSegmentHasItsCapsAndPictureRun) {
  const struct {
    int32_t state;
    float visibility, flash;
  } cases[] = {{kStateVisible, 1.0f, 1.0f}, {kStateDisappearing, 0.6f, 0.36f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    TQ_LightningGN bolt;
    bolt.startPoint.value = {100, 200, 0};
    bolt.endPoint.value = {400, 200, 0};
    bolt.coreWidth.value = 20;
    bolt.glowWidth.value = 60;
    bolt.endWidth.SetValue(50);
    bolt.colour1.colour.value = 0x00FFFFFF;
    bolt.colour2.colour.value = 0x000000FF;
    bolt.colour2.transparency.SetValue(50);  // alpha byte 127
    DriveTimeline(bolt, ZOR_SmartTiming::kRandom).Set(c.state, c.visibility);
    Running<TQ_LightningGN> r(bolt);
    r.copy.textureSets = {Set(16, 64)};  // r = 4
    r.object->Update(0.0f);
    const std::vector<SpriteVertex> cores = Row(*r.object, 0), glows = Row(*r.object, 1);
    ASSERT_EQ(cores.size(), 12u);
    ASSERT_EQ(glows.size(), 4u);
    const float end = 100 + 0.67f * 300, along = 4 * (end - 100) / 20 * 0.5f;
    ExpectDrawnCorners(&cores[0], {{{100, 192.5f}, {100, 207.5f}, {92.5f, 192.5f}, {92.5f, 207.5f}}});
    ExpectDrawnCorners(&cores[4], {{{100, 207.5f}, {100, 192.5f}, {end, 205}, {end, 195}}});
    ExpectDrawnCorners(&cores[8], {{{end, 205}, {end, 195}, {end + 7, 205}, {end + 7, 195}}});
    ExpectDrawnCorners(&glows[0], {{{100, 222.5f}, {100, 177.5f}, {end, 215}, {end, 185}}});
    const float u[3][2] = {{0, 2}, {0, along}, {along, along + 2.8f}};
    for (int q = 0; q < 3; ++q) {
      SCOPED_TRACE(q);
      EXPECT_NEAR(cores[4 * q].u, u[q][0], 1e-4f);
      EXPECT_NEAR(cores[4 * q + 1].u, u[q][0], 1e-4f);
      EXPECT_NEAR(cores[4 * q + 2].u, u[q][1], 1e-4f);
      EXPECT_NEAR(cores[4 * q + 3].u, u[q][1], 1e-4f);
      EXPECT_EQ(cores[4 * q].v + cores[4 * q + 1].v, 1.0f);  // one side 0, the other 1
      EXPECT_EQ(cores[4 * q].colour, DrawnByte(c.flash) << 24 | 0xFFFFFFu);
    }
    EXPECT_NEAR(glows[2].u, along, 1e-4f);
    EXPECT_EQ(glows[0].colour, DrawnByte(127 * c.flash / 255) << 24 | 0xFF0000u);
  }
}

// The values a swaying plant and a still animation hand their shaders: the
// plant its clock's total (at most 0.2 s a frame), frequency x 0.1, wind and
// bend x 0.002 and a white colour whose alpha is the visibility in fade mode
// 1 only; the animation colour 1 with its alpha byte x the visibility.
TEST_F(GeneratorDraw, PlantAndAnimationShaderValues) {
  const auto arrayOf = [](const RecordingEffect& e, const std::string& name) {
    for (const auto& [n, values] : e.arrays)
      if (n == name) return values;
    return std::vector<float>{};
  };
  for (int32_t fadeMode : {0, 1}) {
    SCOPED_TRACE(fadeMode);
    TQ_Plant plant;
    plant.clock.SetValue(50);  // one second a second
    plant.frequency.SetValue(25);
    plant.windMagnitude.SetValue(50);
    plant.bendMagnitude.SetValue(150);
    plant.timing.timeMode.value = fadeMode;
    DriveTimeline(plant, ZOR_SmartTiming::kRandom).Set(kStateAppearing, 0.4f);
    Running<TQ_Plant> r(plant);
    r.copy.textureSets = {Set()};
    auto effect = std::make_shared<RecordingEffect>();
    r.copy.effect = effect;
    for (float t : {0.0f, 0.1f, 0.5f}) r.object->Update(t);  // 0.1 + 0.2
    r.object->Draw(renderer_);
    EXPECT_EQ(effect->techniques, (std::vector<std::string>{"Main"}));
    const std::vector<std::pair<std::string, float>> floats = {
        {"Time", 0.3f}, {"Frequency", 2.5f}, {"WMagnitude", 0.1f}, {"BMagnitude", 0.3f}};
    ASSERT_EQ(effect->floats.size(), floats.size());
    for (size_t i = 0; i < floats.size(); ++i) {
      EXPECT_EQ(effect->floats[i].first, floats[i].first);
      EXPECT_NEAR(effect->floats[i].second, floats[i].second, 1e-6f) << floats[i].first;
    }
    EXPECT_EQ(arrayOf(*effect, "color"), (std::vector<float>{1, 1, 1, fadeMode == 1 ? 0.4f : 1.0f}));
  }
  TQ_StaticAnimation animation;
  animation.colour1.colour.value = 0x00204080;
  animation.colour1.transparency.SetValue(50);  // byte 127
  DriveTimeline(animation, ZOR_SmartTiming::kRandom).Set(kStateAppearing, 0.5f);
  Running<TQ_StaticAnimation> r(animation);
  r.copy.textureSets = {Set()};
  auto effect = std::make_shared<RecordingEffect>();
  r.copy.effect = effect;
  r.object->Update(0.0f);
  r.object->Draw(renderer_);
  EXPECT_EQ(effect->techniques, (std::vector<std::string>{"Blend_Normal"}));
  const std::vector<float> colour = arrayOf(*effect, "Color");
  ASSERT_EQ(colour.size(), 4u);
  const float want[4] = {0x80 / 255.0f, 0x40 / 255.0f, 0x20 / 255.0f, 127 * 0.5f / 255};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(colour[size_t(i)], want[i], 1e-6f) << i;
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
