// The shared part of every source: the emission schedule, the envelopes, the
// per-particle set-up and its draws, and the list update.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <typeinfo>
#include <vector>

#include "core/random.h"
#include "particles/physics/field_emitter.h"
#include "particles/physics/point_source.h"
#include "particles/tree/life_transforms.h"
#include "particles/tree/spin_transforms.h"

namespace zor {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Here t is the age of the parent and dt the length of the step. The expected counts fit instants
// at k x duration / count, for k from 1 to count, that fall after t and no later than t + dt,
// measured within the cycle of duration plus pause. For count 5 and duration 1, a step of 0.5 from
// 0.7 takes in 0.8 and 1.0 and then enters the pause, which gives 2.
struct CountCase {
  const char* what;
  uint32_t count;
  float duration, pause, start, dt, t;
  int32_t expected;
};

TEST(SourceSchedule, EmitCountFollowsTheCycle) {
  const CountCase cases[] = {
      {"count 0", 0, 1, 0, 0, 0.1f, 0.5f, 0},
      {"cycle of no length", 5, 0, 0, 0, 0.1f, 0.5f, 0},
      {"parent younger than the start", 5, 1, 0, 2, 0.1f, 1.5f, 0},
      {"first instant in the step", 5, 1, 0, 0, 0.1f, 0.15f, 1},
      {"no instant in the step", 5, 1, 0, 0, 0.01f, 0.25f, 0},
      {"instants k x interval", 4, 1, 0, 0, 0.5f, 0.0f, 2},
      {"a step across the end emits the rest", 5, 1, 1, 0, 0.5f, 0.7f, 2},
      {"during the pause", 5, 1, 1, 0, 0.1f, 1.5f, 0},
      {"the next cycle", 5, 1, 1, 0, 0.1f, 2.15f, 1},
      {"a huge step gives one cycle's count", 5, 1, 1, 0, 100.0f, 0.0f, 5},
      {"after the start", 5, 1, 0, 2, 0.1f, 2.15f, 1},
      // Stored values that would overflow or have no meaning.
      {"negative duration", 5, -1, 3, 0, 0.1f, 0.5f, 0},
      {"NaN duration", 5, kNaN, 0, 0, 0.1f, 0.5f, 0},
      {"infinite age", 5, 1, 0, 0, 0.1f, kInf, 0},
      {"huge count and duration", 4000000000u, 1e30f, 0, 0, 1e29f, 1e29f,
       ZOR_PSGeometry_Emitter::kMaxPerStep},
  };
  for (const CountCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A new emitter for each case, so no setting carries over from the row before. Any concrete
    // emitter would do, as the fields set here belong to the shared emitter level.
    ZOR_PSGeomEmit_Field e;
    e.count.value = c.count;
    e.duration.value = c.duration;
    e.pause.value = c.pause;
    e.start.value = c.start;
    EXPECT_EQ(e.EmitCount(c.dt, c.t), c.expected);
  }
}

// Adds up many small steps to show that no instant is lost or counted twice where steps meet. Four
// instants in each of three cycles of 0.5 + 0.5 s make 12.
TEST(SourceSchedule, EveryCycleEmitsItsCountAtSmallSteps) {
  ZOR_PSGeomEmit_Field e;
  e.count.value = 4;
  e.duration.value = 0.5f;
  e.pause.value = 0.5f;
  int32_t total = 0;
  float t = 0;
  for (int i = 0; i < 60 * 3; ++i) {  // three seconds: three whole cycles
    t += 1 / 60.0f;
    const int32_t n = e.EmitCount(1 / 60.0f, t);
    EXPECT_LE(n, 1);  // instants 1/8 s apart, steps of 1/60 s
    total += n;
  }
  EXPECT_EQ(total, 12);
}

// The in, out, startF and endF columns are percentages, and overall is a plain factor. In the
// second row 0.25 is halfway to the fade-in end at 0.5, so the factor is 0.2 + 0.8 x 0.5 = 0.6. In
// the fourth the fade-out is complete, which gives 0.4 x 2 = 0.8.
TEST(SourceSchedule, EnvelopeFactors) {
  struct Case {
    uint32_t in, out, startF, endF, overall;
    float a, expected;
  } cases[] = {
      {0, 100, 0, 0, 1, 0.5f, 1.0f},    // defaults: no change
      {50, 100, 20, 0, 1, 0.25f, 0.6f},  // fading in from 20 %
      {0, 50, 0, 0, 1, 0.75f, 0.5f},    // fading out to 0
      {0, 50, 0, 40, 2, 1.0f, 0.8f},    // end factor 40 % of overall 2
      {0, 100, 0, 0, 3, 0.5f, 3.0f},    // overall alone
  };
  for (const Case& c : cases) {
    GeometryParams g;
    g.g2.SetValue(c.in);
    g.g3.SetValue(c.out);
    g.g5.SetValue(c.startF);
    g.g6.SetValue(c.endF);
    g.g7.SetValue(c.overall);
    for (auto* p : {&g.g2, &g.g3, &g.g5, &g.g6, &g.g7}) p->Recompute();
    EXPECT_FLOAT_EQ(EnvelopeFactor(g, c.a), c.expected) << c.in << " " << c.out << " " << c.a;
  }
}

// Records 13 raw draws, seeds again and lets InitParticle use the same ones, so each value can be
// traced to its draw: 2 for the atlas cell, 4 x 2 for the oscillators and 3 for the spin.
// Reordering draws in the set-up breaks this test even if the values still look random.
TEST(SourceSchedule, InitParticleDrawsInItsOrder) {
  ZOR_PSGeometry_Point source;
  source.atlasColumns = 4;
  source.atlasRows = 3;
  SRand(77);
  std::vector<int> draws(13);
  for (int& d : draws) d = Rand();
  SRand(77);
  // The particle is left without a Reset, which would take two draws itself and shift the indices
  // below.
  PtclSysParticle p;
  source.InitParticle(p);
  EXPECT_FLOAT_EQ(p.pictureCell[0], 0.25f);
  EXPECT_FLOAT_EQ(p.pictureCell[1], 1 / 3.0f);
  EXPECT_FLOAT_EQ(p.pictureCell[2], float(draws[0] % 4) / 4);
  EXPECT_FLOAT_EQ(p.pictureCell[3], float(draws[1] % 3) / 3);
  ASSERT_EQ(p.transforms.size(), 7u);
  // Each oscillator: its phase, then its noise seed.
  for (int k = 0; k < 4; ++k) {
    auto* o = dynamic_cast<PtclTr_Oscilator*>(p.transforms[2 + k].Get());
    ASSERT_NE(o, nullptr);
    EXPECT_FLOAT_EQ(o->harmonic.phase, float(draws[2 + 2 * k]) / 32767 * 6.2831855f) << k;
    // The seed is the draw squared plus 2, so a draw of 3 gives 11.
    EXPECT_EQ(o->perlin.seed, int64_t(draws[3 + 2 * k]) * draws[3 + 2 * k] + 2) << k;
    EXPECT_EQ(o->harmonic.index, k + 1);
  }
  auto* spin = dynamic_cast<PtclTr_StandardSpin*>(p.transforms[6].Get());
  ASSERT_NE(spin, nullptr);
  // The three spin draws are mapped differently: the first to -1..1, the second to 0..1, and the
  // third gives a sign by its lowest bit.
  EXPECT_FLOAT_EQ(spin->angleSeed, float(draws[10]) / 32767 * 2 - 1);
  EXPECT_FLOAT_EQ(spin->speedSeed, float(draws[11]) / 32767);
  EXPECT_EQ(spin->way, (draws[12] & 1) ? 1.0f : -1.0f);
  EXPECT_EQ(typeid(*p.transforms[0].Get()), typeid(PtclTr_JitterCtrl));
  EXPECT_EQ(typeid(*p.transforms[1].Get()), typeid(PtclTr_JitterUpdater));
  // The state must be read before seeding again. Comparing it with 13 skipped draws also catches
  // an extra draw that leaves no trace in the particle.
  const uint32_t after = RandState();
  SRand(77);
  RandSkip(13);
  EXPECT_EQ(after, RandState());
}

TEST(SourceSchedule, AtlasCells) {
  struct Case {
    int32_t columns, rows;
  } cases[] = {{1, 1}, {0, 0}, {-3, 1}, {1, -7}};
  for (const Case& c : cases) {
    PtclSysParticle p;
    const uint32_t before = RandState();
    DrawAtlasCell(p, c.columns, c.rows);
    const uint32_t after = RandState();
    // No atlas, or one of no cells, is the whole picture.
    EXPECT_EQ(p.pictureCell[0], 1.0f);
    EXPECT_EQ(p.pictureCell[1], 1.0f);
    EXPECT_EQ(p.pictureCell[2], 0.0f);
    EXPECT_EQ(p.pictureCell[3], 0.0f);
    SRand(before);
    // Both draws are made even when there is nothing to choose, so a source's later draws do not
    // depend on its atlas.
    RandSkip(2);  // column, then row
    EXPECT_EQ(after, RandState());
  }
}

TEST(SourceSchedule, OscillatorsBySourceAndMode) {
  ZOR_PSGeometry_Point source;
  source.size.base.SetValue(100);
  source.size.base.Recompute();
  PtclSysParticle p;
  p.Reset();
  source.InitParticle(p);
  auto* scale = dynamic_cast<PtclTr_Oscilator*>(p.transforms[2].Get());
  auto* along = dynamic_cast<PtclTr_Oscilator*>(p.transforms[4].Get());
  // Kept to show that mode 0 leaves the phase alone, and as the starting phase for the mode 1
  // results.
  const float scalePhase = scale->harmonic.phase, alongPhase = along->harmonic.phase;
  // Mode 0: every value stays as it is, the particle lives.
  p.ResetFrame();
  for (size_t i = 2; i < 6; ++i) EXPECT_TRUE(p.transforms[i]->Apply(0.1f, p));
  EXPECT_EQ(p.scale, 1.0f);
  EXPECT_EQ(p.alpha, 1.0f);
  EXPECT_EQ(p.offsetAlong, 0.0f);
  EXPECT_EQ(scale->harmonic.phase, scalePhase);  // a silent oscillator does not advance
  // Mode 1: the scale swings about 1 by its amplitude, the offset about 0.
  source.scaleOscillator.kind.value = 1;
  // The kinds are changed after the set-up and the existing transforms follow, so they read the
  // source's settings when applied. The source must therefore outlive its particles' transforms.
  source.alongOscillator.kind.value = 1;
  // Puts scale and offset back to their starting values, so the results below come from a single
  // Apply.
  p.ResetFrame();
  EXPECT_TRUE(scale->Apply(0.1f, p));
  EXPECT_TRUE(along->Apply(0.1f, p));
  // The phase advances by frequency 5 x 0.1 s = 0.5 before the cosine is taken. With amplitude 0.5
  // the scale runs from 0 to 1, while the offset below runs from -50 to 50.
  EXPECT_NEAR(p.scale, (std::cos(scalePhase + 0.5f) - 1) * 0.5f + 1, 1e-5f);
  EXPECT_NEAR(p.offsetAlong, std::cos(alongPhase + 0.5f) * 50, 1e-3f);
}

TEST(SourceSchedule, UpdateParticleListKeepsBirthOrder) {
  ZOR_PSGeometry_Point source;
  // Plain pointers kept for comparing identity. The odd ones no longer point to a live particle
  // after the first update, so they must not be followed.
  std::vector<PtclSysParticle*> born;
  for (int i = 0; i < 6; ++i) {
    auto p = source.CreateParticle(TQ_SafePtr<PtclSysParticle>::Null());
    AttachTransform<PtclTr_MaxAge>(*p, i % 2 ? 0.05f : 10.0f);  // the odd ones die in the first step
    born.push_back(p.Get());
  }
  UpdateParticleList(source, 0.1f);
  ASSERT_EQ(source.particles.size(), 3u);
  // The survivors are numbers 0, 2 and 4 in that order; filling a gap with the last particle would
  // fail here.
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(source.particles[i].Get(), born[2 * i]);
  for (auto& p : source.particles) p->flags |= PtclSysParticle::kDead;
  UpdateParticleList(source, 0.1f);
  EXPECT_TRUE(source.particles.empty());
}

}  // namespace
}  // namespace zor
