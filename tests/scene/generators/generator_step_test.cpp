// How generators move their particles: the processes, the list step, the
// emission pass, the origins, and each kind's own stepping, with the
// program's random generator seeded and fixed frame steps.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <limits>

#include "core/noise/noise.h"
#include "core/random.h"
#include "scene/generators/bling.h"
#include "scene/generators/brown_animation.h"
#include "scene/generators/custom_airbrush.h"
#include "scene/generators/falling_stars.h"
#include "scene/generators/firework.h"
#include "scene/generators/lightning.h"
#include "scene/generators/path_animation.h"
#include "scene/generators/radial_rays.h"
#include "scene/generators/smoke.h"
#include "scene/generators/static_animation.h"
#include "scene/generators/twinkling_stars.h"
#include "tests/scene/generators/generator_fixtures.h"
#include "tests/support/bounded_run.h"

namespace zor::test {
namespace {

// A generator that only moves its lists, for the engine's own rules.
class PlainGenerator final : public TQ_ParticleGenerator {
 public:
  void Render(TQ_2D_Light&, TQ_ParticlesObj&) override {}
  void BuildGeometry(TQ_ParticlesObj&) override {}
  std::unique_ptr<TQ_ParticleGenerator> Clone() const override { return std::make_unique<PlainGenerator>(*this); }
  // Each particle born records its emitter's position in channel 5.
  void SetupParticle(Particle& born, const Particle& emitter) override { born.channels[5] = emitter.position.x; }
};

bool Step(Particle& p, float dt) {
  bool alive = true;
  for (const auto& process : p.processes) alive = process->Apply(dt, p) && alive;
  return alive;
}

TEST(GeneratorStep, ProcessEdgeCases) {
  {  // an age limit of 0 kills at the first step, even with no time passing
    Particle p;
    p.Add<PAgeConst>(0.0f);
    EXPECT_FALSE(Step(p, 0.0f));
  }
  {  // life dies in the step in which it reaches exactly 1
    Particle p;
    p.Add<PLifeConst>(0.5f);
    EXPECT_TRUE(Step(p, 1.0f));
    EXPECT_FALSE(Step(p, 1.0f));
    EXPECT_EQ(p.channels[kChannelLife], 1.0f);
  }
  {  // t0 = t1: the whole change at the first step with age >= t0, then nothing
    Particle p;
    p.Add<PAgeConst>(10.0f);
    p.Add<PFade>(kChannelAlpha, 0.5f, 0.5f, -0.75f);
    Step(p, 0.25f);
    EXPECT_EQ(p.channels[kChannelAlpha], 1.0f);
    Step(p, 0.25f);
    EXPECT_FLOAT_EQ(p.channels[kChannelAlpha], 0.25f);
    Step(p, 0.25f);
    EXPECT_FLOAT_EQ(p.channels[kChannelAlpha], 0.25f);
  }
  {  // the change is linear in age whatever the steps, and a passed window applies at once
    Particle a, b;
    for (Particle* p : {&a, &b}) {
      p->Add<PAgeConst>(10.0f);
      p->Add<PFade>(kChannelSize, 0.0f, 2.0f, 4.0f);
    }
    Step(a, 0.5f);
    for (int i = 0; i < 5; ++i) Step(b, 0.1f);
    EXPECT_FLOAT_EQ(a.channels[kChannelSize], 2.0f);
    EXPECT_FLOAT_EQ(b.channels[kChannelSize], 2.0f);
    Step(a, 5.0f);
    EXPECT_FLOAT_EQ(a.channels[kChannelSize], 5.0f);
  }
  {  // nothing to change, nothing changes
    Particle p;
    p.Add<PAgeConst>(10.0f);
    p.Add<PFade>(kChannelAlpha, 0.0f, 1.0f, 0.0f);
    Step(p, 0.5f);
    EXPECT_EQ(p.channels[kChannelAlpha], 1.0f);
  }
  {  // the window of a steady change is open at both ends
    for (float life : {0.25f, 0.75f}) {
      Particle p;
      p.channels[kChannelLife] = life;
      p.Add<PSteady>(kChannelSize, 0.25f, 0.75f, 2.0f);
      Step(p, 1.0f);
      EXPECT_EQ(p.channels[kChannelSize], 1.0f);
    }
  }
  {  // uniform acceleration and spin
    Particle p({10, 20, 0});
    p.Add<PKinetic>(Vec3{1, 2, 0}, Vec3{0, 4, 0});
    p.Add<PSpin>(0.5f);
    Step(p, 2.0f);
    EXPECT_EQ(p.position, (Vec3{12, 32, 0}));
    EXPECT_EQ(p.channels[kChannelRotation], 1.0f);
    EXPECT_EQ(static_cast<PKinetic&>(*p.processes[0]).velocity, (Vec3{1, 10, 0}));
  }
}

TEST(GeneratorStep, ListStepRunsEveryProcessAndKeepsTheOrder) {
  ParticleList list;
  for (int i = 0; i < 4; ++i) list.Append({float(i), 0, 0});
  list[1].Add<PAgeConst>(0.0f);  // dies
  list[1].Add<PAgeConst>(0.0f);  // and dies again: still removed once
  list[1].Add<PSpin>(1.0f);      // runs after the answers were false
  list[2].Add<PAgeConst>(5.0f);
  list[2].Add<PAgeConst>(0.0f);
  list[3].Add<PSpin>(1.0f);
  const Particle* dying = &list[1];
  StepParticleList(list, 0.5f);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].position.x, 0.0f);  // no processes: never dies
  EXPECT_EQ(list[1].position.x, 3.0f);
  EXPECT_EQ(list[1].channels[kChannelRotation], 0.5f);
  EXPECT_EQ(dying->channels[kChannelRotation], 0.5f);
  // A slot left behind is taken by the next particle, with defaults.
  Particle& next = list.Append({7, 7, 7});
  EXPECT_EQ(next.channels, Particle::kDefaultChannels);
  EXPECT_TRUE(next.processes.empty());
  EXPECT_EQ(next.previousPosition, (Vec3{7, 7, 7}));
}

TEST(GeneratorStep, ACopiedTwinkleKeepsItsTimerUntilTheNextDraw) {
  Particle p;
  p.Add<PTwinkle>(kChannelSize, 0.3f, 2.0f, 0.5f);
  const Particle copy = p;
  const auto& twinkle = static_cast<const PTwinkle&>(*copy.processes[0]);
  EXPECT_EQ(twinkle.timer, 0.3f);
  EXPECT_EQ(twinkle.interval, 0.5f);
  // Past the interval: two draws, r then u, set the size and the next interval.
  SRand(11);
  const int r = Rand();
  const float u = RandUnit();
  SRand(11);
  Step(p, 0.25f);
  if (r % 3 != 0) {
    EXPECT_EQ(p.channels[kChannelSize], 2.0f);
    EXPECT_FLOAT_EQ(static_cast<PTwinkle&>(*p.processes[0]).interval, 0.2f + u * 2.3f);
  } else {
    EXPECT_FLOAT_EQ(p.channels[kChannelSize], 2.0f * (1.0f + u * 0.5f));
    EXPECT_EQ(static_cast<PTwinkle&>(*p.processes[0]).interval, 0.2f);
  }
  EXPECT_EQ(static_cast<PTwinkle&>(*p.processes[0]).timer, 0.0f);
}

TEST(GeneratorStep, WanderingCopiesSteerHomeFromOutside) {
  MediaQuad region;
  region.corners[0].value = {0, 0, 0};
  region.corners[3].value = {100, 50, 0};
  UINTSclaleTo<float> scale(25, 0.04f), period(0, 0.08f, 0.25f), steering(0, 0.02f, 0.02f);
  const WanderSettings settings{&region, &scale, &period, &steering};
  {  // on the edge counts as inside
    Particle p({100, 50, 0});
    auto& w = p.Add<PBrownian>(&settings, Vec3{}, Vec3{}, 0.0f, 10.0f, false);
    Step(p, 0.0f);
    EXPECT_TRUE(w.inside);
  }
  {  // outside after being inside: a pull toward the centre for the steering time
    Particle p({200, 25, 0});
    auto& w = p.Add<PBrownian>(&settings, Vec3{}, Vec3{}, 0.0f, 10.0f, true);
    Step(p, 0.01f);
    EXPECT_FALSE(w.inside);
    EXPECT_FLOAT_EQ(w.acceleration.x, -100.0f / 0.02f);
    EXPECT_EQ(w.acceleration.y, 0.0f);
    EXPECT_LT(p.position.x, 200.0f);
  }
  {  // at the centre of an inverted rectangle home has no direction: no NaN
    MediaQuad inverted;
    inverted.corners[0].value = {100, 100, 0};
    inverted.corners[3].value = {0, 0, 0};
    const WanderSettings upside{&inverted, &scale, &period, &steering};
    Particle p({50, 50, 0});
    auto& w = p.Add<PBrownian>(&upside, Vec3{3, 4, 0}, Vec3{}, 0.0f, 10.0f, true);
    Step(p, 0.01f);
    EXPECT_TRUE(std::isfinite(w.acceleration.x) && std::isfinite(p.position.x));
  }
}

// When the change timer runs out it restarts at 0.5 P + u P; a copy inside
// also takes a new course, ty = u x 200 - 100 drawn before tx, reached over
// the steering time T: acceleration (target - velocity) / T for T seconds.
// One outside keeps its turn and only restarts the timer.
TEST(GeneratorStep, WanderingCopiesChangeCourseWhenTheirTimerRunsOut) {
  MediaQuad region;
  region.corners[0].value = {0, 0, 0};
  region.corners[3].value = {100, 50, 0};
  UINTSclaleTo<float> scale(25, 0.04f), period(10, 0.08f, 0.25f), steering(49, 0.02f, 0.02f);  // 1, 1.05 s, 1 s
  const WanderSettings settings{&region, &scale, &period, &steering};
  const double P = 1.05, T = 1.0, dt = 0.1;
  for (bool inside : {true, false}) {
    SCOPED_TRACE(inside);
    const Vec3 start = inside ? Vec3{50, 25, 0} : Vec3{150, 25, 0};
    const Vec3 turn = inside ? Vec3{} : Vec3{-3, 0, 0};  // outside: a homeward turn under way
    Particle p(start);
    auto& w = p.Add<PBrownian>(&settings, Vec3{10, -5, 0}, turn, 0.5f, 0.05f, inside);
    SRand(11);
    Step(p, float(dt));
    uint32_t state = 11;
    const auto u = [&state] {
      state = state * 214013u + 2531011u;
      return double(state >> 16 & 0x7FFF) / 32767.0;
    };
    EXPECT_NEAR(w.changeTimer, P * 0.5 + u() * P, 1e-5);
    double ax = turn.x, ay = turn.y, timer = 0.5 - dt;
    if (inside) {
      const double ty = u() * 200 - 100, tx = u() * 200 - 100;
      ax = (tx - 10) / T;
      ay = (ty + 5) / T;
      timer = T - dt;
    }
    EXPECT_NEAR(w.acceleration.x, ax, 1e-3);
    EXPECT_NEAR(w.acceleration.y, ay, 1e-3);
    EXPECT_NEAR(w.accelerationTimer, timer, 1e-5);
    EXPECT_NEAR(p.position.x, start.x + 10 * dt + 0.5 * ax * dt * dt, 1e-3);
    EXPECT_NEAR(p.position.y, start.y - 5 * dt + 0.5 * ay * dt * dt, 1e-3);
    EXPECT_NEAR(w.velocity.x, 10 + ax * dt, 1e-3);
    EXPECT_NEAR(w.velocity.y, -5 + ay * dt, 1e-3);
  }
}

// A particle emitted with the default set takes its emitter's alpha, lives
// the lifetime, fades by 1 over it, and flies at the first draw's share of
// the speed in some direction, unaccelerated.
TEST(GeneratorStep, EmittedParticlesGetTheDefaultSet) {
  TQ_FallingStars stars;  // its trail sprites are emitted with the default set
  stars.lifetime.SetValue(150);  // 1.5 s
  stars.speed.SetValue(40);
  const float speed = stars.speed.result;
  Particle emitter({10, 20, 0});
  emitter.channels[kChannelAlpha] = 0.8f;
  SRand(6);
  Particle born({10, 20, 0});
  stars.SetupParticle(born, emitter);
  const float share = float(uint32_t(6u * 214013u + 2531011u) >> 16 & 0x7FFF) / 32767.0f;
  EXPECT_EQ(born.channels[kChannelAlpha], 0.8f);
  ASSERT_EQ(born.processes.size(), 3u);
  auto* age = dynamic_cast<PAgeConst*>(born.processes[0].get());
  auto* fade = dynamic_cast<PFade*>(born.processes[1].get());
  auto* motion = dynamic_cast<PKinetic*>(born.processes[2].get());
  ASSERT_TRUE(age && fade && motion);
  EXPECT_FLOAT_EQ(age->limit, 1.5f);
  EXPECT_EQ(fade->channel, kChannelAlpha);
  EXPECT_EQ(fade->t0, 0.0f);
  EXPECT_FLOAT_EQ(fade->t1, 1.5f);
  EXPECT_EQ(fade->remaining, -1.0f);
  EXPECT_NEAR(Vec3Length(motion->velocity), share * speed, 1e-3f);
  EXPECT_EQ(motion->acceleration, (Vec3{}));
  for (int i = 0; i < 5; ++i) Step(born, 0.15f);  // half the life
  EXPECT_NEAR(born.channels[kChannelAlpha], 0.8f - 0.5f, 1e-4f);
}

TEST(GeneratorStep, EmissionSpacesParticlesStrictlyBetweenPassesAndKeepsFractions) {
  PlainGenerator g;
  g.emissionRate.SetValue(3);  // per second
  g.emissionSwitch.SetValue(1);
  Particle& point = g.emissionPoints.Append({0, 0, 0});
  point.position = {40, 0, 0};
  g.EmitBetween(1.0f);  // 3 due, at 1/4, 2/4 and 3/4 of the way
  ASSERT_EQ(g.particles.size(), 3u);
  EXPECT_EQ(g.particles[0].position.x, 10.0f);
  EXPECT_EQ(g.particles[2].position.x, 30.0f);
  EXPECT_EQ(g.particles[2].channels[5], 40.0f);
  EXPECT_EQ(g.emissionPoints[0].previousPosition.x, 40.0f);
  EXPECT_EQ(g.emissionRate.lastEmission, 1.0f);
  // Fractions wait until a whole particle is due.
  g.EmitBetween(1.2f);
  EXPECT_EQ(g.emissionRate.lastEmission, 1.0f);
  EXPECT_EQ(g.particles.size(), 3u);
  g.EmitBetween(1.4f);
  EXPECT_EQ(g.emissionRate.lastEmission, 1.4f);
  EXPECT_EQ(g.particles.size(), 4u);
  // Time going back by more than one interval moves the last pass back, emitting nothing.
  g.EmitBetween(0.5f);
  EXPECT_EQ(g.emissionRate.lastEmission, 0.5f);
  EXPECT_EQ(g.particles.size(), 4u);
  // Switched off, points keep their previous positions: the next pass spreads over the whole way.
  g.emissionSwitch.SetValue(0);
  g.emissionPoints[0].position = {100, 0, 0};
  g.EmitBetween(1.5f);
  EXPECT_EQ(g.particles.size(), 4u);
  EXPECT_EQ(g.emissionPoints[0].previousPosition.x, 40.0f);
  g.emissionSwitch.SetValue(1);
  g.EmitBetween(2.5f);
  ASSERT_EQ(g.particles.size(), 7u);
  EXPECT_EQ(g.particles[4].position.x, 55.0f);
  // Without emission points nothing is emitted.
  PlainGenerator none;
  none.emissionRate.SetValue(1000);
  none.emissionSwitch.SetValue(1);
  none.EmitBetween(10.0f);
  EXPECT_TRUE(none.particles.empty());
}

TEST(GeneratorStep, OriginsOwedWhileHiddenAppearTogether) {
  TQ_Smoke smoke;
  SetTimeline& timeline = DriveTimeline(smoke);
  smoke.originRate.SetValue(2);
  smoke.originLifetime.SetValue(100);  // 4 s
  timeline.Set(kStateHidden, 0.0f);
  for (int i = 0; i < 8; ++i) smoke.StepOrigins(0.25f);
  EXPECT_TRUE(smoke.origins.empty());
  timeline.Set(kStateVisible, 1.0f);
  smoke.StepOrigins(0.0f);
  EXPECT_EQ(smoke.origins.size(), 3u);  // 2.0 s owed, one every 0.5 s while more than 0.5 is owed
  EXPECT_FLOAT_EQ(smoke.originAccumulator, 0.5f);
  // An origin whose life reaches exactly 0 lives until the next step.
  smoke.origins.resize(1);
  smoke.origins[0].life = 0.5f;
  smoke.originRate.SetValue(0);
  smoke.StepOrigins(0.5f);
  EXPECT_EQ(smoke.origins.size(), 1u);
  smoke.StepOrigins(0.1f);
  EXPECT_TRUE(smoke.origins.empty());
}

TEST(GeneratorStep, SmokePuffsAndPreRun) {
  TQ_Smoke smoke;
  SetTimeline& timeline = DriveTimeline(smoke);
  smoke.originRate.SetValue(4);
  smoke.originLifetime.SetValue(250);  // 10 s
  smoke.wind.SetValue(0);
  smoke.direction.SetValue(90);
  SRand(9);
  const float u0 = RandUnit(), spin = RandUnit() * 100.0f - 50.0f, turn = RandUnit() * 360.0f;
  SRand(9);
  const ParticleOrigin puff = smoke.NewOrigin();
  EXPECT_EQ(puff.acceleration, (Vec3{-100, 0, 0}));
  EXPECT_NEAR(puff.velocity.y, -100.0f, 1e-3f);  // 90 degrees: up the screen
  (void)u0;
  ASSERT_EQ(puff.motionCount, 5u);
  EXPECT_FLOAT_EQ(puff.motions[1].p0, 0.1f);
  EXPECT_FLOAT_EQ(puff.motions[2].p0, 5.0f);
  EXPECT_FLOAT_EQ(puff.motions[2].p1, 8.0f);
  EXPECT_FLOAT_EQ(puff.motions[4].p0, spin);
  EXPECT_NEAR(puff.axisU.x, std::cos(turn * 3.1415927f / 180.0f), 1e-5f);
  // Built, the smoke has run for five seconds: a puff every quarter second.
  Running<TQ_Smoke> running(smoke);
  EXPECT_EQ(running.copy.origins.size(), 19u);
  timeline.Set(kStateHidden, 0.0f);
  Running<TQ_Smoke> hidden(smoke);
  EXPECT_TRUE(hidden.copy.origins.empty());
  // A puff of no life does not grow.
  timeline.Set(kStateVisible, 1.0f);
  smoke.originLifetime.SetValue(0);
  ParticleOrigin still = smoke.NewOrigin();
  for (uint32_t i = 0; i < still.motionCount; ++i) still.motions[i].function(still, 0.0f, still.motions[i]);
  EXPECT_EQ(still.size, 0.5f);
}

TEST(GeneratorStep, StarsAreBornInTheRegionYBeforeX) {
  TQ_FallingStars stars;
  stars.starRate.SetValue(100);  // 2 per second
  stars.starSpeed.SetValue(25);  // 200 px/s
  stars.direction.SetValue(270);
  stars.steadyTime.SetValue(100);
  stars.region.corners[0].value = {100, 50, 0};
  stars.region.corners[3].value = {300, 150, 0};
  stars.timeScale.totalTime = 1.0f;
  SRand(2024);
  const int count = Rand() % 5;  // k = 2 x trunc(2 x 1.0) = 4
  std::vector<Vec3> expected;
  std::vector<float> spins;
  for (int i = 0; i < count; ++i) {
    const float y = 50 + RandUnit() * 100, x = 100 + RandUnit() * 200;
    expected.push_back({x, y, 0});
    RandUnit();  // rotation
    spins.push_back(Rand() % 2 != 0 ? -0.4f : 0.4f);
  }
  SRand(2024);
  stars.SpawnStars();
  EXPECT_EQ(stars.starRate.lastEmission, 1.0f);
  ASSERT_EQ(stars.emissionPoints.size(), size_t(count));
  for (int i = 0; i < count; ++i) {
    const Particle& star = stars.emissionPoints[size_t(i)];
    EXPECT_EQ(star.position, expected[size_t(i)]);
    EXPECT_EQ(star.channels[kChannelAlpha], 0.0f);
    const auto& flight = static_cast<const PKinetic&>(*star.processes[1]);
    EXPECT_NEAR(flight.velocity.x, 0.0f, 1e-3f);
    EXPECT_FLOAT_EQ(flight.velocity.y, 200.0f);  // straight down the screen
    EXPECT_FLOAT_EQ(static_cast<const PSpin&>(*star.processes[3]).rate, spins[size_t(i)]);
  }
  // Too little time for a whole star: one draw, no star, the last emission stays.
  const size_t before = stars.emissionPoints.size();
  stars.timeScale.totalTime = 1.4f;
  SRand(7);
  Rand();
  const uint32_t afterOneDraw = RandState();
  SRand(7);
  stars.SpawnStars();
  EXPECT_EQ(stars.emissionPoints.size(), before);
  EXPECT_EQ(stars.starRate.lastEmission, 1.0f);
  EXPECT_EQ(RandState(), afterOneDraw);
}

TEST(GeneratorStep, FireworksLaunchByTimingKind) {
  {  // continuous: a star whenever the clock passes the next launch, 0.5 / N apart
    TQ_FireworkSimple fw;
    fw.starCount.SetValue(4);
    fw.originTimeScale.SetValue(50);  // factor 1
    fw.starSpeed.SetValue(10);
    Running<TQ_FireworkSimple> r(fw);
    std::vector<size_t> stars;
    for (int frame = 0; frame <= 6; ++frame) {
      r.object->Update(0.1f * float(frame));
      stars.push_back(r.copy.emissionPoints.size());
    }
    EXPECT_EQ(stars, (std::vector<size_t>{0, 1, 1, 2, 2, 3, 2}));  // the first has flown its half second
    const auto& life = static_cast<const PLifeConst&>(*r.copy.emissionPoints[0].processes[0]);
    EXPECT_FLOAT_EQ(life.rate, 2.0f);  // half a second
  }
  {  // continuous with no stars: one leaves, and no other follows
    TQ_FireworkSimple fw;
    fw.originTimeScale.SetValue(50);
    Running<TQ_FireworkSimple> r(fw);
    for (int frame = 0; frame <= 4; ++frame) r.object->Update(0.1f * float(frame));
    EXPECT_TRUE(std::isinf(r.copy.nextLaunch));
    EXPECT_EQ(r.copy.emissionPoints.size(), 1u);
  }
  {  // any other kind: one batch per appearance, living one cycle
    TQ_FireworkSimple fw;
    fw.starCount.SetValue(5);
    SetTimeline& timeline = DriveTimeline(fw, ZOR_SmartTiming::kRandom);
    timeline.cycle = 2.0f;
    Running<TQ_FireworkSimple> r(fw);
    timeline.Set(kStateHidden, 0.0f);
    r.object->Update(0.0f);
    EXPECT_TRUE(r.copy.emissionPoints.empty());
    timeline.Set(kStateAppearing, 0.2f);
    r.object->Update(0.01f);
    ASSERT_EQ(r.copy.emissionPoints.size(), 5u);
    EXPECT_FLOAT_EQ(static_cast<const PLifeConst&>(*r.copy.emissionPoints[4].processes[0]).rate, 0.5f);
    timeline.Set(kStateVisible, 1.0f);
    r.object->Update(0.02f);
    EXPECT_EQ(r.copy.emissionPoints.size(), 5u);
    timeline.Set(kStateHidden, 0.0f);
    r.object->Update(0.03f);
    timeline.Set(kStateVisible, 1.0f);
    r.object->Update(0.04f);
    EXPECT_EQ(r.copy.emissionPoints.size(), 10u);
  }
  {  // a timeline without a cycle still bursts: its stars fly half a second and trail sparks
    for (float cycle : {0.0f, -1.0f, std::numeric_limits<float>::infinity()}) {
      SCOPED_TRACE(cycle);
      TQ_FireworkSimple fw;
      fw.starCount.SetValue(3);
      fw.originTimeScale.SetValue(50);  // factor 1
      fw.starSpeed.SetValue(10);
      fw.emissionSwitch.value = 1;
      fw.emissionRate.SetValue(50);  // 101 sparks a second and star
      fw.lifetime.SetValue(100);     // each living a second
      SetTimeline& timeline = DriveTimeline(fw, ZOR_SmartTiming::kDependent);
      timeline.cycle = cycle;
      Running<TQ_FireworkSimple> r(fw);
      timeline.Set(kStateVisible, 1.0f);
      r.object->Update(0.0f);
      ASSERT_EQ(r.copy.emissionPoints.size(), 3u);
      EXPECT_FLOAT_EQ(static_cast<const PLifeConst&>(*r.copy.emissionPoints[0].processes[0]).rate, 2.0f);
      for (int frame = 1; frame <= 4; ++frame) r.object->Update(0.1f * float(frame));
      EXPECT_EQ(r.copy.emissionPoints.size(), 3u) << "still flying after 0.4 s";
      EXPECT_FALSE(r.copy.particles.empty()) << "sparks along their paths";
      for (int frame = 5; frame <= 7; ++frame) r.object->Update(0.1f * float(frame));
      EXPECT_TRUE(r.copy.emissionPoints.empty()) << "gone after their half second";
    }
  }
  {  // N = 0 in batch kind launches nothing; sparks start at the visibility and keep it
    TQ_FireworkSimple fw;
    SetTimeline& timeline = DriveTimeline(fw, ZOR_SmartTiming::kRandom);
    Running<TQ_FireworkSimple> r(fw);
    timeline.Set(kStateVisible, 1.0f);
    r.object->Update(0.0f);
    EXPECT_TRUE(r.copy.emissionPoints.empty());
    Particle spark;
    timeline.Set(kStateAppearing, 0.5f);
    r.copy.lifetime.SetValue(200);  // 2 s
    r.copy.SetupParticle(spark, Particle());
    EXPECT_EQ(spark.channels[kChannelAlpha], 0.5f);
    timeline.Set(kStateVisible, 1.0f);
    Step(spark, 1.0f);
    EXPECT_FLOAT_EQ(spark.channels[kChannelAlpha], 0.0f);
  }
}

// Every stroke of a bolt, main stroke first.
void Strokes(const std::vector<TQ_LightningGN::BoltNode>& list, std::vector<size_t>& sizes) {
  sizes.push_back(list.size());
  for (const auto& node : list)
    if (!node.children.empty()) Strokes(node.children, sizes);
}

TEST(GeneratorStep, LightningStrokesHaveTwoToThePassesPlusOneNodes) {
  TQ_LightningGN bolt;
  bolt.startPoint.value = {0, 0, 0};
  bolt.endPoint.value = {300, 0, 0};
  bolt.coreWidth.value = 4;
  for (uint32_t p : {0u, 1u, 3u, 5u, 40u}) {
    SCOPED_TRACE(p);
    bolt.passes.value = p;
    bolt.GenerateBolt();
    EXPECT_EQ(bolt.bolt.size(), size_t{2} << std::min(p, TQ_LightningGN::kMaxPasses));
    EXPECT_EQ(bolt.Segments(), bolt.bolt.size() - 1);
    EXPECT_EQ(bolt.Strokes(), 1u);
  }
  // Two passes: the start, then the point 67 % of the way along each cut corner.
  bolt.passes.value = 0;
  bolt.GenerateBolt();
  EXPECT_EQ(bolt.bolt[0].position, Vec3{});
  EXPECT_FLOAT_EQ(bolt.bolt[1].position.x, 201.0f);
  // No jaggedness: the stroke stays straight.
  bolt.passes.value = 4;
  bolt.GenerateBolt();
  for (const auto& node : bolt.bolt) EXPECT_NEAR(node.position.y, 0.0f, 1e-3f);
}

TEST(GeneratorStep, LightningShapeFollowsTheSeed) {
  TQ_LightningGN a;
  a.startPoint.value = {10, 10, 0};
  a.endPoint.value = {200, 300, 0};
  a.passes.value = 5;
  a.jaggedness.SetValue(100);
  a.branchLength.SetValue(50);
  a.branchAngle.SetValue(40);
  a.endWidth.SetValue(50);
  a.branches.value = 4;
  a.subBranches.value = 3;
  a.twigs.value = 6;
  a.seed.value = 77;
  auto shape = [](const TQ_LightningGN& g) {
    std::vector<float> xs;
    std::function<void(const std::vector<TQ_LightningGN::BoltNode>&)> walk = [&](const auto& list) {
      for (const auto& node : list) {
        xs.push_back(node.position.x);
        walk(node.children);
      }
    };
    walk(g.bolt);
    return xs;
  };
  SRand(1);
  a.GenerateBolt();
  const std::vector<float> first = shape(a);
  SRand(999);
  a.GenerateBolt();
  EXPECT_EQ(shape(a), first);  // the seed, not the sequence before, decides
  std::vector<size_t> sizes;
  Strokes(a.bolt, sizes);
  EXPECT_GT(sizes.size(), 1u);
  uint32_t segments = 0;
  for (size_t s : sizes) segments += uint32_t(s - 1);
  EXPECT_EQ(a.Segments(), segments);
  EXPECT_EQ(a.Strokes(), sizes.size());
  for (size_t i = 1; i < sizes.size(); ++i) EXPECT_LE(sizes[i], size_t{32});  // branches have fewer passes
  // New shapes: the sequence is not reseeded.
  a.newShape.value = 1;
  SRand(5);
  a.GenerateBolt();
  EXPECT_NE(shape(a), first);
  // Widths taper to the end width along every stroke; intensity falls to 0.
  EXPECT_FLOAT_EQ(a.bolt.back().width, 0.5f);
  EXPECT_EQ(a.bolt.back().intensity, 0.0f);
  EXPECT_EQ(a.bolt.front().intensity, 1.0f);
}

TEST(GeneratorStep, FlashBrightnessByTimelineState) {
  TQ_LightningGN bolt;
  SetTimeline& timeline = DriveTimeline(bolt, ZOR_SmartTiming::kRandom);
  const struct {
    int32_t state;
    float value, intensity, expected;
  } cases[] = {
      {kStateDisappearing, 0.5f, 1.0f, 0.25f}, {kStateVisible, 1.0f, 0.3f, 1.0f},
      {kStateAppearing, 0.5f, 0.6f, 1.0f},     {kStateAppearing, 0.5f, 0.2f, (0.5f + 0.2f - 0.666f) * 3.0f},
      {kStateHidden, 0.25f, 1.0f, 0.25f},
  };
  for (const auto& c : cases) {
    timeline.Set(c.state, c.value);
    EXPECT_FLOAT_EQ(bolt.FlashBrightness(c.intensity), c.expected) << c.state << " " << c.intensity;
  }
  // A flicker dims the visible bolt by a noise of the time, within its depth.
  bolt.flicker.SetValue(100);
  timeline.Set(kStateVisible, 1.0f);
  for (float t : {0.0f, 0.37f, 1.2f}) {
    bolt.flashTime = t;
    const float b = bolt.FlashBrightness(1.0f);
    EXPECT_GE(b, -0.01f);
    EXPECT_LE(b, 1.01f);
  }
  // The noise runs on the local time in milliseconds, four octaves over 75 ms,
  // and dims by its depth: 1 - (noise + 1) x depth / 2, whatever the intensity.
  for (uint32_t depth : {100u, 40u}) {
    bolt.flicker.SetValue(depth);
    for (float t : {0.0f, 0.037f, 0.5f, 1.2f}) {
      bolt.flashTime = t;
      const double noise = ValueNoise1D(4, double(t) * 1000.0, 75.0, 0.5);
      EXPECT_NEAR(bolt.FlashBrightness(0.3f), 1.0 - (noise + 1.0) * depth * 0.01 * 0.5, 1e-5) << depth << " " << t;
    }
  }
}

TEST(GeneratorStep, RandomRaysReseedTheProgramsGeneratorWithAValueDrawnBefore) {
  TQ_RadialRays rays;
  rays.rayCount.value = 6;
  rays.seed.value = 5;
  Running<TQ_RadialRays> r(rays);
  SRand(42);
  const int saved = Rand();
  SRand(42);
  r.copy.randomise.value = 1;
  r.copy.FillRays(*r.object);
  EXPECT_EQ(RandState(), uint32_t(saved));
  SRand(42);
  Rand();
  const uint32_t afterOne = RandState();
  SRand(42);
  r.copy.randomise.value = 0;
  r.copy.FillRays(*r.object);
  EXPECT_EQ(RandState(), afterOne);
}

TEST(GeneratorStep, ReverseFramesRunBackwardsAndFramesStartAtTheChange) {
  TQ_StaticAnimation animation;
  animation.frameClock.SetValue(100);  // factor 1
  Running<TQ_StaticAnimation> r(animation);
  TextureList frames;
  frames.textures.resize(3);
  frames.delays = {0.1f, 0.1f, 0.1f};
  r.copy.textureSets = {frames};
  r.copy.reverse.value = 1;
  std::vector<uint32_t> seen;
  for (int frame = 0; frame < 5; ++frame) {
    r.object->Update(0.15f * float(frame));
    seen.push_back(r.copy.textureSets[0].frameIndex);
  }
  EXPECT_EQ(seen, (std::vector<uint32_t>{0, 2, 1, 0, 2}));
  EXPECT_FLOAT_EQ(r.copy.textureSets[0].startTime, 0.6f);  // no time carried over
}

// A painted picture's frame moves on once its clock has run strictly more
// than the frame's delay since the frame began, and the next frame begins
// then; a picture without delays keeps its frame.
TEST(GeneratorStep, PaintedPictureFramesChangeAfterTheirDelayHasPassed) {
  const struct {
    std::vector<float> delays;
    std::vector<uint32_t> shown;  // at 0, 0.125, 0.25, ... 1.0
  } cases[] = {{{0.25f, 0.125f}, {0, 0, 0, 1, 1, 0, 0, 0, 1}}, {{}, {0, 0, 0, 0, 0, 0, 0, 0, 0}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.delays.size());
    TQ_CustomAirBrush brush;
    brush.frameSpeed.SetValue(100);
    Running<TQ_CustomAirBrush> r(brush);
    ASSERT_EQ(r.copy.frameSpeed.result, 1.0f);
    r.copy.frames.textures.resize(2);
    r.copy.frames.delays = c.delays;
    for (size_t i = 0; i < c.shown.size(); ++i) {
      r.object->Update(0.125f * float(i));
      EXPECT_EQ(r.copy.frames.frameIndex, c.shown[i]) << "at " << 0.125f * float(i);
    }
  }
}

TEST(GeneratorStep, PathWalkTurnsAtTheEnds) {
  TQ_PathAnimtion walker;
  for (auto [x, y] : {std::pair{0.f, 0.f}, {30.f, 0.f}, {30.f, 40.f}})
    walker.path.emplace_back(new DX_SmartPnt(x, y));
  Running<TQ_PathAnimtion> r(walker);
  EXPECT_EQ(r.copy.currentPosition, Vec3{});
  r.copy.MoveAlongPath(100.0f);  // 30, 40, back 30
  EXPECT_NEAR(r.copy.currentPosition.x, 30.0f, 1e-4f);
  EXPECT_NEAR(r.copy.currentPosition.y, 10.0f, 1e-4f);
  r.copy.MoveAlongPath(20.0f);  // round the corner, back along the first segment
  EXPECT_NEAR(r.copy.currentPosition.x, 20.0f, 1e-4f);
  EXPECT_NEAR(r.copy.currentPosition.y, 0.0f, 1e-4f);
  r.copy.MoveAlongPath(1.0e9f);  // a huge walk is cut to whole round trips first
  EXPECT_TRUE(std::isfinite(r.copy.currentPosition.x));
  // Speed value 0 stays at the first point; 10 is 30 pixels a second.
  TQ_PathAnimtion still;
  still.path = walker.path;
  still.moveClock.SetValue(0);
  Running<TQ_PathAnimtion> s(still);
  for (int frame = 0; frame < 5; ++frame) s.object->Update(0.1f * float(frame));
  EXPECT_EQ(s.copy.currentPosition, Vec3{});
  EXPECT_FLOAT_EQ(TQ_PathAnimtion().moveClock.result, 3.0f);
}

TEST(GeneratorStep, WanderersFollowTheCountLastMadeFirstToGo) {
  TQ_BrownAnimation brown;
  brown.region.corners[0].value = {0, 100, 0};
  brown.region.corners[3].value = {200, 300, 0};
  brown.count.value = 3;
  SRand(3);
  std::vector<Vec3> expected;
  for (int i = 0; i < 3; ++i) {
    const float y = 100 + RandUnit() * 200, x = RandUnit() * 200;
    const float vy = RandUnit() * 200 - 100, vx = RandUnit() * 200 - 100;
    (void)vy;
    (void)vx;
    RandUnit();
    expected.push_back({x, y, 0});
  }
  SRand(3);
  brown.SyncCount();
  ASSERT_EQ(brown.emissionPoints.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(brown.emissionPoints[i].position, expected[i]);
  const auto& wander = static_cast<const PBrownian&>(*brown.emissionPoints[0].processes[0]);
  EXPECT_TRUE(wander.inside);
  EXPECT_EQ(wander.accelerationTimer, 0.0f);
  brown.count.value = 1;
  brown.SyncCount();
  ASSERT_EQ(brown.emissionPoints.size(), 1u);
  EXPECT_EQ(brown.emissionPoints[0].position, expected[0]);
  // A copy of the generator steers its copies by its own settings.
  brown.count.value = 2;
  brown.SyncCount();
  Running<TQ_BrownAnimation> r(brown);
  r.copy.count.value = 2;
  r.copy.SyncCount();
  r.copy.motionScale.SetValue(0);
  const Vec3 before = r.copy.emissionPoints[0].position;
  StepParticleList(r.copy.emissionPoints, 0.1f);
  EXPECT_EQ(r.copy.emissionPoints[0].position, before);
}

TEST(GeneratorStep, GlintsAndStarsOfThePaintedKinds) {
  TQ_Bling bling;
  bling.riseTime.SetValue(50);
  bling.fallTime.SetValue(150);
  Particle glint;
  EXPECT_FLOAT_EQ(bling.NewGlint(glint), 2.0f);
  float largest = 0.0f;
  bool alive = true;
  int steps = 0;
  for (; alive && steps < 100; ++steps) {
    alive = Step(glint, 0.05f);
    largest = std::max(largest, glint.channels[kChannelSize]);
  }
  EXPECT_NEAR(steps, 40, 1);  // the whole life, rise and fall
  EXPECT_NEAR(largest, 1.0f, 0.11f);
  EXPECT_NEAR(glint.channels[kChannelSize], 0.0f, 0.15f);
  // Rise and fall of 0 count as a millisecond: rates stay finite.
  bling.riseTime.SetValue(0);
  bling.fallTime.SetValue(0);
  Particle quick;
  EXPECT_FLOAT_EQ(bling.NewGlint(quick), 0.002f);
  for (const auto& process : quick.processes) {
    if (auto* steady = dynamic_cast<PSteady*>(process.get())) {
      EXPECT_TRUE(std::isfinite(steady->rate));
    }
  }
  // Every geometry build gives each star one more twinkle.
  TQ_TwinklingStars stars;
  stars.AddStroke({5, 5, 0}, 2.0f, 0, 0, 0);
  ASSERT_EQ(stars.strokes.size(), 1u);
  EXPECT_EQ(stars.strokes[0].processes.size(), 1u);
  Running<TQ_TwinklingStars> r(stars);
  EXPECT_EQ(r.copy.strokes[0].processes.size(), 2u);
  r.copy.BuildGeometry(*r.object);
  EXPECT_EQ(r.copy.strokes[0].processes.size(), 3u);
}

// Counts no project should hold stay within the bounds on live particles and
// finish in time, each well below the limit even on a loaded machine.
TEST(GeneratorStep, HostileCountsStayBoundedAndFinish) {
  const uint32_t kHuge = 0xFFFFFFFFu;
  const struct {
    const char* name;
    std::function<void()> run;
  } cases[] = {
      {"a firework launching without end",
       [&] {
         TQ_FireworkSimple fw;
         fw.starCount.value = kHuge;
         fw.emissionRate.SetValue(kHuge);
         fw.emissionSwitch.value = 1;
         fw.lifetime.SetValue(kHuge);
         SetTimeline& timeline = DriveTimeline(fw, ZOR_SmartTiming::kRandom);
         timeline.cycle = 1.0e6f;
         Running<TQ_FireworkSimple> r(fw);
         for (int frame = 0; frame < 3; ++frame) r.object->Update(0.2f * float(frame));
         EXPECT_LE(r.copy.emissionPoints.size() + r.copy.particles.size(), kMaxLiveParticles);
       }},
      {"a bolt of endless passes and branches",
       [&] {
         TQ_LightningGN bolt;
         bolt.passes.value = kHuge;
         bolt.branches.value = bolt.subBranches.value = bolt.twigs.value = kHuge;
         bolt.endPoint.value = {500, 500, 0};
         bolt.branchLength.SetValue(50);
         bolt.GenerateBolt();
         EXPECT_LE(size_t(bolt.Segments()) + bolt.Strokes(), kMaxLiveParticles);
       }},
      {"stars and trails without end",
       [&] {
         TQ_FallingStars stars;
         stars.starRate.SetValue(kHuge);
         stars.emissionRate.SetValue(kHuge);
         stars.emissionSwitch.value = 1;
         stars.steadyTime.SetValue(kHuge);
         Running<TQ_FallingStars> r(stars);
         for (int frame = 0; frame < 3; ++frame) r.object->Update(0.2f * float(frame));
         EXPECT_LE(r.copy.emissionPoints.size() + r.copy.particles.size(), kMaxLiveParticles);
       }},
      {"origins owed without end",
       [&] {
         TQ_Smoke smoke;
         smoke.originRate.value = kHuge;
         smoke.originLifetime.SetValue(kHuge);
         smoke.originTimeScale.SetValue(kHuge);
         Running<TQ_Smoke> r(smoke);
         r.object->Update(0.0f);
         r.object->Update(0.2f);
         EXPECT_LE(r.copy.origins.size(), kMaxLiveParticles);
       }},
      {"wanderers and rays without end",
       [&] {
         TQ_BrownAnimation brown;
         brown.count.value = kHuge;
         brown.SyncCount();
         EXPECT_EQ(brown.emissionPoints.size(), kMaxLiveParticles);
         TQ_RadialRays rays;
         rays.rayCount.value = kHuge;
         Running<TQ_RadialRays> r(rays);
         EXPECT_LE(r.object->QuadCount(0), kMaxLiveParticles);
       }},
  };
  for (const auto& c : cases) FinishesWithin(std::chrono::seconds(90), c.name, c.run);
}

}  // namespace
}  // namespace zor::test
