// How sprite fields move: the clocks, the sprites following the count, each
// constructor's per-sprite step with the program's generator seeded, the edge
// rules, the explosion's bursts and the discharge's bolts.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "core/random.h"
#include "player/document/doc_res_manager.h"
#include "player/render/slide_renderer.h"
#include "scene/sprites/bird.h"
#include "scene/sprites/discharge_bolt.h"
#include "scene/sprites/discharge_sprite.h"
#include "scene/sprites/explosion.h"
#include "scene/sprites/fish.h"
#include "scene/sprites/flow.h"
#include "scene/sprites/flower.h"
#include "scene/sprites/fog.h"
#include "scene/sprites/ghost.h"
#include "scene/sprites/god_rays.h"
#include "scene/sprites/grass.h"
#include "scene/sprites/lighting.h"
#include "scene/sprites/rain.h"
#include "scene/sprites/sparkles.h"
#include "scene/sprites/sprite_array_obj.h"
#include "scene/sprites/sprite_values.h"
#include "tests/scene/sprites/sprite_fixture.h"

namespace zor {
namespace {

constexpr float kPi = 3.1415927f;

// A document whose view is a 400 x 300 picture; fields made in it cover the
// whole view (edges 0, 400, 0, 300).
class SpriteStep : public ::testing::Test {
 protected:
  void SetUp() override {
    document_.ViewSettings().pictureWidth = 400;
    document_.ViewSettings().pictureHeight = 300;
    document_.MakeCurrent();
  }
  // The view clock at total time t after a frame of dt.
  static void At(TQ_ViewObjCtrl& field, float t, float dt) {
    field.viewClock.total = t;
    field.viewClock.step = dt;
    field.viewClock.last = t;
  }

  TQ_DocResManager document_;
  test::RandScope rand_{1};
};

TEST_F(SpriteStep, ViewClockRunsOnWhenTimeGoesBackSpriteClockStops) {
  TQ_SparkleConstructor field;
  field.spriteSpeed.Advance(0.0f);
  const struct {
    float t;
    float viewStep, spriteStep;
  } frames[] = {{0.1f, 0.1f, 0.1f}, {1.1f, 0.2f, 0.2f}, {-3.9f, 0.2f, 0.0f}, {-3.85f, 0.05f, 0.05f}};
  for (const auto& f : frames) {
    SCOPED_TRACE(f.t);
    field.AdvanceViewClock(f.t);
    field.spriteSpeed.Advance(f.t);
    EXPECT_NEAR(field.viewClock.step, f.viewStep, 1e-6f);
    EXPECT_NEAR(field.spriteSpeed.frameDelta, f.spriteStep, 1e-6f);
  }
  EXPECT_NEAR(field.viewClock.total, 0.55f, 1e-5f);
  field.speed.value = 0;  // a stopped view clock
  field.AdvanceViewClock(-3.75f);
  EXPECT_EQ(field.viewClock.step, 0.0f);
  field.Restart();
  EXPECT_EQ(field.viewClock.total, 0.0f);
}

TEST_F(SpriteStep, SpritesFollowTheCount) {
  TQ_SparkleConstructor field;
  field.count.value = 5;
  ParticleGeomArray geometry;
  geometry.Bind(field);
  ASSERT_EQ(geometry.Sprites().size(), 5u);
  EXPECT_EQ(geometry.Vertices().size(), 20u);
  const std::vector<SpriteRecord> before = geometry.Sprites();
  field.count.SetValue(3);
  ASSERT_EQ(geometry.Sprites().size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(geometry.Sprites()[i].position, before[i].position);
  EXPECT_EQ(geometry.Vertices().size(), 12u);
  field.count.SetValue(0);
  EXPECT_TRUE(geometry.Sprites().empty());
  EXPECT_EQ(geometry.Vertices().size(), 12u);  // the quads are not rebuilt for none
  EXPECT_EQ(geometry.QuadCount(), 0u);
  geometry.FillVertices();  // out of step: nothing written
  EXPECT_EQ(geometry.Vertices()[0].colour, 0u);
}

// A new sprite: size factor, pulse sign, the field's colour, then its place.
TEST_F(SpriteStep, NewSpritesDrawTheirSizeAndPulseThenArePlaced) {
  TQ_FishConstructor field;
  field.count.value = 1;
  field.size.value = 40;
  field.sizeFactorMin = 0.5f;
  field.sizeFactorMax = 1.5f;
  field.pulseSpeed = 0.25f;
  field.transparency.SetValue(20);
  SRand(3);
  const float factor = sprites::RandBetween(0.5f, 1.5f);
  const bool negative = sprites::RandOdd();
  const float vx = sprites::RandBetween(-80.0f, 80.0f);
  SRand(3);
  ParticleGeomArray geometry;
  geometry.Bind(field);
  const SpriteRecord& s = geometry.Sprites()[0];
  EXPECT_EQ(s.sizeFactor, factor);
  EXPECT_EQ(s.pulseSpeed, negative ? -0.25f : 0.25f);
  EXPECT_EQ(s.velocity.x, vx);
  EXPECT_FLOAT_EQ(std::fabs(s.halfWidth), 20.0f * factor);
  EXPECT_EQ(s.halfWidth < 0, vx < 0);
  EXPECT_EQ(s.colour, 0xCCFFFFFFu);
}

TEST_F(SpriteStep, GodRaysLeanByTheirAngleAndNeverLieFlat) {
  TQ_GodRayConstructor rays;
  rays.size.value = 30;
  const struct {
    uint32_t angle;
    float lean;
  } cases[] = {{90, 0.0f},
               {80, 1.0f / std::tan(100.0f * kPi / 180.0f)},
               {0, 1.0f / std::tan(179.0f * kPi / 180.0f)},
               {180, 1.0f / std::tan(179.0f * kPi / 180.0f)},
               {359, 1.0f / std::tan(1.0f * kPi / 180.0f)},
               // Beyond a turn: phi = 360 - angle, whose cotangent repeats every half turn.
               {400, 1.0f / std::tan(-40.0f * kPi / 180.0f)},
               {1000, 1.0f / std::tan(-640.0f * kPi / 180.0f)},
               {540, 1.0f / std::tan(1.0f * kPi / 180.0f)}};  // flat again: a degree short
  for (const auto& c : cases) {
    SCOPED_TRACE(c.angle);
    rays.rayAngle.value = c.angle;
    SpriteRecord s;
    rays.InitSprite(s);
    EXPECT_NEAR(s.axisB.x, c.lean, 1e-4f);
    EXPECT_EQ(s.halfHeight, 150.0f);
    EXPECT_EQ(s.halfWidth, 15.0f);
    EXPECT_EQ(s.position.y, 150.0f);
  }
}

// Pulsing fields: the fade moves by the pulse, turns at either end, and a
// sprite that runs below the minimum is placed anew there.
TEST_F(SpriteStep, PulsesTurnAndRestartBelowTheMinimum) {
  TQ_GodRayConstructor rays;
  rays.pulseMin = 0.2f;
  rays.pulseMax = 0.8f;
  At(rays, 0.1f, 0.1f);
  SpriteRecord s;
  s.timer = 0.1f;  // no re-aim this frame
  s.fade = 0.75f;
  s.pulseSpeed = 1.0f;
  rays.UpdateSprite(s);
  EXPECT_EQ(s.fade, 0.8f);
  EXPECT_EQ(s.pulseSpeed, -1.0f);
  s.fade = 0.25f;
  s.position.x = -1000.0f;
  rays.UpdateSprite(s);
  EXPECT_EQ(s.fade, 0.2f);
  EXPECT_EQ(s.pulseSpeed, 1.0f);
  EXPECT_GE(s.position.x, 0.0f);  // placed anew in the view

  TQ_SparkleConstructor sparkles;
  sparkles.size.value = 40;
  At(sparkles, 0.1f, 0.1f);
  SpriteRecord p;
  p.fade = 0.5f;
  p.velocity = {10.0f, -20.0f};
  p.position = {100.0f, 100.0f, 0.0f};
  sparkles.UpdateSprite(p);
  EXPECT_FLOAT_EQ(p.position.x, 101.0f);
  EXPECT_FLOAT_EQ(p.position.y, 98.0f);
  EXPECT_FLOAT_EQ(p.halfWidth, 10.0f * 1.5f);
  EXPECT_FLOAT_EQ(p.halfHeight, 10.0f * 1.5f * 0.5f * 0.5f + 10.0f);
}

TEST_F(SpriteStep, FishTurnAtTheEdgesAndFaceTheWayTheySwim) {
  TQ_FishConstructor fish;
  At(fish, 5.0f, 0.1f);
  SpriteRecord s;
  s.timer = 5.0f;
  s.halfWidth = -10.0f;  // swimming left, mirrored
  s.halfHeight = 5.0f;
  s.position = {-7.0f, 100.0f, 0.0f};
  s.velocity = {-20.0f, 0.0f};
  fish.UpdateSprite(s);
  EXPECT_EQ(s.velocity.x, -20.0f);  // x + |w| = 1: not yet fully outside
  fish.UpdateSprite(s);
  EXPECT_EQ(s.velocity.x, 20.0f);
  EXPECT_EQ(s.halfWidth, 10.0f);
  EXPECT_TRUE(fish.changed);
  s.position = {200.0f, 2.0f, 0.0f};
  s.velocity = {20.0f, -3.0f};
  fish.UpdateSprite(s);
  EXPECT_EQ(s.velocity.y, 3.0f);  // reaching over the top

  // Once a second of local time a coin decides whether to re-aim.
  fish.changed = false;
  At(fish, 6.5f, 0.1f);
  s.velocity = {-20.0f, 0.0f};
  s.position = {200.0f, 150.0f, 0.0f};
  SRand(11);
  const bool reaims = sprites::RandOdd();
  const float vx = std::fabs(sprites::RandBetween(-80.0f, 80.0f)), vy = sprites::RandBetween(-50.0f, 50.0f);
  SRand(11);
  fish.UpdateSprite(s);
  EXPECT_EQ(s.timer, 6.5f);
  EXPECT_EQ(fish.changed, reaims);
  if (reaims) {
    EXPECT_EQ(s.velocity.x, -vx);
    EXPECT_EQ(s.velocity.y, vy);
  }
}

TEST_F(SpriteStep, BirdsKeepToSeventyPercentOfTheirSpeeds) {
  TQ_BirdConstructor birds;
  At(birds, 0.0f, 0.0f);
  SpriteRecord s;
  s.position = {200.0f, 150.0f, 0.0f};
  s.halfWidth = s.halfHeight = 5.0f;
  s.velocity = {-70.0f, -10.0f};
  birds.UpdateSprite(s);
  EXPECT_NEAR(s.velocity.y, 30.71f, 0.01f);
  EXPECT_EQ(s.velocity.x, -70.0f);
  s.velocity = {-10.0f, 40.0f};
  birds.UpdateSprite(s);
  EXPECT_LE(s.velocity.x, -56.0f);
  EXPECT_GE(s.velocity.x, -80.0f);
}

TEST_F(SpriteStep, GhostsFollowTheTimelineAndReappearAfterHiding) {
  TQ_GhostConstructor ghosts;
  ZOR_Timing& timeline = *ghosts.Timeline();
  At(ghosts, 0.0f, 0.0f);
  SpriteRecord s;
  s.position = {200.0f, 150.0f, 0.0f};
  s.halfWidth = s.halfHeight = 5.0f;
  timeline.state = kStateHidden;
  timeline.value = 0.0f;
  ghosts.UpdateSprite(s);
  EXPECT_TRUE(ghosts.reappear);
  EXPECT_EQ(s.colour >> 24, 0u);
  timeline.state = kStateAppearing;
  timeline.value = 0.5f;
  ghosts.UpdateSprite(s);
  EXPECT_FALSE(ghosts.reappear);
  EXPECT_TRUE(ghosts.changed);
  EXPECT_EQ(s.fade, 0.5f);
  EXPECT_EQ(s.colour >> 24, uint32_t(127.0f * 0.5f));  // transparency 50: alpha 127
}

TEST_F(SpriteStep, FogDriftsInsideTheViewAndTurnsOncePerFrame) {
  TQ_FogConstructor fog;
  At(fog, 1.0f, 0.0f);
  SpriteRecord s;
  s.position = {401.0f, -1.0f, 0.0f};
  s.velocity = {5.0f, -5.0f};
  s.rotationStep = {std::cos(0.1f), std::sin(0.1f)};
  s.fade = 0.5f;
  for (int i = 0; i < 3; ++i) fog.UpdateSprite(s);  // frames of no time still turn
  EXPECT_EQ(s.velocity.x, -5.0f);
  EXPECT_EQ(s.velocity.y, 5.0f);
  EXPECT_NEAR(std::atan2(s.axisA.y, s.axisA.x), 0.3f, 1e-5f);
  EXPECT_EQ(s.fade, 0.5f);
}

// Lightning: a flash decays, flickers on by chance, then stays dark for its
// dark time before it flashes somewhere else.
TEST_F(SpriteStep, LightningDarkTimes) {
  TQ_LightingConstructor lightning;
  lightning.minDarkTime.value = 300;
  lightning.maxDarkTime.value = 100;
  SpriteRecord s;
  s.fade = 0.05f;
  At(lightning, 2.0f, 0.1f);
  s.timer = 2.0f;
  lightning.UpdateSprite(s);
  EXPECT_EQ(s.fade, 0.0f);
  EXPECT_EQ(s.delay, 3.0f);  // the minimum whenever the maximum is not above it
  EXPECT_EQ(s.timer, 2.0f);
  At(lightning, 5.0f, 0.1f);
  lightning.UpdateSprite(s);
  EXPECT_EQ(s.fade, 0.0f);  // 3 s have not yet passed
  At(lightning, 5.1f, 0.1f);
  lightning.UpdateSprite(s);
  EXPECT_EQ(s.fade, 1.0f);
  EXPECT_EQ(s.timer, 5.1f);

  // The widest range neither wraps nor divides by zero.
  lightning.minDarkTime.value = 0;
  lightning.maxDarkTime.value = 0xFFFFFFFF;
  SRand(9);
  const int r = Rand();
  SRand(9);
  s.fade = 0.01f;
  lightning.UpdateSprite(s);
  EXPECT_EQ(s.delay, float(r) * 0.01f);
}

TEST_F(SpriteStep, GrassAndFlowersSwayAboutTheirFootAndNeverLieFlat) {
  TQ_GrassConstructor grass;
  grass.swayAmplitude = 200.0f;
  SpriteRecord s;
  s.halfHeight = 20.0f;
  grass.InitSprite(s);
  EXPECT_EQ(s.position.y, 280.0f);
  EXPECT_EQ(s.extra, s.position.x);
  for (float t : {0.0f, 0.4f, 1.3f, 2.9f}) {
    At(grass, t, 0.1f);
    grass.UpdateSprite(s);
    const float theta = std::atan(s.axisB.x) * 180.0f / kPi;
    EXPECT_LE(std::fabs(theta), 89.0f + 1e-3f) << t;
    EXPECT_FLOAT_EQ(s.position.x, s.extra - 20.0f * s.axisB.x);
  }
  // Without a view the wind has nowhere to travel: the blade stands.
  const SpriteRecord before = s;
  document_.ViewSettings().pictureWidth = 0;
  At(grass, 7.0f, 0.1f);
  grass.UpdateSprite(s);
  EXPECT_EQ(s.axisB, before.axisB);

  TQ_FlowerConstructor flower;
  flower.size.value = 40;
  flower.swayAmplitude = 120.0f;
  flower.placement.anchorX.value = 100;
  flower.placement.anchorY.value = 50;
  SpriteRecord f;
  flower.InitSprite(f);
  flower.spriteSpeed.totalTime = 1.2f;
  flower.UpdateSprite(f);
  const float k = std::tan(89.0f * kPi / 180.0f);  // sin(1.2) x 120 is past 89 degrees
  EXPECT_NEAR(f.axisB.x, k, 1e-3f);
  EXPECT_NEAR(f.position.x, 100.0f - f.halfHeight * k, 1e-2f);
}

TEST_F(SpriteStep, PlacedSpritesTurnAndFitTheirRectangle) {
  TQ_StatObjConstructor placed;
  placed.size.value = 40;
  placed.rotationAngle.value = 90;
  placed.placement.anchorX.value = 100;
  placed.placement.anchorY.value = 60;
  SpriteRecord s;
  s.aspect = 0.5f;  // 40 x 20
  placed.InitSprite(s);
  EXPECT_NEAR(s.axisA.y, -1.0f, 1e-6f);  // turned counter-clockwise on screen
  EXPECT_EQ(placed.placement.left.value, 90);
  EXPECT_EQ(placed.placement.right.value, 110);
  EXPECT_EQ(placed.placement.top.value, 40);
  EXPECT_EQ(placed.placement.bottom.value, 80);

  TQ_DischargeConstructor discharge;
  discharge.atlasFrameCount = 1;
  EXPECT_EQ(discharge.NextAtlasFrame(0), 0u);
  discharge.atlasFrameCount = 4;
  uint32_t frame = 0;
  for (int i = 0; i < 200; ++i) {
    const uint32_t next = discharge.NextAtlasFrame(frame);
    ASSERT_NE(next, frame);
    ASSERT_LT(next, 4u);
    frame = next;
  }
}

TEST_F(SpriteStep, AtlasFramesWrapAndACountOfNoneShowsThePictureWhole) {
  TQ_SparkleConstructor field;
  field.atlasFrameCount = 3;
  EXPECT_EQ(field.NextAtlasFrame(2), 0u);
  field.atlasFrameCount = 0;
  EXPECT_EQ(field.NextAtlasFrame(5), 0u);
  field.count.value = 1;
  field.atlasOn = 1;
  field.atlasFrameRate = 10.0f;
  ParticleGeomArray geometry;
  geometry.Bind(field);
  At(field, 1.0f, 0.1f);
  geometry.FillVertices();
  EXPECT_EQ(geometry.Vertices()[0].u, 0.0f);
  EXPECT_EQ(geometry.Vertices()[2].u, 1.0f);
}

// A view of no width (no document): pixel edges cannot say where a fraction
// lies, and the fractions stay as they were.
TEST_F(SpriteStep, EdgesWithoutAViewLeaveTheFractions) {
  TQ_SparkleConstructor field;
  field.viewRect.left.SetValue(40);
  EXPECT_FLOAT_EQ(field.leftFraction, 0.1f);
  document_.ViewSettings().pictureWidth = 0;
  document_.ViewSettings().pictureHeight = 0;
  field.viewRect.left.SetValue(80);
  field.viewRect.bottom.SetValue(80);
  EXPECT_FLOAT_EQ(field.leftFraction, 0.1f);
  EXPECT_EQ(field.bottomFraction, 1.0f);
  field.leftFraction = field.rightFraction = 0.5f;
  document_.ViewSettings().pictureWidth = 400;
  field.SyncPixelParams();
  SRand(4);
  EXPECT_EQ(field.RandomPointInView().x, 200.0f);  // a view of no width gives its left edge
}

class FlowStep : public SpriteStep {
 protected:
  // One sprite of 20 x 20, moving by the flow at `angle`; edge rules that
  // fade out in 500 ms, in in 250 ms and wait 250 ms.
  void Make(uint32_t angle, float speed, int32_t mode) {
    flow_ = std::make_unique<TQ_FlowConstructor>();
    flow_->flowSpeed = speed;
    flow_->angle.value = angle;
    flow_->angle.NotifyListeners(nullptr);  // the flow follows its angle (and speed)
    for (TQ_BoundControl& rule : flow_->bounds) {
      rule.mode.value = mode;
      rule.fadeOutTime.value = 500;
      rule.fadeInTime.value = 250;
      rule.minWait.value = rule.maxWait.value = 250;
    }
    sprite_ = SpriteRecord{};
    sprite_.direction = {1.0f, 1.0f, 0.0f};
    sprite_.halfWidth = sprite_.halfHeight = 10.0f;
  }
  // Frames of 1/8 s on the view clock (exact in floats).
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      time_ += 0.125f;
      flow_->AdvanceViewClock(time_);
      flow_->UpdateSprite(sprite_);
    }
  }

  std::unique_ptr<TQ_FlowConstructor> flow_;
  SpriteRecord sprite_;
  float time_ = 0.0f;
};

TEST_F(FlowStep, StillFlowStaysWhereItIs) {
  Make(0, 0.0f, 0);
  sprite_.position = {50.0f, 60.0f, 0.0f};
  Frames(5);
  EXPECT_EQ(sprite_.position, (Vec3{50.0f, 60.0f, 0.0f}));
}

TEST_F(FlowStep, LeavingAtTheTopFadesWaitsAndReentersBelow) {
  Make(90, 100.0f, TQ_BoundControl::kLeave);  // up the screen, 12.5 pixels a frame
  sprite_.position = {200.0f, -9.0f, 0.0f};
  Frames(1);  // fully outside: taken
  EXPECT_EQ(sprite_.edgeState, TQ_BoundControl::kTop);
  EXPECT_EQ(sprite_.fade, 1.0f);
  Frames(3);
  EXPECT_EQ(sprite_.fade, 0.25f);
  Frames(1);  // half a second of fading
  EXPECT_EQ(sprite_.fade, 0.0f);
  EXPECT_EQ(sprite_.edgeState, -1);
  EXPECT_TRUE(sprite_.waiting);
  Frames(1);  // moved to just inside the bottom edge
  EXPECT_EQ(sprite_.position.y, 300.0f + 10.0f - 1.0f);
  EXPECT_TRUE(sprite_.reentering);
  Frames(2);
  EXPECT_EQ(sprite_.fade, 0.0f);  // still waiting
  EXPECT_TRUE(sprite_.waiting);
  Frames(1);
  EXPECT_FALSE(sprite_.waiting);
  EXPECT_EQ(sprite_.fade, 0.5f);
  Frames(1);
  EXPECT_EQ(sprite_.fade, 1.0f);
  EXPECT_EQ(sprite_.edgeState, -1);
  EXPECT_FALSE(sprite_.reentering);
  EXPECT_FLOAT_EQ(sprite_.position.y, 309.0f - 12.5f);
}

TEST_F(FlowStep, BouncingIsHeldAPixelInside) {
  Make(180, 4.0f, TQ_BoundControl::kBounce);  // to the left, half a pixel a frame
  sprite_.position = {5.0f, 150.0f, 0.0f};
  Frames(1);
  EXPECT_EQ(sprite_.direction.x, -1.0f);
  EXPECT_EQ(sprite_.edgeState, TQ_BoundControl::kLeft);
  Frames(1);
  EXPECT_EQ(sprite_.position.x, 11.0f);
  EXPECT_EQ(sprite_.edgeState, -1);
}

TEST_F(FlowStep, StoppingWaitsJustOutsideThenTurnsBack) {
  Make(0, 100.0f, TQ_BoundControl::kTurnBack);  // to the right
  sprite_.position = {405.0f, 150.0f, 0.0f};
  Frames(1);  // x = 417.5: fully outside the right edge
  EXPECT_TRUE(sprite_.waiting);
  EXPECT_EQ(sprite_.direction.x, -1.0f);
  Frames(1);
  EXPECT_EQ(sprite_.position.x, 409.0f);  // within a pixel of just outside
  Frames(1);
  EXPECT_TRUE(sprite_.waiting);
  Frames(1);
  EXPECT_FALSE(sprite_.waiting);
  EXPECT_EQ(sprite_.edgeState, -1);
  Frames(1);
  EXPECT_FLOAT_EQ(sprite_.position.x, 409.0f - 12.5f);
}

TEST_F(FlowStep, FadeModeZeroThinsTheField) {
  Make(0, 10.0f, 0);
  flow_->timing.timeMode.value = 0;
  flow_->Timeline()->value = 0.5f;
  flow_->count.value = 10;
  EXPECT_EQ(flow_->GetSpriteCount(), 5u);
  flow_->count.value = 1;
  EXPECT_EQ(flow_->GetSpriteCount(), 1u);
  flow_->timing.timeMode.value = 1;
  flow_->count.value = 10;
  EXPECT_EQ(flow_->GetSpriteCount(), 10u);
  EXPECT_EQ(flow_->ModulateColor(0xFF112233) >> 24, 127u);
}

TEST_F(FlowStep, RainRunsDryWithoutAPulse) {
  TQ_RainConstructor rain;
  rain.size.value = 10;
  for (TQ_BoundControl& rule : rain.bounds) rule.fadeOutTime.value = 0;
  SpriteRecord s;
  rain.InitSprite(s);
  s.pulseSpeed = 0.0f;
  float t = 0.0f;
  for (int i = 0; i < 60; ++i) {
    t += 0.1f;
    rain.AdvanceViewClock(t);
    rain.UpdateSprite(s);
  }
  EXPECT_GT(s.position.y, 300.0f);  // fell out and never came back
}

// A streak that fell out is held below the view; when its pulse starts it
// anew inside the view it falls again, by the flow (down, 100 pixels a
// second at size factor 1).
TEST_F(FlowStep, RainStartedAnewByItsPulseFallsAgain) {
  TQ_RainConstructor rain;
  rain.size.value = 10;
  rain.flowSpeed = 100.0f;
  rain.angle.NotifyListeners(nullptr);
  rain.sizeFactorMin = 1.0f;
  SpriteRecord s;
  rain.InitSprite(s);
  s.pulseSpeed = 0.0f;
  float t = 0.0f;
  const auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) {
      t += 0.125f;
      rain.AdvanceViewClock(t);
      rain.UpdateSprite(s);
    }
  };
  frames(40);  // five seconds: out of the view, held by the bottom rule
  ASSERT_GT(s.position.y, 300.0f);
  s.fade = rain.pulseMin;
  s.pulseSpeed = -1.0f;  // below the minimum at the next frame: placed anew
  frames(1);
  ASSERT_LT(s.position.y, 300.0f);
  const float placed = s.position.y;
  frames(2);
  EXPECT_FLOAT_EQ(s.position.y, placed + 25.0f);
}

// At a corner the first rule in side order (top, bottom, left, right) that
// acts takes the sprite; a rule whose test fails passes it on; a sprite one
// rule holds is left alone by the others.
TEST_F(FlowStep, AtACornerTheFirstRuleThatActsTakesTheSprite) {
  using B = TQ_BoundControl;
  const struct {
    int32_t top, left, right, bottom;
    Vec3 at;
    int32_t held;  // edgeState before the frame
    int32_t edgeState;
    Vec3 direction, position;
  } cases[] = {
      // Over the top and left: both bounce, the top is first.
      {B::kBounce, B::kBounce, B::kBounce, B::kBounce, {5, 5, 0}, -1, B::kTop, {1, -1, 0}, {5, 5, 0}},
      // The top would leave but the sprite is not fully outside: the left takes it.
      {B::kLeave, B::kBounce, B::kBounce, B::kBounce, {5, 5, 0}, -1, B::kLeft, {-1, 1, 0}, {5, 5, 0}},
      // Fully above the top and over the right: the top turns it back.
      {B::kTurnBack, B::kBounce, B::kBounce, B::kBounce, {395, -15, 0}, -1, B::kTop, {1, -1, 0}, {395, -15, 0}},
      // Over the right only: the top and left rules never see it.
      {B::kBounce, B::kBounce, B::kBounce, B::kBounce, {395, 150, 0}, -1, B::kRight, {-1, 1, 0}, {395, 150, 0}},
      // Held by the left and over the bottom: the left lets it go a pixel inside, the bottom does nothing.
      {B::kBounce, B::kBounce, B::kBounce, B::kBounce, {5, 295, 0}, B::kLeft, -1, {1, 1, 0}, {11, 295, 0}},
  };
  for (const auto& c : cases) {
    Make(0, 0.0f, B::kBounce);
    flow_->bounds[B::kTop].mode.value = c.top;
    flow_->bounds[B::kLeft].mode.value = c.left;
    flow_->bounds[B::kRight].mode.value = c.right;
    flow_->bounds[B::kBottom].mode.value = c.bottom;
    sprite_.position = c.at;
    sprite_.edgeState = c.held;
    Frames(1);
    EXPECT_EQ(sprite_.edgeState, c.edgeState) << c.at.x << "," << c.at.y;
    EXPECT_EQ(sprite_.direction, c.direction) << c.at.x << "," << c.at.y;
    EXPECT_EQ(sprite_.position, c.position) << c.at.x << "," << c.at.y;
  }
}

// A field stepped as one list leaves every sprite, and the generator, as
// stepping each sprite on its own in list order does: edge rules of every
// mode, wobble redrawn often, sprites fading, waiting and coming back.
TEST_F(FlowStep, AFieldStepsAsEachSpriteAloneInListOrder) {
  const auto make = [] {
    auto field = std::make_unique<TQ_FlowConstructor>();
    field->size.value = 10;
    field->angle.SetValue(35);
    field->flowSpeed = 80.0f;
    field->angle.NotifyListeners(nullptr);
    field->wobbleAmplitude.SetValue(5);
    field->wobbleRate.SetValue(8);
    field->orientation.value = TQ_FlowConstructor::kMirroredX;
    const int32_t modes[4] = {TQ_BoundControl::kLeave, TQ_BoundControl::kBounce, TQ_BoundControl::kTurnBack,
                              TQ_BoundControl::kLeave};
    for (size_t i = 0; i < 4; ++i) {
      field->bounds[i].mode.value = modes[i];
      field->bounds[i].fadeOutTime.value = 300;
      field->bounds[i].fadeInTime.value = 300;
      field->bounds[i].maxWait.value = 500;
    }
    return field;
  };
  std::unique_ptr<TQ_FlowConstructor> whole = make(), alone = make();
  std::vector<SpriteRecord> list(3000);
  for (SpriteRecord& s : list) whole->InitSprite(s);
  std::vector<SpriteRecord> each = list;
  const auto run = [](TQ_FlowConstructor& field, std::vector<SpriteRecord>& sprites, bool asList) {
    SRand(11);
    float t = 0.0f;
    for (int frame = 0; frame < 300; ++frame) {
      field.AdvanceViewClock(t += 1.0f / 60.0f);
      if (asList) {
        field.UpdateSprites(sprites);
      } else {
        for (SpriteRecord& s : sprites) field.UpdateSprite(s);
      }
    }
    return RandState();
  };
  EXPECT_EQ(run(*whole, list, true), run(*alone, each, false));
  EXPECT_EQ(whole->NeedsNewDumpGroup(0), alone->NeedsNewDumpGroup(0));
  int edgeStates = 0, faded = 0, waiting = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    const SpriteRecord &a = list[i], &b = each[i];
    ASSERT_TRUE(a.position == b.position && a.direction == b.direction && a.axisA == b.axisA &&
                a.axisB == b.axisB && a.extra == b.extra && a.timer == b.timer && a.fade == b.fade &&
                a.colour == b.colour && a.edgeState == b.edgeState && a.reentering == b.reentering &&
                a.waiting == b.waiting && a.waitUntil == b.waitUntil && a.waitClock == b.waitClock)
        << "sprite " << i;
    edgeStates += a.edgeState != -1;
    faded += a.fade < 1.0f;
    waiting += a.waiting;
  }
  // The field really went through the edge rules' states.
  EXPECT_GT(edgeStates, 100);
  EXPECT_GT(faded, 30);
  EXPECT_GT(waiting, 30);
}

TEST_F(SpriteStep, ExplosionGrowsWithTheTimeline) {
  TQ_ExplosionConstructor burst;
  burst.size.value = 251;
  burst.position.value = {30.0f, 40.0f, 0.0f};
  ZOR_Timing& timeline = *burst.Timeline();
  const struct {
    int32_t state;
    float value, half, fade;
  } cases[] = {{kStateHidden, 0.0f, 0.0f, 1.0f},
               {kStateAppearing, 0.1f, 125.0f * 0.325f, 0.5f},
               {kStateAppearing, 0.4f, 125.0f * 0.55f, 1.0f},
               {kStateVisible, 1.0f, 125.0f, 1.0f},
               {kStateDisappearing, 0.3f, 125.0f, 1.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state * 10 + int(c.value * 10));
    timeline.state = c.state;
    timeline.value = c.value;
    SpriteRecord s;
    burst.UpdateSprite(s);
    EXPECT_FLOAT_EQ(s.halfWidth, c.half);
    EXPECT_EQ(s.halfHeight, s.halfWidth);
    EXPECT_FLOAT_EQ(s.fade, c.fade);
    EXPECT_EQ(s.position, burst.position.value);
  }
}

// With a fixed seed each appearance replays the same shifts: the hidden
// phase starts the bursts again from the first.
TEST_F(SpriteStep, ExplosionShiftsRepeatAfterAHiddenPhase) {
  TQ_ExplosionConstructor burst;
  burst.seed.value = 7;
  ZOR_Timing& timeline = *burst.Timeline();
  ParticleGeomArray geometry;
  geometry.Bind(burst);
  burst.LoadEffect();
  TQ_2D_Light renderer;
  auto play = [&](float from) {
    std::vector<Vec2> shifts;
    timeline.state = kStateHidden;
    At(burst, from, 0.1f);
    burst.UpdateSprite(geometry.Sprites()[0]);
    timeline.state = kStateVisible;
    for (int second = 1; second <= 3; ++second) {
      At(burst, from + float(second), 0.1f);
      burst.UpdateSprite(geometry.Sprites()[0]);
      burst.SetEffectParams(renderer, geometry);
      shifts.push_back(burst.currentShift);
      shifts.push_back(burst.nextShift);
      Rand();  // other objects drawing in between change nothing
    }
    return shifts;
  };
  const std::vector<Vec2> first = play(10.0f);
  EXPECT_EQ(play(20.0f), first);
  SRand(7);
  const float x = RandUnit(), y = RandUnit();
  EXPECT_EQ(first[0], (Vec2{}));
  EXPECT_EQ(first[1], (Vec2{x, y}));  // the seed's first pair, current a second later
  EXPECT_EQ(first[2], first[1]);
  EXPECT_NE(first[3], first[1]);
}

TEST_F(SpriteStep, BoltsRunStraightWithoutJitterAndFromStartToEnd) {
  TQ_DischargeFXConstructor bolt;
  bolt.start.value = {10.0f, 20.0f, 0.0f};
  bolt.end.value = {110.0f, 20.0f, 0.0f};
  std::vector<TQ_DischargeFXConstructor::Segment> segments;
  bolt.BuildBolt(segments, 1);
  ASSERT_EQ(segments.size(), 1u);
  EXPECT_EQ(segments[0].position, (Vec3{60.0f, 20.0f, 0.0f}));
  EXPECT_EQ(segments[0].width, 100.0f);
  EXPECT_EQ(segments[0].axisA, (Vec3{1.0f, 0.0f, 0.0f}));
  EXPECT_EQ(segments[0].axisB, (Vec3{0.0f, -1.0f, 0.0f}));
  bolt.jitter.SetValue(0);
  bolt.BuildBolt(segments, 4);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(segments[i].width, 25.0f);
    EXPECT_FLOAT_EQ(segments[i].position.x, 22.5f + 25.0f * float(i));
    EXPECT_FLOAT_EQ(segments[i].position.y, 20.0f);
  }
  // Start and end in one place: no length, no direction, nothing undefined.
  bolt.end.value = bolt.start.value;
  bolt.BuildBolt(segments, 3);
  for (const auto& s : segments) EXPECT_TRUE(std::isfinite(s.axisA.x) && std::isfinite(s.position.x));
}

// Adding sprites rebuilds both bolts each time; only the last build is seen,
// and the generator ends where all the builds would have left it.
TEST_F(SpriteStep, BoltsOfNewSpritesAreTheLastBuildWithTheGeneratorMovedOnByAll) {
  TQ_DischargeFXConstructor bolt;
  bolt.start.value = {0.0f, 0.0f, 0.0f};
  bolt.end.value = {300.0f, 200.0f, 0.0f};
  bolt.count.value = 6;
  SRand(21);
  // What happens sprite by sprite: size factor, pulse sign, two builds.
  std::vector<TQ_DischargeFXConstructor::Segment> oldBolt, newBolt;
  for (int i = 0; i < 6; ++i) {
    Rand();
    Rand();
    bolt.BuildBolt(oldBolt, 6);
    bolt.BuildBolt(newBolt, 6);
  }
  const uint32_t after = RandState();
  SRand(21);
  ParticleGeomArray geometry;
  geometry.Bind(bolt);
  EXPECT_EQ(RandState(), after);
  ASSERT_EQ(bolt.NewBolt().size(), 6u);
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(bolt.OldBolt()[i].position, oldBolt[i].position);
    EXPECT_EQ(bolt.NewBolt()[i].axisA, newBolt[i].axisA);
  }
  EXPECT_EQ(RandState(), after);
}

// Between rebuilds each segment moves from the old bolt to the new one by
// (time since the rebuild) x rate, unlimited; the first and last segments
// show the picture's ends.
TEST_F(SpriteStep, DischargeSegmentsMoveTowardsTheNewBoltAndFlicker) {
  TQ_DischargeFXConstructor bolt;
  bolt.start.value = {0.0f, 100.0f, 0.0f};
  bolt.end.value = {300.0f, 100.0f, 0.0f};
  bolt.count.value = 3;
  bolt.flicker.SetValue(100);  // every frame
  ParticleGeomArray geometry;
  geometry.Bind(bolt);
  At(bolt, 0.3f, 0.1f);
  bolt.UpdateGlow();
  EXPECT_EQ(bolt.lastBoltTime, 0.3f);
  At(bolt, 0.35f, 0.05f);
  bolt.UpdateGlow();  // too soon for another bolt
  for (SpriteRecord& s : geometry.Sprites()) bolt.UpdateSprite(s);
  const float u = 0.05f * 5.0f;
  for (size_t i = 0; i < 3; ++i) {
    const SpriteRecord& s = geometry.Sprites()[i];
    const auto& from = bolt.OldBolt()[i];
    const auto& to = bolt.NewBolt()[i];
    EXPECT_NEAR(s.position.x, from.position.x + (to.position.x - from.position.x) * u, 1e-3f);
    EXPECT_NEAR(s.halfWidth, (from.width + (to.width - from.width) * u) * 0.5f, 1e-3f);
    EXPECT_EQ(s.halfHeight, 25.0f);
    EXPECT_EQ(std::fabs(s.vBottom - s.vTop), 0.5f);
  }
  EXPECT_EQ(geometry.Sprites()[0].uLeft, 0.0f);
  EXPECT_EQ(geometry.Sprites()[1].uLeft, 0.195f);
  EXPECT_EQ(geometry.Sprites()[1].uRight, 0.805f);
  EXPECT_EQ(geometry.Sprites()[2].uRight, 1.0f);
  At(bolt, 0.6f, 0.1f);
  bolt.UpdateGlow();
  At(bolt, 0.9f, 0.1f);  // u = 1.5: past the new bolt
  bolt.segmentCounter = 0;
  bolt.UpdateSprite(geometry.Sprites()[0]);
  const auto& from = bolt.OldBolt()[0];
  const auto& to = bolt.NewBolt()[0];
  EXPECT_NEAR(geometry.Sprites()[0].position.y, from.position.y + (to.position.y - from.position.y) * 1.5f, 1e-3f);
}

// A render object keeps its field's sprites and pictures and moves them by
// its local time.
TEST_F(SpriteStep, RenderObjectStepsFillsAndReplays) {
  TQ_SparkleConstructor field;
  field.count.value = 4;
  field.size.value = 20;
  auto object = std::make_unique<TQ_SpriteArrayObj>(field.Clone());
  ParticleGeomArray& geometry = object->Geometry();
  ASSERT_EQ(geometry.Sprites().size(), 4u);
  object->Update(0.0f);
  object->Update(0.5f);
  EXPECT_NEAR(object->Field().viewClock.total, 0.2f, 1e-6f);
  const SpriteRecord& s = geometry.Sprites()[0];
  const SpriteVertex& v = geometry.Vertices()[1];  // top left
  EXPECT_FLOAT_EQ(v.x, s.position.x - s.halfWidth);
  EXPECT_FLOAT_EQ(v.y, s.position.y - s.halfHeight);
  geometry.Sprites()[2].timer = 9.0f;
  object->ResetTime();
  EXPECT_EQ(geometry.Sprites()[2].timer, 0.0f);
}

}  // namespace
}  // namespace zor
