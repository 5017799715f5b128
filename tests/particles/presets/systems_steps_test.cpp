// The control base's frame step and warm-up, and the births of the burst,
// fountain, splash and spray, with a pinned generator and fixed steps.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <numbers>

#include "core/math/vector.h"
#include "core/random.h"
#include "core/timing/timeline.h"
#include "particles/presets/engine/value_routines.h"
#include "particles/presets/systems/fountain_ptcl_sys.h"
#include "particles/presets/systems/spray_ptcl_sys.h"
#include "tests/particles/presets/control_fixture.h"
#include "tests/support/bounded_run.h"

namespace zor::test {
namespace {

using namespace std::chrono_literals;

// A system that counts its steps and warms up for as long as it is told.
class CountingSystem final : public ZOR_ParticleSystemCtrl {
 public:
  std::unique_ptr<ZOR_ParticleSystemCtrl> Clone() const override { return nullptr; }
  CtrlParticleList Emit(float) override {
    ++steps;
    return EmitNone();
  }
  float PreRunSeconds() const override { return seconds; }

  float seconds = 5.0f;
  int steps = 0;
};

// A timeline the test sets; returns it for later changes.
SetTimeline& GiveTimeline(ZOR_ParticleSystemCtrl& system, int32_t state, float value) {
  auto timeline = std::make_unique<SetTimeline>();
  SetTimeline& ref = *timeline;
  ref.state = state;
  ref.value = value;
  system.timing.SetTimeline(std::move(timeline));
  return ref;
}

TEST(ControlUpdate, FrameStepRules) {
  const struct {
    const char* what;
    uint32_t speed;
    std::vector<float> times;
    float lastStep;
  } cases[] = {
      {"the first update steps by 0", 100, {3.0f}, 0.0f},
      {"a frame of 1 s at 100 % steps by 0.2 s", 100, {0.0f, 1.0f}, 0.2f},
      {"at 200 % by 0.4 s", 200, {0.0f, 1.0f}, 0.4f},
      {"time running backwards steps by 0", 100, {2.0f, 1.0f}, 0.0f},
      {"speed 0 steps by 0", 0, {0.0f, 0.1f}, 0.0f},
  };
  for (const auto& c : cases) {
    CountingSystem system;
    system.speed.SetValue(c.speed);
    for (float t : c.times) system.Update(t);
    EXPECT_FLOAT_EQ(system.speed.frameDelta, c.lastStep) << c.what;
    EXPECT_EQ(system.steps, int(c.times.size())) << c.what;
  }
}

TEST(ControlPreRun, StepsOfATenthWhileTheWarmUpLasts) {
  // Steps of an empty system until its charges reach the work bound.
  const uint64_t charge = ZOR_ParticleSystemCtrl::kPreRunStepWork;
  const int bounded = int((ZOR_ParticleSystemCtrl::kPreRunFullSystems * ZOR_ParticleSystemCtrl::liveLimit + charge - 1) /
                          charge);
  const struct {
    float seconds;
    int steps;
  } cases[] = {
      {5.0f, 51},  // after fifty additions of 0.1 in single precision t is still below 5
      {8.0f, 81},
      {15.0f, 150},
      {100.0f, 1001},  // a path of 1 000 pixels at 10 pixels a second, in full
      {0.0f, 0},
      {-3.0f, 0},
      {std::numeric_limits<float>::infinity(), 0},  // a path walked at speed 0
      {std::numeric_limits<float>::quiet_NaN(), 0},
      {1e9f, bounded},
  };
  for (const auto& c : cases) {
    CountingSystem system;
    system.seconds = c.seconds;
    FinishesWithin(10s, "pre-run", [&] { system.PreRun(); });
    EXPECT_EQ(system.steps, c.steps) << c.seconds << " s";
  }
  // Any timeline but the continuous one starts empty.
  CountingSystem random;
  random.particles.PushBack(TQ_SafePtr<CtrlParticle>(new CtrlParticle({0, 0, 0})));
  random.timing.SetValue(ZOR_SmartTiming::kRandom);
  random.PreRun();
  EXPECT_EQ(random.steps, 0);
  EXPECT_TRUE(random.particles.Empty());
}

// A warm-up counts what its particles' steps cost: each step 1, its life
// routine and routines their work, a noise routine 16; the warm-up ends at
// the first step whose sum reaches the bound, so dear particles warm up for
// fewer steps than plain ones, the same number on every machine.
TEST(ControlPreRun, TheBoundCountsWhatEachParticleStepCosts) {
  const size_t kept = ZOR_ParticleSystemCtrl::liveLimit;
  ZOR_ParticleSystemCtrl::liveLimit = 1000;
  const uint64_t bound = ZOR_ParticleSystemCtrl::kPreRunFullSystems * 1000;
  const uint64_t charge = ZOR_ParticleSystemCtrl::kPreRunStepWork;
  const struct {
    const char* what;
    int plain, noisy;
    uint64_t perStep;
  } cases[] = {
      {"plain particles", 1000, 0, 1000 * 1 + charge},
      {"half with a noise routine", 500, 500, 500 * 1 + 500 * (1 + 16) + charge},
      {"none", 0, 0, charge},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CountingSystem system;
    system.seconds = 1e9f;
    for (int i = 0; i < c.plain + c.noisy; ++i) {
      TQ_SafePtr<CtrlParticle> p(new CtrlParticle({0, 0, 0}));
      if (i >= c.plain)
        p->AddRoutine(TQ_SafePtr<InnerParticleRoutine>(new IPR_Perlin(*p, CtrlParticle::kSizeFactor, 1, 0, 1)), false);
      system.particles.PushBack(std::move(p));
    }
    system.PreRun();
    const uint64_t steps = (bound + c.perStep - 1) / c.perStep;
    EXPECT_EQ(uint64_t(system.steps), steps);
    EXPECT_EQ(system.preRunSteps, steps);
    EXPECT_EQ(system.preRunWork, steps * c.perStep);
  }
  ZOR_ParticleSystemCtrl::liveLimit = kept;
}

// A warm-up makes no more births than its work bound admits, however many
// its rate asks for; afterwards the live bound alone holds again.
TEST(ControlPreRun, BirthsStayWithinTheWorkLeft) {
  const size_t kept = ZOR_ParticleSystemCtrl::liveLimit;
  ZOR_ParticleSystemCtrl::liveLimit = 1000;
  const uint64_t bound = ZOR_ParticleSystemCtrl::kPreRunFullSystems * 1000;
  ZOR_FontainPtclSys fountain;
  fountain.births.rate.SetValue(5000000);  // 100 000 a step
  fountain.travelDistance.value = 1000000;
  fountain.particleSpeed.SetValue(25);
  SRand(1);
  fountain.PreRun();
  const size_t born = fountain.particles.Count();
  EXPECT_LE(born, bound / ZOR_ParticleSystemCtrl::kPreRunBirthWork + 1);
  EXPECT_GT(born, 0u);
  EXPECT_GE(fountain.preRunWork, bound);
  fountain.Simulate(0.1f);
  EXPECT_EQ(fountain.particles.Count(), 1000u) << "a frame after the warm-up fills up to the live bound";
  ZOR_ParticleSystemCtrl::liveLimit = kept;
}

TEST(ControlSimulate, NewbornSpreadOverTheStepAndTheLiveBound) {
  ZOR_FontainPtclSys fountain;
  fountain.births.rate.SetValue(25);  // 5 per second
  fountain.travelDistance.value = 1000;
  fountain.particleSpeed.SetValue(25);  // 100 px/s
  fountain.direction.value = 0;
  fountain.direction.Recompute();
  SRand(1);
  fountain.Simulate(1.0f);  // five births over one second
  ASSERT_EQ(fountain.particles.Count(), 5u);
  for (size_t i = 0; i < 5; ++i) EXPECT_NEAR(fountain.particles[i].position.x, 100.0f * float(i) / 5, 1e-3) << i;
  EXPECT_EQ(fountain.Room(10), 10);
  EXPECT_EQ(fountain.Room(-3), 0);
  EXPECT_EQ(fountain.Room(int64_t(1) << 40), int32_t(ZOR_ParticleSystemCtrl::kMaxLiveParticles - 5));
}

TEST(BurstEmission, FiredWithTheVisibilityOncePerAppearance) {
  ZOR_BurstPtclSys burst;
  burst.burstCount.value = 50;
  SetTimeline& timeline = GiveTimeline(burst, kStateAppearing, 0.5f);
  const struct {
    int32_t state;
    float value;
    size_t born;
  } frames[] = {
      {kStateAppearing, 0.5f, 25}, {kStateVisible, 1.0f, 25}, {kStateVisible, 1.0f, 0},
      {kStateHidden, 0.0f, 0},     {kStateAppearing, 0.2f, 10}, {kStateVisible, 1.0f, 40},
  };
  for (const auto& f : frames) {
    timeline.state = f.state;
    timeline.value = f.value;
    EXPECT_EQ(burst.Emit(0.1f).Count(), f.born) << "state " << f.state << " value " << f.value;
  }
  burst.PreRun();  // a restart clears and fires again, without warm-up
  EXPECT_TRUE(burst.particles.Empty());
  EXPECT_EQ(burst.Emit(0.1f).Count(), 50u);
}

// Routines that hold nothing of one particle are made once and shared; a
// changed lifetime makes a new one and leaves the older particles theirs.
TEST(BurstEmission, NewbornShareTheirLifeAndColourRoutines) {
  ZOR_BurstPtclSys burst;
  burst.burstCount.value = 3;
  burst.travelDistance.value = 100;
  burst.particleSpeed.SetValue(25);  // 100 px/s: a life of 1 s
  GiveTimeline(burst, kStateVisible, 1.0f);
  SRand(1);
  CtrlParticleList first = burst.Emit(0.1f);
  ASSERT_EQ(first.Count(), 3u);
  for (size_t i = 1; i < 3; ++i) {
    EXPECT_EQ(first[i].lifeRoutine.Get(), first[0].lifeRoutine.Get()) << i;
    EXPECT_EQ(first[i].routines[0].Get(), first[0].routines[0].Get()) << i;  // coloured by life
  }

  burst.travelDistance.value = 300;
  burst.settings.colours.randomPosition.value = 1;  // each colour at its own phase
  burst.PreRun();
  CtrlParticleList second = burst.Emit(0.1f);
  ASSERT_EQ(second.Count(), 3u);
  EXPECT_NE(second[0].lifeRoutine.Get(), first[0].lifeRoutine.Get());
  EXPECT_FLOAT_EQ(first[0].LifeLimit(), 1.0f);
  EXPECT_FLOAT_EQ(second[0].LifeLimit(), 3.0f);
  EXPECT_NE(second[1].routines[0].Get(), second[0].routines[0].Get());
}

TEST(BurstEmission, FocusPointAndDepthSpread) {
  ZOR_BurstPtclSys burst;
  burst.burstPoint.point.value = {100, 100, 0};
  burst.burstCount.value = 200;
  burst.particleSpeed.SetValue(10);  // 40 px/s
  burst.travelDistance.value = 400;
  burst.focusMode.value = 1;
  burst.direction.halfWidth.value = 90;  // the whole opening
  burst.birthRadius.value = 100;
  SRand(11);
  const CtrlParticleList born = burst.Emit(0.1f);
  ASSERT_EQ(born.Count(), 200u);
  const Vec3 focus{100 + 100 / std::sin(std::numbers::pi_v<float> / 4), 100, 0};  // 141.4 px ahead
  for (const auto& p : born) {
    EXPECT_LE(Vec3Length(p->position - burst.burstPoint.point.value), 100.001f);
    const Vec3 to = Vec3Normalize(focus - p->position);
    EXPECT_NEAR(p->velocity.x, 40 * to.x, 1e-3);
    EXPECT_NEAR(p->velocity.y, 40 * to.y, 1e-3);
    EXPECT_EQ(p->params[CtrlParticle::kRandomB], 0.0f);
    EXPECT_FLOAT_EQ(p->LifeLimit(), 10.0f);
  }

  // Without focus: directions fill +-30 degrees of a 60 degree opening, out of
  // the plane by up to +-30 degrees with depth spread.
  burst.focusMode.value = 0;
  burst.direction.halfWidth.value = 60;
  burst.birthRadius.value = 0;
  for (int32_t depth : {0, 1}) {
    burst.depthSpread.value = depth;
    burst.PreRun();
    float most = 0;
    for (const auto& p : burst.Emit(0.1f)) {
      const Vec3 v = p->velocity / 40;
      EXPECT_NEAR(Vec3Length(v), 1, 1e-5);
      if (!depth) {
        EXPECT_LE(std::fabs(std::atan2(-v.y, v.x)) * 180 / std::numbers::pi_v<float>, 30.001f);
      }
      const float out = std::asin(std::fabs(v.z)) * 180 / std::numbers::pi_v<float>;
      EXPECT_LE(out, 30.01f);
      most = std::max(most, out);
    }
    if (depth)
      EXPECT_GT(most, 25.0f);
    else
      EXPECT_EQ(most, 0.0f);
  }
}

TEST(SplashEmission, SectorSplashAndSprayRate) {
  ZOR_SplashPtclSys splash;
  splash.splashCount.value = 30;
  splash.emitFromSector.value = 1;
  splash.sectorEmitter.point.value = {200, 200, 0};
  splash.sectorEmitter.direction.value = 90;
  splash.sectorEmitter.width.value = 60;
  splash.sectorEmitter.radius.value = 50;
  splash.lifeTime.SetValue(150);
  splash.velocityDirection.value = 0;
  splash.velocityDirection.Recompute();
  splash.velocityDirection.halfWidth.value = 10;
  splash.particleSpeed.SetValue(20);
  SRand(4);
  const CtrlParticleList born = splash.Emit(0.1f);
  ASSERT_EQ(born.Count(), 30u);
  for (const auto& p : born) {
    const Vec3 d = p->position - Vec3{200, 200, 0};
    EXPECT_LE(Vec3Length(d), 50.001f);
    EXPECT_LE(d.y, 1e-3f);  // the sector opens upwards: 60 to 120 degrees
    EXPECT_FLOAT_EQ(p->LifeLimit(), 1.5f);
    EXPECT_NEAR(Vec3Length(p->velocity), 20, 1e-4);
    EXPECT_LE(std::fabs(std::atan2(-p->velocity.y, p->velocity.x)) * 180 / std::numbers::pi_v<float>, 10.001f);
  }
  EXPECT_TRUE(splash.Emit(0.1f).Empty());

  ZOR_SprayPtclSys spray;
  spray.births.rate.SetValue(100);  // 20 per second
  GiveTimeline(spray, kStateAppearing, 0.5f);
  int total = 0;
  for (int i = 0; i < 100; ++i) total += int(spray.Emit(0.1f).Count());
  EXPECT_NEAR(total, 100, 1);  // 10 s at half visibility
}

}  // namespace
}  // namespace zor::test
