// How the presets and wanderers move their particles: the fire's own
// acceleration, the smoke's wind, the stream's straight flow, a wandering
// sprite's homing and the tracer's silence at trace life 0.
#include <gtest/gtest.h>

#include <cmath>

#include "core/math/vector.h"
#include "core/random.h"
#include "particles/presets/kinds/brown_animation.h"
#include "particles/presets/kinds/firefly.h"
#include "particles/presets/kinds/fountain_presets.h"
#include "particles/presets/kinds/stream_ptcl_sys.h"
#include "tests/particles/presets/control_fixture.h"

namespace zor::test {
namespace {

TEST(PresetMotion, FireAcceleratesAlongItsDirectionSmokeDriftsWithTheWind) {
  SRand(3);
  TQ_PtclFire fire;
  fire.direction.SetValue(90);
  fire.settings.launchSpeed.SetValue(10);  // read as 50 px/s2
  fire.settings.flags = PtclSysSettings::kVerticalLaunch;
  fire.settings.launchMode.value = 1;
  fire.particleSpeed.SetValue(10);
  fire.travelDistance.value = 100;
  CtrlParticle flame({0, 0, 0});
  fire.InitParticle(flame);
  EXPECT_NEAR(flame.constantAcceleration.x, 0, 1e-4);
  EXPECT_NEAR(flame.constantAcceleration.y, -50, 1e-4);  // up the screen

  TQ_PtclSmoke smoke;
  smoke.wind.SetValue(50);  // calm
  smoke.settings.airResistance.SetValue(100);
  smoke.settings.flags = PtclSysSettings::kVerticalLaunch;
  smoke.particleSpeed.SetValue(10);
  smoke.travelDistance.value = 100;
  CtrlParticle puff({0, 0, 0});
  smoke.InitParticle(puff);
  EXPECT_EQ(smoke.settings.flags & PtclSysSettings::kVerticalLaunch, 0u);  // cleared for good
  EXPECT_FLOAT_EQ(smoke.wind.result, 0);
  const float before = Vec3Length(puff.velocity);
  for (int i = 0; i < 10; ++i) puff.Step(0.1f);
  EXPECT_LT(Vec3Length(puff.velocity), before);  // pulled to rest
}

TEST(PresetMotion, StreamWithoutSpreadFlowsStraightAcross) {
  SRand(5);
  TQ_StreamPtclSys stream;
  stream.flowQuad.SetCentredRect(100, 200, 50, 100, 0);
  stream.particleSpeed.SetValue(10);
  stream.lifeTime.SetValue(500);
  stream.births.rate.SetValue(100);
  auto timeline = std::make_unique<SetTimeline>();
  stream.timing.SetTimeline(std::move(timeline));
  stream.Emit(1.0f);
  ASSERT_GT(stream.particles.Count(), 5u);
  for (const auto& p : stream.particles) {
    EXPECT_NEAR(p->velocity.x, 0, 1e-3);
    EXPECT_NEAR(p->velocity.y, 20, 1e-3);
  }
  // Edges that meet leave no way across: no motion, never a NaN.
  TQ_StreamPtclSys flat;
  flat.particleSpeed.SetValue(10);
  flat.births.rate.SetValue(100);
  flat.timing.SetTimeline(std::make_unique<SetTimeline>());
  flat.Emit(1.0f);
  ASSERT_GT(flat.particles.Count(), 0u);
  for (const auto& p : flat.particles) EXPECT_EQ(p->velocity, (Vec3{}));
}

TEST(WanderMotion, ASpriteOutsideTurnsHomeAndOneOnTheCentreStaysFinite) {
  ZOR_BrownAnimation brown;
  brown.area.rect.SetCentredRect(200, 100, 100, 50, 0);
  brown.speedFactor.SetValue(25);  // 1.0
  brown.turnTime.SetValue(49);     // 1.0 s
  IPR_Brownian wander(brown.area.rect, brown.speedFactor, brown.changeRate, brown.turnTime);
  wander.timer = 100;
  CtrlParticle out({300, 50, 0});
  wander.velocity = {100, 0, 0};
  wander.Apply(0.1f, out);
  EXPECT_FALSE(wander.wasInside);
  EXPECT_NEAR(wander.turnAcceleration.x, -200, 1e-2);  // (100 x (-1, 0) - v) / 1 s
  IPR_Brownian centred(brown.area.rect, brown.speedFactor, brown.changeRate, brown.turnTime);
  centred.timer = 100;
  centred.wasInside = true;
  CtrlParticle at({100, 50, 0});
  brown.area.rect.SetCentredRect(-10, -10, 100, 50, 0);  // turned inside out: on the centre, yet outside
  centred.Apply(0.1f, at);
  EXPECT_FALSE(centred.wasInside);
  EXPECT_FALSE(std::isnan(centred.turnAcceleration.x) || std::isnan(at.position.x));
}

TEST(WanderMotion, TraceLifeZeroShedsNothingAndOldTracesStillAge) {
  ZOR_ParticleTracer tracer;
  tracer.births.rate.SetValue(500);
  CtrlParticleList sprites;
  sprites.PushBack(TQ_SafePtr<CtrlParticle>(new CtrlParticle({10, 10, 0})));
  tracer.traces.PushBack(TQ_SafePtr<CtrlParticle>(new CtrlParticle({0, 0, 0})));
  tracer.traces[0].SetLifeRoutine(TQ_SafePtr<IPR_ConstantAge>(new IPR_ConstantAge(0.5f)));
  tracer.Shed(sprites, 10, 0.3f);
  EXPECT_EQ(tracer.traces.Count(), 1u);
  tracer.Shed(sprites, 10, 0.3f);
  EXPECT_EQ(tracer.traces.Count(), 0u);
  tracer.traceLife.SetValue(50);
  tracer.Shed(sprites, 10, 0.1f);
  EXPECT_EQ(tracer.traces.Count(), 10u);
}

// A new trace lives the trace life; with a drift k above 0 it flies off at
// up to k x the sprite size over its life, in a direction drawn after the
// distance (both after the settings' own draws); otherwise it moves from its
// quad centre by k times the way from the circle's centre over its life (k -1:
// into the centre). It never varies in opacity.
TEST(WanderMotion, TracesDriftAwayOrContractByTheDrift) {
  const Vec3 centre{100, 100, 0};
  const float size = 40, life = 0.5f;
  for (uint32_t driftValue : {0u, 25u, 75u, 100u}) {
    SCOPED_TRACE(driftValue);
    const float k = driftValue * 0.02f - 1;
    ZOR_ParticleTracer tracer;
    tracer.traceLife.SetValue(50);
    tracer.drift.SetValue(driftValue);
    CtrlParticle probe({110, 95, 0});
    SRand(3);
    tracer.settings.InitParticle(probe, TQ_SafePtr<IPR_ConstantAge>(new IPR_ConstantAge(life)));
    uint32_t state = RandState();
    const auto draw = [&state] {
      state = state * 214013u + 2531011u;
      return float(state >> 16 & 0x7FFF) / 32767.0f;
    };
    CtrlParticle trace({110, 95, 0});
    trace.params[CtrlParticle::kRandomB] = 0.7f;
    SRand(3);
    tracer.InitTrace(trace, centre, size);
    Vec3 want;
    if (k > 0) {
      const float r = size * draw(), h = 360 * draw() * 3.1415927f / 180;
      want = Vec3{r * std::cos(h), -r * std::sin(h), 0} * (k / life);
    } else {
      want = (trace.QuadCentre() - centre) * (k / life);
    }
    EXPECT_NEAR(trace.velocity.x, want.x, 1e-3f);
    EXPECT_NEAR(trace.velocity.y, want.y, 1e-3f);
    EXPECT_EQ(trace.velocity.z, want.z);
    EXPECT_EQ(trace.params[CtrlParticle::kRandomB], 0.0f);
    if (k > 0) {
      EXPECT_LE(Vec3Length(trace.velocity), size * k / life + 1e-3f);
    }
  }
}

}  // namespace
}  // namespace zor::test
