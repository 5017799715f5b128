// Line kinds stepped frame by frame on a scripted timeline: which stretch of
// the path each draws, when heads restart, when streaks and particles are
// born, and the bounds that keep hostile values finite.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>
#include <vector>

#include "core/math/vector.h"
#include "core/noise/noise.h"
#include "core/random.h"
#include "core/timing/timeline_state.h"
#include "particles/presets/engine/value_routines.h"
#include "particles/presets/lines/field_ptcl_sys.h"
#include "particles/presets/lines/growing_line.h"
#include "particles/presets/lines/particle_path.h"
#include "particles/presets/lines/particle_trace.h"
#include "particles/presets/lines/path_steps.h"
#include "particles/presets/lines/shooting_line.h"
#include "particles/presets/lines/sliding_line.h"
#include "particles/presets/lines/waving_line.h"
#include "player/render/vector_helpers.h"
#include "tests/particles/lines/line_fixture.h"
#include "tests/support/bounded_run.h"

namespace zor::test {
namespace {

using namespace std::chrono_literals;

class LineSteps : public LineRenderTest {
 protected:
  void SetUp() override {
    LineRenderTest::SetUp();
    SRand(1);
  }
  // The x of the ribbon's first and last sections along a horizontal path.
  std::pair<float, float> Stretch() {
    const std::vector<SpriteVertex> v = Vertices(0);
    if (v.empty()) return {-1, -1};
    return {v[1].x, v[v.size() - 4].x};
  }
  float t_ = 0;
  void Frame(ZOR_ParticleSystemCtrl& system) {
    t_ += 0.05f;
    system.Update(t_);
  }
};

TEST_F(LineSteps, GrowingLineFollowsTheVisibility) {
  auto owned = std::make_unique<ZOR_GrovingLine>();
  StraightPath(owned->path, {0, 0, 0}, {100, 0, 0});
  owned->shrinkMode.value = 1;
  ScriptTimeline& timeline = Script(*owned, kStateHidden, 0, 4);
  ZOR_GrovingLine& line = Attach(std::move(owned));
  const struct {
    int32_t state;
    float value;
    float from, to;  // -1: no ribbon
    bool restarted;
  } frames[] = {
      {kStateHidden, 0, -1, -1, false},          {kStateAppearing, 0.5f, 0, 50, true},
      {kStateVisible, 1, 0, 100, false},         {kStateDisappearing, 0.25f, 75, 100, false},
      {kStateHidden, 0, -1, -1, false},          {kStateAppearing, 0.1f, 0, 10, true},
  };
  for (const auto& f : frames) {
    SCOPED_TRACE(testing::Message() << "state " << f.state << " value " << f.value);
    timeline.state = f.state;
    timeline.value = f.value;
    const TQ_SafePtr<IPR_ConstantAge> before = line.Head()->lifeRoutine;  // kept: a new one lives elsewhere
    Frame(line);
    const auto [from, to] = Stretch();
    if (f.from < 0) {
      EXPECT_EQ(QuadCount(0), 0u);
    } else {
      EXPECT_NEAR(from, f.from, 1e-3);
      EXPECT_NEAR(to, f.to, 1e-3);
    }
    EXPECT_EQ(line.Head()->lifeRoutine.Get() != before.Get(), f.restarted);
  }
  // The restart gave the head an age clock of one cycle that never ends it.
  auto* age = dynamic_cast<IPR_HeadAge*>(line.Head()->lifeRoutine.Get());
  ASSERT_NE(age, nullptr);
  EXPECT_EQ(age->GetLimit(), 4.0f);
  EXPECT_TRUE(age->Apply(100, *line.Head()));
}

TEST_F(LineSteps, SlidingLinePingPongsOverTwoPhases) {
  auto owned = std::make_unique<ZOR_SlidingLine>();
  StraightPath(owned->path, {0, 0, 0}, {100, 0, 0});
  owned->length.value = 20;
  owned->pingPong.value = 1;
  ScriptTimeline& timeline = Script(*owned, kStateHidden, 0, 6);
  ZOR_SlidingLine& line = Attach(std::move(owned));
  const struct {
    int32_t state;
    float progress;
    float from, to;
  } frames[] = {
      {kStateHidden, 0, -1, -1},      // arms
      {kStateVisible, 0.5f, 60, 40},  // first phase: from the last node
      {kStateAppearing, 0, -1, -1},   // arms again
      {kStateVisible, 0.5f, 40, 60},  // second phase: from the first node
  };
  for (const auto& f : frames) {
    SCOPED_TRACE(testing::Message() << "state " << f.state);
    timeline.state = f.state;
    timeline.progress = f.progress;
    Frame(line);
    if (f.from < 0) continue;
    const auto [from, to] = Stretch();
    EXPECT_NEAR(from, f.from, 1e-3);
    EXPECT_NEAR(to, f.to, 1e-3);
  }
  // The head's clock: the time it spends on the path.
  EXPECT_NEAR(line.Head()->LifeLimit(), 100 * 6 / 120.0f, 1e-4);

  // At progress 1 the segment has left the path: nothing to see, factor B 0.
  timeline.progress = 1;
  line.Head()->params[CtrlParticle::kRandomB] = 0.7f;
  Frame(line);
  for (const SpriteVertex& v : Vertices(0)) EXPECT_NEAR(v.x, 100, 1e-3);
  EXPECT_EQ(line.Head()->params[CtrlParticle::kRandomB], 0.0f);
}

// The envelope of a ribbon over a position c with fade-in end a, fade-out
// start b, start scale s and end scale e (all percent), on a base value.
double LineStepsEnvelope(double c, double a, double b, double s, double e, double base) {
  a /= 100, b /= 100, s /= 100, e /= 100;
  if (a > c) return (c / a * (1 - s) + s) * base;
  if (c > b) return ((1 - c) / (1 - b) * (1 - e) + e) * base;
  return base;
}

// Width and alpha x pixels behind the head. A growing line (path 100 long,
// grown to 80) shapes by its static envelopes on x / L, then by its growing
// envelopes on (80 - x) / L; a sliding line of length 40 by its static
// envelopes on 1 - x / 40. Alpha starts from the opacity byte (204 at 20 %).
// Every section of a ribbon asked at once gets what each asked alone gets.
TEST_F(LineSteps, GrowingAndSlidingLinesShapeByTheirEnvelopes) {
  const std::vector<float> xs = {0, 4, 10, 30, 50, 75, 79};
  const auto expectShapes = [&xs](const ZOR_StaticLineCtrl& line, const auto& want) {
    std::vector<RibbonShape> together(xs.size());
    line.ShapesAt(xs, together);
    for (size_t i = 0; i < xs.size(); ++i) {
      SCOPED_TRACE(xs[i]);
      const auto [width, alpha] = want(xs[i]);
      const RibbonShape alone = line.ShapeAt(xs[i]);
      EXPECT_NEAR(alone.width, width, 1e-4);
      EXPECT_NEAR(alone.alpha, alpha, 1e-3);
      EXPECT_EQ(together[i].width, alone.width);
      EXPECT_EQ(together[i].alpha, alone.alpha);
    }
  };
  const auto statics = [](ZOR_StaticLineCtrl& line) {
    line.widthParams.width.SetValue(14);
    SetEnvelope(line.widthParams.envelope, 20, 70, 30, 150);
    SetEnvelope(line.alphaEnvelope, 10, 60, 0, 40);
  };
  {
    auto owned = std::make_unique<ZOR_GrovingLine>();
    StraightPath(owned->path, {0, 0, 0}, {100, 0, 0});
    statics(*owned);
    SetEnvelope(owned->growWidthEnvelope, 5, 90, 50, 20);
    SetEnvelope(owned->growAlphaEnvelope, 30, 80, 100, 0);
    Script(*owned, kStateVisible, 0.8f, 4);
    ZOR_GrovingLine& line = Attach(std::move(owned));
    line.line.colours.transparency.SetValue(20);
    Frame(line);
    ASSERT_NEAR(line.headLength, 80, 1e-3);
    expectShapes(line, [](double x) {
      const double w = LineStepsEnvelope(x / 100, 20, 70, 30, 150, 14), a = LineStepsEnvelope(x / 100, 10, 60, 0, 40, 204);
      const double p = (80 - x) / 100;
      return std::pair{LineStepsEnvelope(p, 5, 90, 50, 20, w), LineStepsEnvelope(p, 30, 80, 100, 0, a)};
    });
  }
  {
    auto owned = std::make_unique<ZOR_SlidingLine>();
    StraightPath(owned->path, {0, 0, 0}, {100, 0, 0});
    statics(*owned);
    owned->length.value = 40;
    Script(*owned, kStateVisible, 1, 4);
    ZOR_SlidingLine& line = Attach(std::move(owned));
    line.line.colours.transparency.SetValue(20);
    Frame(line);
    expectShapes(line, [](double x) {
      const double c = 1 - x / 40;
      return std::pair{LineStepsEnvelope(c, 20, 70, 30, 150, 14), LineStepsEnvelope(c, 10, 60, 0, 40, 204)};
    });
  }
}

TEST_F(LineSteps, ShootingLineBirthsNeedTwoNodesAndVisibility) {
  const struct {
    const char* what;
    size_t nodes;
    float value;
    bool born;
  } cases[] = {
      {"two nodes, shown", 2, 1, true},
      {"one node", 1, 1, false},
      {"hidden", 2, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto owned = std::make_unique<ZOR_ShootingLine>();
    StraightPath(owned->path, {0, 0, 0}, {100, 0, 0});
    owned->path.nodes.resize(c.nodes);
    owned->counter.minInterval.value = 0;  // one birth per call
    owned->counter.maxInterval.value = 0;
    owned->headSpeed.SetValue(50);
    owned->tailLength.value = 30;
    owned->widthParams.width.SetValue(6);
    Script(*owned, kStateVisible, c.value);
    ZOR_ShootingLine& line = Attach(std::move(owned));
    line.Emit(0.1f);
    EXPECT_EQ(line.particles.Count(), c.born ? 1u : 0u);
    EXPECT_EQ(line.streaks.size(), c.born ? 1u : 0u);
  }
}

TEST_F(LineSteps, ShootingStreaksRunTheirCourse) {
  auto owned = std::make_unique<ZOR_ShootingLine>();
  StraightPath(owned->path, {0, 0, 0}, {100, 0, 0});
  owned->headSpeed.SetValue(100);
  owned->tailLength.value = 30;
  owned->widthParams.width.SetValue(6);
  ScriptTimeline& timeline = Script(*owned, kStateVisible, 1);
  ZOR_ShootingLine& line = Attach(std::move(owned));
  line.counter.minInterval.value = 0;
  line.counter.maxInterval.value = 0;
  line.Update(0);
  line.Update(0.1f);  // one streak, its front 10 px along
  timeline.value = 0;
  line.counter.minInterval.value = 100;  // no more
  line.counter.maxInterval.value = 100;
  line.counter.next = line.counter.elapsed + 100;
  ASSERT_EQ(line.streaks.size(), 1u);
  EXPECT_GE(QuadCount(1), 1u);
  float lastFront = 0;
  for (int frame = 0; frame < 30 && !line.streaks.empty(); ++frame) {
    line.Update(0.2f + 0.2f * float(frame));
    if (line.streaks.empty()) break;
    const std::vector<SpriteVertex> v = Vertices(1);
    ASSERT_FALSE(v.empty());
    // The ribbon never reaches past the path's end.
    for (const SpriteVertex& vertex : v) EXPECT_LE(vertex.x, 100.001f);
    lastFront = v[v.size() - 4].x;
  }
  EXPECT_NEAR(lastFront, 100, 1e-3);
  EXPECT_TRUE(line.streaks.empty());  // expired once the back passed the end
  EXPECT_EQ(line.particles.Count(), 0u);
}

TEST_F(LineSteps, ShootingLineFaultsStayBounded) {
  auto owned = std::make_unique<ZOR_ShootingLine>();
  StraightPath(owned->path, {0, 0, 0}, {100, 0, 0});
  owned->counter.minInterval.value = 0;
  owned->counter.maxInterval.value = 0;
  owned->widthParams.width.SetValue(6);  // speed 0, tail 0
  Script(*owned, kStateVisible, 1);
  ZOR_ShootingLine& line = Attach(std::move(owned));
  EXPECT_FALSE(std::isfinite(line.PreRunSeconds()));
  FinishesWithin(10s, "the pre-run at speed 0", [&] { line.PreRun(); });
  FinishesWithin(10s, "frames at speed 0", [&] {
    for (int i = 1; i <= 5; ++i) line.Update(0.1f * float(i));
  });
  EXPECT_GE(line.streaks.size(), 1u);  // heads that never cross keep their streaks
  EXPECT_EQ(QuadCount(1), 0u);         // a tail of 0 has no length to show
}

TEST_F(LineSteps, WavingLineStraightCutAndEmpty) {
  const struct {
    const char* what;
    Vec3 end;
    uint32_t amplitude;
    bool full;  // 100 quads
  } cases[] = {
      {"amplitude 0: straight, 100 quads", {200, 0, 0}, 0, true},
      {"large amplitude: cut at the length", {200, 0, 0}, 150, false},
      {"start = end: nothing", {0, 0, 0}, 10, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto owned = std::make_unique<ZOR_WavingLine>();
    owned->end.value = c.end;
    owned->amplitude.value = c.amplitude;
    owned->widthParams.width.SetValue(10);
    ZOR_WavingLine& line = Attach(std::move(owned));
    GivePicture(line.line, 1.0f);
    line.Update(0);
    line.Update(0.2f);
    line.Update(0.4f);
    line.Update(0.6f);
    const std::vector<SpriteVertex> v = Vertices(0);
    if (line.length == 0) {
      EXPECT_EQ(QuadCount(0), 0u);
      continue;
    }
    if (c.full) {
      ASSERT_EQ(QuadCount(0), 100u);
      EXPECT_NEAR(v[1].v, 0, 1e-5);
      EXPECT_NEAR(v[v.size() - 4].v, 20, 1e-3);  // L / (width x aspect)
      EXPECT_NEAR(v[v.size() - 4].y, 5, 1e-3);
    } else {
      ASSERT_GT(QuadCount(0), 0u);
      EXPECT_LT(QuadCount(0), 100u);
      EXPECT_NEAR(v[v.size() - 4].v, 20, 1e-3);  // ends at the arc length L
    }
    // The head hangs at the ribbon's end.
    const SpriteVertex& a = v[v.size() - 4];
    const SpriteVertex& b = v[v.size() - 2];
    EXPECT_NEAR(line.particles[0].position.x, (a.x + b.x) / 2, 1e-3);
    EXPECT_NEAR(line.particles[0].position.y, (a.y + b.y) / 2, 1e-3);
  }
}

// The two ramps a path particle gets, found among its routines.
std::vector<IPR_IncrementM*> Ramps(CtrlParticle& p) {
  std::vector<IPR_IncrementM*> out;
  for (auto& r : p.routines)
    if (auto* ramp = dynamic_cast<IPR_IncrementM*>(r.Get())) out.push_back(ramp);
  return out;
}

// The rope's point i of n = 100 at time T: start + d L q + m D(q), q = i / n,
// D(q) = A sin(pi q / 2) sin T + (cos(pi q) - cos(2 pi q)) / 2 A k cos(1.7 T),
// its tangent along d L + m D'(q). The head hangs where the ribbon ends (cut
// at the length L along the last tangent), moved across and along that tangent.
TEST_F(LineSteps, WavingLineFollowsItsTwoModesAndHangsItsHead) {
  const double pi = 3.14159265358979, A = 30, k = 0.5, L = 200;
  const auto D = [&](double q, double T) {
    return A * std::sin(pi * q / 2) * std::sin(T) + 0.5 * (std::cos(pi * q) - std::cos(2 * pi * q)) * A * k * std::cos(1.7 * T);
  };
  const auto slope = [&](double q, double T) {
    return A * (pi / 2) * std::cos(pi * q / 2) * std::sin(T) -
           (pi * std::sin(pi * q) - 2 * pi * std::sin(2 * pi * q)) * 0.5 * A * k * std::cos(1.7 * T);
  };
  // Along +x from (100, 100): d = (1, 0), m = (0, 1).
  const auto point = [&](int i, double T) { return Vec3{float(100 + L * i / 100), float(100 + D(i / 100.0, T)), 0}; };
  const auto tangent = [&](int i, double T) {
    const double y = slope(i / 100.0, T), n = std::hypot(L, y);
    return Vec3{float(L / n), float(y / n), 0};
  };
  auto owned = std::make_unique<ZOR_WavingLine>();
  owned->start.value = {100, 100, 0};
  owned->end.value = {300, 100, 0};
  owned->amplitude.value = uint32_t(A);
  owned->secondMode.SetValue(50);
  owned->widthParams.width.SetValue(10);
  owned->headAcross.value = 6;
  owned->headAlong.value = 4;
  ZOR_WavingLine& line = Attach(std::move(owned));
  GivePicture(line.line, 1.0f);
  for (float T : {0.0f, 0.7f, 2.0f}) {
    for (int i : {0, 13, 50, 77, 100}) {
      SCOPED_TRACE(testing::Message() << "T " << T << " point " << i);
      const Vec3 p = line.WavePoint(i, T), t = line.WaveTangent(i, T), wp = point(i, T), wt = tangent(i, T);
      EXPECT_NEAR(p.x, wp.x, 1e-3f);
      EXPECT_NEAR(p.y, wp.y, 1e-3f);
      EXPECT_NEAR(t.x, wt.x, 1e-5f);
      EXPECT_NEAR(t.y, wt.y, 1e-5f);
    }
  }
  for (float t : {0.0f, 0.2f, 0.4f}) line.Update(t);
  const double T = 0.4;
  Vec3 previous = point(0, T), head = previous, v{};
  double dist = 0;
  for (int i = 0; i < 100; ++i) {
    v = tangent(i, T);
    head = point(i + 1, T);
    dist += Vec3Length(head - previous);
    if (dist > L) {
      head = head - v * float(dist - L);
      break;
    }
    previous = head;
  }
  ASSERT_GT(dist, L);  // a swinging rope is longer than its chord: it is cut
  head = head + Vec3{-v.y, v.x, 0} * 6.0f + v * 4.0f;
  EXPECT_NEAR(line.particles[0].position.x, head.x, 2e-3f);
  EXPECT_NEAR(line.particles[0].position.y, head.y, 2e-3f);
}

TEST_F(LineSteps, ParticlePathRampsAndSpeedFactor) {
  const struct {
    uint32_t rampIn, rampOut, spread;
    float a, c;
  } cases[] = {{20, 80, 0, 0.1f, 0.3f}, {50, 50, 40, 0, 0}, {80, 20, 100, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "ramps " << c.rampIn << " " << c.rampOut);
    auto owned = std::make_unique<ZOR_ParticlePath>();
    StraightPath(owned->path, {0, 0, 0}, {100, 0, 0});
    owned->startAmplitude.SetValue(10);
    owned->endAmplitude.SetValue(30);
    owned->rampInEnd.SetValue(c.rampIn);
    owned->rampOutStart.SetValue(c.rampOut);
    owned->speedSpread.SetValue(c.spread);
    Script(*owned, kStateVisible, 1);
    ZOR_ParticlePath& path = Attach(std::move(owned));
    for (int i = 0; i < 20; ++i) {
      CtrlParticle p(Vec3{});
      path.AddRoutines(p);
      const std::vector<IPR_IncrementM*> ramps = Ramps(p);
      ASSERT_EQ(ramps.size(), 2u);
      EXPECT_FLOAT_EQ(ramps[0]->from, c.a);
      EXPECT_FLOAT_EQ(ramps[0]->t2, float(c.rampIn));
      EXPECT_FLOAT_EQ(ramps[1]->to, c.c);
      EXPECT_FLOAT_EQ(ramps[1]->t1, float(c.rampOut));
      auto* tracker = dynamic_cast<IPR_PathTracker*>(p.lifeRoutine.Get());
      ASSERT_NE(tracker, nullptr);
      EXPECT_GE(tracker->speedFactor, 1.0f);
      EXPECT_LE(tracker->speedFactor, 1.0f + float(c.spread) / 100);
      if (c.spread == 0) {
        EXPECT_EQ(tracker->speedFactor, 1.0f);
      }
    }
  }
}

TEST_F(LineSteps, ParticlePathFillsAndEmptiesItsPath) {
  auto owned = std::make_unique<ZOR_ParticlePath>();
  StraightPath(owned->path, {0, 0, 0}, {100, 0, 0});
  owned->pathSpeed.SetValue(100);
  owned->amplitude.value = 10;
  Script(*owned, kStateVisible, 1);
  ZOR_ParticlePath& path = Attach(std::move(owned));
  path.PreRun();  // one second of births, 20 a second
  EXPECT_NEAR(double(path.particles.Count()), 20, 2);
  for (const auto& p : path.particles) EXPECT_LE(p->position.x, 100.5f);
  // At speed 0 nothing crosses: no warm-up, and no particle leaves.
  path.pathSpeed.SetValue(0);
  FinishesWithin(10s, "the path's pre-run at speed 0", [&] { path.PreRun(); });
}

// Births join the end of the list, so the quads draw the oldest (furthest
// along) first; the i-th of n births in a frame has already run i / n of it.
TEST_F(LineSteps, ParticlePathDrawsInBirthOrderSpreadOverEachFrame) {
  auto owned = std::make_unique<ZOR_ParticlePath>();
  StraightPath(owned->path, {0, 0, 0}, {1000, 0, 0});
  owned->pathSpeed.SetValue(100);  // 100 px/s, 20 births a second
  Script(*owned, kStateVisible, 1);
  ZOR_ParticlePath& path = Attach(std::move(owned));
  GivePicture(path.settings, 1.0f);
  path.Update(0);  // the first call only sets the clock
  std::vector<float> expected;  // x of each particle in list order
  for (int frame = 1; frame <= 3; ++frame) {
    const size_t before = path.particles.Count();
    path.Update(0.2f * float(frame));
    for (float& x : expected) x += 100 * 0.2f;
    const size_t n = path.particles.Count() - before;
    ASSERT_EQ(n, 4u);  // 20 a second over 0.2 s
    for (size_t i = 0; i < n; ++i) expected.push_back(float(i) * 0.2f / float(n) * 100);
  }
  // 20 25 30 35 | 0 5 10 15 two frames back: steps of 5 px inside a frame.
  ASSERT_EQ(path.particles.Count(), expected.size());
  const std::vector<SpriteVertex> v = Vertices(0);
  ASSERT_EQ(v.size(), expected.size() * 4);
  size_t k = 0;
  for (const auto& p : path.particles) {
    SCOPED_TRACE(testing::Message() << "particle " << k);
    EXPECT_NEAR(p->position.x, expected[k], 1e-3f);
    EXPECT_NEAR(p->position.y, 0, 1e-4f);
    const float centre = (v[k * 4].x + v[k * 4 + 1].x + v[k * 4 + 2].x + v[k * 4 + 3].x) / 4;
    EXPECT_NEAR(centre, expected[k], 1.5f);  // one pixel of forward offset at most
    ++k;
  }
}

// The sideways offset of a step is the wobble factor of the step before
// times the particle's lateral share times the amplitude, on the path's right
// hand. Harmonic: cos(travelled x signed frequency + phase), its share, sign
// and phase drawn in that order; noise: half the sum of three octaves of value
// noise at (seed, seed + t f 2^o), weights 1, 1/2, 1/4, t in seconds, seed
// the first draw squared plus 2, share 1. Ramps of 100 % at both ends leave it.
TEST_F(LineSteps, ParticlePathWobblesByItsHarmonicOrNoise) {
  constexpr float kSpeed = 100, kStep = 0.1f, kAmplitude = 12;
  constexpr uint32_t kFrequency = 2500;  // 1 radian per pixel
  for (int32_t noise : {0, 1}) {
    SCOPED_TRACE(testing::Message() << "noise " << noise);
    auto owned = std::make_unique<ZOR_ParticlePath>();
    StraightPath(owned->path, {0, 0, 0}, {1000, 0, 0});
    owned->pathSpeed.SetValue(uint32_t(kSpeed));
    owned->amplitude.value = uint32_t(kAmplitude);
    owned->noiseWobble.value = noise;
    owned->frequency.SetValue(kFrequency);
    owned->startAmplitude.SetValue(100);
    owned->endAmplitude.SetValue(100);
    owned->rampInEnd.SetValue(0);
    owned->rampOutStart.SetValue(100);
    Script(*owned, kStateVisible, 1);
    ZOR_ParticlePath& path = Attach(std::move(owned));
    const float f = float(kFrequency) * 0.0004f;
    for (uint32_t seed : {3u, 41u, 977u}) {
      SRand(seed);
      float share = 1, sign = 1, phase = 0;
      int32_t noiseSeed = 0;
      if (noise == 0) {
        share = float(Rand()) / 32767.0f - 0.5f;
        sign = Rand() % 2 ? -1.0f : 1.0f;
        phase = float(Rand()) / 32767.0f * 6.2831855f;
      } else {
        const int32_t r = Rand() % 32767;
        noiseSeed = r * r + 2;
      }
      auto wobble = [&](int steps) {  // the factor after `steps` steps
        if (noise == 0) return std::cos(float(steps) * kStep * kSpeed * sign * f + phase);
        double sum = 0, weight = 1, g = f;
        for (int o = 0; o < 3; ++o, weight *= 0.5, g *= 2)
          sum += ValueNoise2D(noiseSeed, noiseSeed + double(float(steps) * kStep) * g) * weight;
        return float(0.5 * sum);
      };
      SRand(seed);
      CtrlParticle p(Vec3{});
      path.AddRoutines(p);
      for (int step = 1; step <= 6; ++step) {
        SCOPED_TRACE(testing::Message() << "seed " << seed << " step " << step);
        ASSERT_TRUE(p.Step(kStep));
        EXPECT_NEAR(p.position.x, float(step) * kStep * kSpeed, 1e-3f);
        EXPECT_NEAR(p.position.y, -wobble(step - 1) * share * kAmplitude, 2e-3f);
        EXPECT_NEAR(p.factors[CtrlParticle::kLateralFactor], wobble(step), 1e-4f);
      }
    }
  }
}

TEST_F(LineSteps, TraceDropsOncePerCycle) {
  const struct {
    const char* what;
    uint32_t count;
    float cycle;
    std::vector<size_t> dropped;  // after each half-second frame
  } cases[] = {
      {"11 drops a cycle of 1 s", 11, 1, {5, 10, 15}},
      {"a cycle shorter than a frame", 11, 0.25f, {20, 40, 60}},
      {"count 1: none", 1, 1, {0, 0, 0}},
      {"no cycle: none", 11, 0, {0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto owned = std::make_unique<ZOR_ParticleTrace>();
    StraightPath(owned->path, {0, 0, 0}, {100, 0, 0});
    owned->count.value = c.count;
    owned->lifetime.SetValue(1000);
    Script(*owned, kStateVisible, 1, c.cycle);
    ZOR_ParticleTrace& trace = Attach(std::move(owned));
    for (size_t expected : c.dropped) {
      trace.Emit(0.5f);
      EXPECT_NEAR(double(trace.particles.Count()), double(expected), 1);
    }
    if (c.count <= 1 || c.cycle == 0) {
      EXPECT_EQ(trace.walker->walker.distanceInSegment, 0.0f);
    }
  }
}

// A dropped particle lands the radius away from its point and leaves at the
// drop speed perpendicular to the path: (0, 0, speed) turned about the path
// direction by an angle drawn after the offset and the settings' draws.
TEST_F(LineSteps, TraceDropsLeavePerpendicularToThePath) {
  auto owned = std::make_unique<ZOR_ParticleTrace>();
  StraightPath(owned->path, {0, 0, 0}, {100, 0, 0});
  Script(*owned, kStateVisible, 1, 1);
  ZOR_ParticleTrace& trace = Attach(std::move(owned));
  trace.radius.value = 7;
  trace.dropSpeed.SetValue(12);
  trace.lifetime.SetValue(100);
  for (uint32_t seed : {3u, 8u, 21u}) {
    SCOPED_TRACE(seed);
    SRand(seed);
    RandomDirectionInSector(7, 0, 360);
    CtrlParticle probe({0, 0, 0});
    trace.settings.InitParticle(probe, trace.LifeRoutine(1));
    const double angle = double(Rand()) / 32767 * 2 * 3.14159265358979;
    SRand(seed);
    trace.SpawnAt({50, 20, 0}, {3, 0, 0});  // along +x, not of unit length
    const CtrlParticle& p = trace.particles[trace.particles.Count() - 1];
    EXPECT_NEAR(Vec3Length(p.position - Vec3{50, 20, 0}), 7, 1e-4);
    // Turned about +x as a row vector: (0, -12 sin a, 12 cos a).
    EXPECT_NEAR(p.velocity.x, 0, 1e-4);
    EXPECT_NEAR(p.velocity.y, -12 * std::sin(angle), 1e-4);
    EXPECT_NEAR(p.velocity.z, 12 * std::cos(angle), 1e-4);
  }
}

TEST_F(LineSteps, TraceWithAHugeCountEnds) {
  auto owned = std::make_unique<ZOR_ParticleTrace>();
  StraightPath(owned->path, {0, 0, 0}, {100, 0, 0});
  owned->count.value = 4000000000u;
  Script(*owned, kStateVisible, 1, 1);
  ZOR_ParticleTrace& trace = Attach(std::move(owned));
  trace.walker = TQ_SafePtr<PathCursor>(new PathCursor(CurveSamples(trace.path.samples)));
  trace.travelled = 1e6f;  // far beyond what spacings of 2.5e-8 can bring down
  FinishesWithin(10s, "drops of a huge count", [&] { trace.Emit(0.5f); });
  EXPECT_LE(trace.particles.Count(), size_t(ZOR_ParticleTrace::kMaxDropsPerFrame) + 1);
  // A drop at a point without direction leaves unturned.
  trace.dropSpeed.SetValue(10);
  trace.SpawnAt({0, 0, 0}, {0, 0, 0});
  EXPECT_EQ(trace.particles[trace.particles.Count() - 1].velocity, (Vec3{0, 0, 10}));
}

TEST_F(LineSteps, FieldKeepsItsShareFilled) {
  auto owned = std::make_unique<ZOR_FieldPtclSys>();
  for (int i = 0; i < 7; ++i) owned->emitter.slots->positions.push_back({{float(i), 0, 0}, nullptr});
  for (int i = 0; i < 7; ++i) owned->emitter.slots->free.push_back(i);
  owned->occupancy.SetValue(50);
  Script(*owned, kStateVisible, 1);
  ZOR_FieldPtclSys& field = Attach(std::move(owned));
  field.PreRun();  // continuous: filled at once
  EXPECT_EQ(field.particles.Count(), 3u);
  EXPECT_EQ(field.emitter.slots->free.size(), 4u);
  // Lifetime 0: every particle dies in its step and its place is refilled.
  for (int frame = 0; frame < 5; ++frame) {
    field.Simulate(0.1f);
    EXPECT_EQ(field.particles.Count(), 3u);
    EXPECT_EQ(field.emitter.slots->free.size(), 4u);
  }
  field.occupancy.SetValue(0);
  field.PreRun();
  EXPECT_EQ(field.particles.Count(), 0u);
  EXPECT_EQ(field.emitter.slots->free.size(), 7u);
}

// Each birth takes the free place at index rand() % (free places) and erases
// it, the others keeping their order: worked here by that rule on a list in a
// scrambled order, taken in batches, partly refilled between them.
TEST_F(LineSteps, FieldPlacesAreTakenByIndexFromTheOrderedFreeList) {
  ZOR_PosArrImitter emitter;
  for (int i = 0; i < 40; ++i) {
    emitter.slots->positions.push_back({{float(i), 0, 0}, nullptr});
    emitter.slots->free.push_back((i * 17) % 40);
  }
  std::vector<int32_t> model = emitter.slots->free;
  std::vector<CtrlParticleList> kept;
  SRand(3);
  uint32_t state = 3;
  for (const int32_t n : {1, 9, 25, 10}) {
    std::vector<int32_t> taken;
    for (int32_t i = 0; i < n && !model.empty(); ++i) {
      state = state * 214013u + 2531011u;
      const size_t a = size_t(state >> 16 & 0x7FFF) % model.size();
      taken.push_back(model[a]);
      model.erase(model.begin() + ptrdiff_t(a));
    }
    kept.push_back(emitter.Emit(n));
    ASSERT_EQ(kept.back().Count(), taken.size());
    for (size_t i = 0; i < taken.size(); ++i) EXPECT_EQ(kept.back()[i].position.x, float(taken[i])) << i;
    EXPECT_EQ(emitter.slots->free, model);
    // The first batch's particle dies: its place goes to the end of the list.
    if (kept.size() == 1) {
      kept[0].Clear();
      model.push_back(taken[0]);
      EXPECT_EQ(emitter.slots->free, model);
    }
  }
}

// The quota is the positions times the occupancy share, both in single
// precision, cut to a whole number: 0.7f x 10 is 7 there, not 6.
TEST_F(LineSteps, FieldQuotaIsTheShareInSinglePrecision) {
  const struct {
    int positions;
    uint32_t percent;
    size_t quota;
  } cases[] = {{7, 50, 3}, {10, 70, 7}, {10, 90, 9}, {20, 65, 13}, {25, 4, 1}, {4, 100, 4}, {0, 50, 0}, {5, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.positions << " at " << c.percent << " %");
    auto owned = std::make_unique<ZOR_FieldPtclSys>();
    for (int i = 0; i < c.positions; ++i) owned->emitter.slots->positions.push_back({{float(i), 0, 0}, nullptr});
    for (int i = 0; i < c.positions; ++i) owned->emitter.slots->free.push_back(i);
    owned->occupancy.SetValue(c.percent);
    Script(*owned, kStateVisible, 1);
    ZOR_FieldPtclSys& field = Attach(std::move(owned));
    field.PreRun();
    EXPECT_EQ(field.particles.Count(), c.quota);
  }
}

// A continuous field starts full, its particles' ages spread over one
// lifetime (a draw each, made after the emitter's draws of the places), each
// drifting at the speed into the sector; any other timing kind starts empty.
TEST_F(LineSteps, FieldPreRunSpreadsAgesOverOneLifetime) {
  constexpr int kPlaces = 400;
  auto owned = std::make_unique<ZOR_FieldPtclSys>();
  for (int i = 0; i < kPlaces; ++i) owned->emitter.slots->positions.push_back({{float(i), 0, 0}, nullptr});
  for (int i = 0; i < kPlaces; ++i) owned->emitter.slots->free.push_back(i);
  owned->occupancy.SetValue(100);
  owned->lifetime.SetValue(200);  // 2 s
  owned->drift.SetValue(90);      // up the screen
  owned->driftSpeed.SetValue(30);
  Script(*owned, kStateVisible, 1);
  ZOR_FieldPtclSys& field = Attach(std::move(owned));
  SRand(5);
  field.PreRun();
  ASSERT_EQ(field.particles.Count(), size_t(kPlaces));
  uint32_t state = 5;
  for (int i = 0; i <= kPlaces; ++i) state = state * 214013u + 2531011u;  // the places, then the first age
  EXPECT_NEAR(field.particles[0].Age(), float(state >> 16 & 0x7FFF) / 32767.0f * 2.0f, 1e-5f);
  float least = 2, most = 0, sum = 0;
  for (size_t i = 0; i < field.particles.Count(); ++i) {
    const CtrlParticle& p = field.particles[i];
    least = std::min(least, p.Age());
    most = std::max(most, p.Age());
    sum += p.Age();
    EXPECT_NEAR(p.velocity.x, 0, 1e-3f);
    EXPECT_NEAR(p.velocity.y, -30, 1e-3f);
  }
  EXPECT_GE(least, 0.0f);
  EXPECT_LT(least, 0.05f);
  EXPECT_LE(most, 2.0f);
  EXPECT_GT(most, 1.95f);
  EXPECT_NEAR(sum / kPlaces, 1.0f, 0.15f);
  field.timing.value = ZOR_SmartTiming::kRandom;
  field.PreRun();
  EXPECT_EQ(field.particles.Count(), 0u);
}

TEST_F(LineSteps, FieldGoesWithItsParticles) {
  // The particles' death routines give their places back while the field
  // goes: under ASan this catches a write into freed places.
  auto field = std::make_unique<ZOR_FieldPtclSys>();
  for (int i = 0; i < 4; ++i) field->emitter.slots->positions.push_back({{float(i), 0, 0}, nullptr});
  for (int i = 0; i < 4; ++i) field->emitter.slots->free.push_back(i);
  field->occupancy.SetValue(100);
  field->lifetime.SetValue(100);
  Script(*field, kStateVisible, 1);
  std::unique_ptr<ZOR_ParticleSystemCtrl> copy = field->Clone();
  copy->Simulate(0.1f);
  EXPECT_EQ(copy->particles.Count(), 4u);
  EXPECT_EQ(field->emitter.slots->free.size(), 4u);  // the copy's places are its own
  copy.reset();
  field.reset();
}

TEST(PathSteps, SamplesOfALongPathAreBounded) {
  EXPECT_EQ(BoundedPathSteps(2, 100), 100);
  EXPECT_EQ(BoundedPathSteps(0, 100), 100);
  EXPECT_EQ(BoundedPathSteps(1001, 100), 100);
  EXPECT_EQ(BoundedPathSteps(5000, 100), 100);  // a stored path of a few thousand nodes at full density
  EXPECT_EQ(BoundedPathSteps(10486, 100), 100);
  EXPECT_EQ(BoundedPathSteps(10487, 100), 99);  // 2^20 samples over 10 486 segments
  EXPECT_EQ(BoundedPathSteps(1000000, 100), 1);
  EXPECT_LE(size_t(BoundedPathSteps(5001, 100)) * 5000, kMaxPathSamples);
}

}  // namespace
}  // namespace zor::test
