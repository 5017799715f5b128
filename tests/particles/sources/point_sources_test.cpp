// The sources that make their particles at once or lay a chain: point,
// trace, swarm and group.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <typeinfo>

#include "core/math/vector.h"
#include "core/random.h"
#include "particles/physics/group_source.h"
#include "particles/physics/point_source.h"
#include "particles/physics/swarm_source.h"
#include "particles/physics/trace_source.h"
#include "particles/tree/life_transforms.h"
#include "particles/tree/spin_transforms.h"

namespace zor {
namespace {

TQ_SafePtr<PtclSysParticle> PointParent(Vec3 at = {}) { return TQ_SafePtr<PtclSysParticle>(new PtclSysParticle(at)); }

size_t CountOf(const PtclSysParticle& p, const std::type_info& type) {
  size_t n = 0;
  for (const auto& t : p.transforms) n += typeid(*t.Get()) == type;
  return n;
}

TEST(PointSources, PointRidesOnItsParent) {
  ZOR_PSGeometry_Point source;
  source.offset.value = {5, 0, 0};
  auto made = source.CreateParticles(PointParent({100, 0, 0}));
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(CountOf(*made[0], typeid(PtclTr_InheritAge)), 1u);
  EXPECT_EQ(CountOf(*made[0], typeid(PtclTr_AgeTransform)), 2u);
  EXPECT_EQ(made[0]->flags, 0x6u);
  EXPECT_EQ(made[0]->GetWorldPosition(), (Vec3{105, 0, 0}));
  // Without a parent particle nothing follows its age.
  made = source.CreateParticles(TQ_SafePtr<PtclSysParticle>::Null());
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(CountOf(*made[0], typeid(PtclTr_InheritAge)), 0u);
  EXPECT_EQ(source.particles.size(), 2u);
}

TEST(PointSources, TraceGrowsItsChainAsTheParentMoves) {
  ZOR_PSGeometry_Trace source;
  TQ_SafePtr<PtclSysParticle> parent = PointParent();
  // A still parent: two links, then the tail only moves with it.
  const uint32_t before = RandState();
  for (int i = 0; i < 5; ++i) source.Emit(0.1f, parent);
  ASSERT_EQ(source.particles.size(), 2u);
  EXPECT_EQ(source.particles.back()->direction, (Vec3{0, 1, 0}));  // no velocity: the rest direction
  // Moving 3 units a step: the tail follows until 10 from the link before.
  parent->velocity = {30, 0, 0};
  for (int i = 1; i <= 3; ++i) {
    parent->position.x = 3.0f * i;
    EXPECT_TRUE(source.Emit(0.1f, parent).empty());
    EXPECT_EQ(source.particles.back()->position.x, 3.0f * i);
    EXPECT_FLOAT_EQ(source.particles.back()->pictureCell[0], 3.0f * i);
    EXPECT_EQ(source.particles.back()->direction, (Vec3{1, 0, 0}));
  }
  parent->position.x = 16;
  const auto made = source.Emit(0.1f, parent);
  const uint32_t after = RandState();
  ASSERT_EQ(made.size(), 1u);
  EXPECT_FLOAT_EQ(made[0]->pictureCell[0], 16.0f);
  EXPECT_FALSE(made[0]->Parent());  // links are not tied to the parent
  EXPECT_EQ(source.particles.size(), 3u);
  // Links run no set-up of their own: only the reset draws.
  SRand(before);
  RandSkip(3 * 2);
  EXPECT_EQ(after, RandState());
}

TEST(PointSources, SwarmScattersInItsBox) {
  ZOR_PSGeometry_Swarm source;
  source.count.value = 40;
  source.width.value = 100;
  source.height.value = 60;
  source.offset.value = {10, 20, 0};
  SRand(2);
  const auto made = source.CreateParticles(PointParent());
  ASSERT_EQ(made.size(), 40u);
  for (const auto& p : made) {
    EXPECT_LE(std::fabs(p->position.x - 10), 50.0f);
    EXPECT_LE(std::fabs(p->position.y - 20), 30.0f);
    EXPECT_EQ(p->flags, 0x6u);
    auto* walk = dynamic_cast<PtclTr_Brownian*>(p->transforms.back().Get());
    ASSERT_NE(walk, nullptr);
    const float speed = Vec3Length(walk->v);
    EXPECT_GE(speed, 75.0f - 1e-3f);
    EXPECT_LE(speed, 100.0f + 1e-3f);
    EXPECT_GE(walk->directionTimer, 0.5f / 0.1f - 1e-3f);  // frequency 0: 0.1 per second
    EXPECT_LE(walk->directionTimer, 1.5f / 0.1f + 1e-3f);
  }
  source.count.value = 0;
  EXPECT_TRUE(source.CreateParticles(PointParent()).empty());
}

TEST(PointSources, SwarmParticleOutsideTurnsBackWithoutNewTargets) {
  ZOR_PSGeometry_Swarm source;
  source.width.value = 100;
  source.height.value = 100;
  source.speedFactor.SetValue(25);  // k = 1
  source.speedFactor.Recompute();
  PtclSysParticle p;
  p.Reset();
  p.position = {80, 0, 0};
  PtclTr_Brownian walk(source, {50, 0, 0}, 0.0f);  // the direction timer runs out now
  const uint32_t before = RandState();
  EXPECT_TRUE(walk.Apply(0.01f, p));
  // Only the new direction time is drawn: no target while outside.
  const uint32_t after = RandState();
  SRand(before);
  RandSkip(1);
  EXPECT_EQ(after, RandState());
  EXPECT_FALSE(walk.inside);
  const float tau = source.smoothing.result;
  EXPECT_NEAR(walk.changeRate.x, (-100 - 50) / tau, 1e-2f);
  // Turned towards the centre at 100 x k once the change has run.
  for (int i = 0; i < 100; ++i) walk.Apply(0.01f, p);
  EXPECT_LT(p.velocity.x, 0);
  // A walk at the centre of its box, with no way to go, stays finite.
  PtclSysParticle still;
  still.Reset();
  PtclTr_Brownian stuck(source, {}, 1.0f);
  source.width.value = 0;
  source.height.value = 0;
  still.position = {0, 1e-30f, 0};
  stuck.Apply(0.01f, still);
  EXPECT_TRUE(std::isfinite(still.direction.x) && std::isfinite(still.direction.y));
}

// A 0 x 0 rectangle or the given one as the group's shape.
void RectShape(ZOR_PSSource_Group& group, uint32_t width, uint32_t height) {
  auto* rect = dynamic_cast<ZOR_VFigure_Rect*>(group.shape.Figure());
  rect->width.value = width;
  rect->height.value = height;
}

TEST(PointSources, GroupPhasesRunAcrossTheGrid) {
  ZOR_PSSource_Group group;
  group.rows.value = 3;
  group.columns.value = 4;
  group.rowPhase.SetValue(90);
  group.rowPhase.Recompute();
  group.columnPhase.SetValue(180);
  group.columnPhase.Recompute();
  RectShape(group, 400, 300);
  const auto made = group.CreateParticles(PointParent());
  ASSERT_EQ(made.size(), 12u);
  const float pi = std::numbers::pi_v<float>;
  for (size_t k = 0; k < 4; ++k) {
    auto* o = dynamic_cast<PtclTr_Oscilator*>(made[5]->transforms[2 + k].Get());
    ASSERT_NE(o, nullptr);
    EXPECT_NEAR(o->harmonic.phase, pi / 6 + pi / 4, 1e-5f);
  }
  // Grid mode: each particle at the centre of its cell.
  for (uint32_t i = 0; i < 12; ++i) {
    Vec3 cell;
    group.shape.Figure()->GridPoint(cell, i, 3, 4);
    EXPECT_EQ(made[i]->position, cell) << i;
    EXPECT_EQ(made[i]->flags, 0x6u);
  }
  EXPECT_EQ(made[5]->position, (Vec3{-50, 0, 0}));
}

TEST(PointSources, GroupDrawsNoPhasesButItsNoiseSeeds) {
  ZOR_PSSource_Group group;
  group.rows.value = 1;
  group.columns.value = 1;
  const auto parent = PointParent();
  SRand(21);
  group.CreateParticles(parent);
  const uint32_t after = RandState();
  // Reset 2, atlas cell 2, four noise seeds, spin 3.
  SRand(21);
  RandSkip(2 + 2 + 4 + 3);
  EXPECT_EQ(after, RandState());
  // In random mode the shape's place is drawn after the set-up.
  group.random.value = 1;
  RectShape(group, 10, 10);
  group.offset.value = {100, 0, 0};
  SRand(21);
  const auto made = group.CreateParticles(parent);
  SRand(21);
  RandSkip(11);
  const float x = RandUnit() * 10 - 5;
  EXPECT_FLOAT_EQ(made[0]->position.x, 100 + x);
}

TEST(PointSources, EmptyGroupsMakeNothing) {
  for (auto [rows, columns] : {std::pair{0u, 5u}, {5u, 0u}, {0u, 0u}}) {
    ZOR_PSSource_Group group;
    group.rows.value = rows;
    group.columns.value = columns;
    EXPECT_TRUE(group.CreateParticles(PointParent()).empty());
  }
}

}  // namespace
}  // namespace zor
