// The physics contract and the point physics kinds: their particle lists,
// the depth sort, the root particle, constant groups, lifetimes, fixed
// spots, tracks and the nest kinds.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "core/math/matrix.h"
#include "core/random.h"
#include "geom2d/shapes/curve_shapes.h"
#include "geom2d/shapes/figure_shapes.h"
#include "particles/physics/const_group.h"
#include "particles/physics/fixed_spots.h"
#include "particles/physics/life_physics.h"
#include "particles/physics/nest_physics.h"
#include "particles/physics/root_point.h"
#include "particles/physics/track_physics.h"
#include "particles/tree/life_transforms.h"
#include "particles/tree/motion_transforms.h"
#include "particles/tree/path_transforms.h"
#include "particles/tree/stripe_physics.h"
#include "particles/tree/swarm_transform.h"

namespace zor {
namespace {

TQ_SafePtr<PtclSysParticle> ParticleAt(const Vec3& p) { return TQ_SafePtr<PtclSysParticle>(new PtclSysParticle(p)); }

// Parent i stands at x = i, so Parents(3) gives x = 0, 1 and 2; with n = 0 the list is empty.
ParticleList Parents(int n) {
  ParticleList list;
  for (int i = 0; i < n; ++i) list.push_back(ParticleAt({float(i), 0, 0}));
  return list;
}

// The position is the middle of the box, not a corner: {50, 30, 0} with 100 by 60 covers x from 0
// to 100 and y from 0 to 60. The fixed spots test relies on this when it expects 100 * u and 60 *
// v with no offset.
std::unique_ptr<ZOR_VGeom2D_Rect> Rect(Vec3 centre, uint32_t w, uint32_t h) {
  auto box = std::make_unique<ZOR_VGeom2D_Rect>();
  box->position.SetValue(centre);
  box->width.SetValue(w);
  box->height.SetValue(h);
  return box;
}

// The cast on a pointer gives null when a transform is of another type, so the search just goes
// on. A type derived from T counts as a match too.
template <class T>
bool HasTransform(const PtclSysParticle& p) {
  for (const auto& t : p.transforms)
    if (dynamic_cast<const T*>(t.Get())) return true;
  return false;
}

// A transform that ends its particle at the step it is told.
class EndAt final : public ZOR_PtclTransform {
 public:
  EndAt(int step, int& stepped) : step_(step), stepped_(stepped) {}
  // The comma operator bumps both counters, then returns the comparison. With step_ = 1 the first
  // call yields 1 < 1, false, and the particle ends at once; with 100 the first 99 calls return
  // true.
  bool Apply(float, PtclSysParticle&) override { return ++stepped_, ++count_ < step_; }

 private:
  // Counts the calls of this one transform, whereas stepped_ adds up the calls of all transforms
  // given the same int.
  int step_, count_ = 0;
  // Refers to the caller's int, which therefore has to outlive the particles that carry this
  // transform.
  int& stepped_;
};

// Particles at x = 0, 1, 2, 3, the second ending at its first step.
void AddFourSecondEnding(ZOR_PtclSysPhys_Points& points, int& stepped) {
  for (int i = 0; i < 4; ++i) {
    auto p = ParticleAt({float(i), 0, 0});
    // Step limit 1 ends the second particle at its first step; 100 keeps the other three alive
    // well past the single step these tests take.
    AttachTransform<EndAt>(*p, i == 1 ? 1 : 100, stepped);
    points.particles.push_back(p);
  }
}

TEST(PointPhysics, StepDropsTheDeadAtOnceAndKeepsTheOrder) {
  ZOR_PtclSysPhys_Points points;
  int stepped = 0;
  AddFourSecondEnding(points, stepped);
  ParticleBudget budget;
  // The returned list is not the list of survivors: it is empty here although three particles stay
  // in points.particles.
  EXPECT_TRUE(points.Step(nullptr, 0.1f, budget).empty());
  // A loop that removed the dead particle in place and still moved its index on would pass over
  // the one at x = 2 and count 3 instead of 4.
  EXPECT_EQ(stepped, 4) << "the particle after the dead one is stepped too";
  ASSERT_EQ(points.particles.size(), 3u);
  EXPECT_EQ(points.particles[0]->position.x, 0);
  EXPECT_EQ(points.particles[1]->position.x, 2);
  EXPECT_EQ(points.particles[2]->position.x, 3);
}

TEST(PointPhysics, KillAllEndsTheParticlesAndTheirChildrenFollow) {
  ZOR_PtclSysPhys_Points points;
  auto parent = ParticleAt({});
  points.particles.push_back(parent);
  // The child is deliberately not put into points.particles, so KillAll cannot reach it directly.
  // It learns of the end through its parent link and flag, at its own next Step, which returns
  // false.
  auto child = ParticleAt({});
  child->parent = parent;
  child->flags |= PtclSysParticle::kDiesWithParent;
  points.KillAll();
  EXPECT_TRUE(points.particles.empty());
  EXPECT_TRUE(parent->IsDead());
  EXPECT_FALSE(child->Step(0.1f));
}

// What a step tells its sink, as (place, holder) pairs and discards.
class RecordingSink final : public ParticleStepSink {
 public:
  void Stepped(size_t place, const TQ_SafePtr<PtclSysParticle>& particle) override {
    // The holder address serves as an identity to compare later; it is not followed.
    told.push_back({place, particle.HolderAddress()});
  }
  void Discard() override { ++discards; }

  std::vector<std::pair<size_t, const void*>> told;
  int discards = 0;
};

// A sink hears of each particle a step keeps, at the place it keeps, in
// order; and of KillAll, which leaves nothing it heard of in the list.
TEST(PointPhysics, StepSinkHearsOfTheKeptInTheirPlacesAndOfKillAll) {
  ZOR_PtclSysPhys_Points points;
  RecordingSink sink;
  points.stepSink = &sink;
  int stepped = 0;
  AddFourSecondEnding(points, stepped);
  ParticleBudget budget;
  points.Step(nullptr, 0.1f, budget);
  // Four particles are stepped but three are told, since the one that ended is not reported. The
  // places are those after removal: the particle at x = 2 started at index 2 and is told as place
  // 1.
  ASSERT_EQ(sink.told.size(), 3u);
  for (size_t k = 0; k < sink.told.size(); ++k) {
    EXPECT_EQ(sink.told[k].first, k);
    EXPECT_EQ(sink.told[k].second, points.particles[k].HolderAddress()) << k;
  }
  // A death during a step is no reason to discard; the count rises with KillAll alone in this
  // test.
  EXPECT_EQ(sink.discards, 0);
  points.KillAll();
  EXPECT_EQ(sink.discards, 1);
}

// Supplies the overrides needed to create an object, with a Step that does nothing, so the test
// below exercises the base class's own AddStripe, LiveCount, Particles and KillAll.
class Stripes final : public ZOR_PtclSysPhys_PntStripes {
 public:
  TQ_SafePtr<ZOR_PtclSysPhys_Points> GenerateStripe(PtclSysParticle&) override {
    return TQ_SafePtr<ZOR_PtclSysPhys_Points>(new ZOR_PtclSysPhys_Points);
  }
  ParticleList Step(const ParticleList*, float, ParticleBudget&) override { return {}; }
};

TEST(PointPhysics, StripesEndWithoutTouchingTheirOwners) {
  Stripes stripes;
  auto owner = ParticleAt({});
  auto chain = stripes.GenerateStripe(*owner);
  chain->particles = Parents(3);
  stripes.AddStripe(owner, chain);
  // One more than the three particles in the chain: the stripe itself adds one to the count.
  EXPECT_EQ(stripes.LiveCount(), 4u);
  EXPECT_EQ(stripes.Particles(), nullptr) << "a stripe physics has no flat list";
  stripes.KillAll();
  EXPECT_TRUE(stripes.stripes.empty());
  // Ending a stripe differs from KillAll on a point list, which marks the particles it held as
  // dead.
  EXPECT_FALSE(owner->IsDead());
}

TEST(PointPhysics, DepthSortPutsTheDeepestFirst) {
  ZOR_PtclSysPhys_Points points;
  // The relative particle's depth adds its parent's: 3 + 0.5 = 3.5, which puts it ahead of z = 2.
  // Without the flag, the parent link alone adds nothing, so loose stays at 0.25 rather than 3.25.
  auto parent = ParticleAt({0, 0, 3});
  auto relative = ParticleAt({0, 0, 0.5f});
  relative->parent = parent;
  relative->flags |= PtclSysParticle::kRelative;
  auto loose = ParticleAt({0, 0, 0.25f});
  loose->parent = parent;  // not relative: its own z
  // A NaN compares false with every number, so a plain less-than would not give a sort the
  // consistent order it requires. The sort has to give such a depth a definite place.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  points.particles = {ParticleAt({0, 0, 1}), loose, ParticleAt({0, 0, nan}), relative, ParticleAt({0, 0, 2})};
  points.SortParticlesByDepth();
  std::vector<float> order;
  for (const auto& p : points.particles) order.push_back(p->GetWorldPosition().z);
  ASSERT_EQ(order.size(), 5u);
  EXPECT_EQ(order[0], 3.5f);
  EXPECT_EQ(order[1], 2.0f);
  EXPECT_EQ(order[2], 1.0f);
  EXPECT_EQ(order[3], 0.25f);
  EXPECT_TRUE(std::isnan(order[4])) << "no number sorts as the nearest";
}

TEST(PointPhysics, RootParticleSitsAtTheOffsetPlusTheOriginOffsetAndTurns) {
  ZOR_PtclSysPhys_RootPnt root;
  ASSERT_EQ(root.particles.size(), 1u);
  root.offset.SetValue({10, 20, 0});
  root.originOffset = {10, -5, 0};
  root.angle.SetValue(90);
  root.spinDirection.value = 1;  // no spin rate: the direction changes nothing
  ParticleBudget budget;
  EXPECT_TRUE(root.Step(nullptr, 0.5f, budget).empty());
  // This reference is read again after the second Step, so a step must update the root particle in
  // place rather than replace it. It is not used after KillAll.
  const PtclSysParticle& p = *root.particles.front();
  // The two offsets add up per axis: 10 + 10 = 20 and 20 - 5 = 15.
  EXPECT_EQ(p.position, (Vec3{20, 15, 0}));
  EXPECT_EQ(p.rotation, MatrixRotationZ(-root.angle.radians));
  // Scale and transparency reach the particle through their effective values.
  root.scale.effective = 0.5f;
  root.transparency.effective = 0.25f;
  root.Step(nullptr, 0.5f, budget);
  EXPECT_EQ(p.scale, 0.5f);
  EXPECT_EQ(p.alpha, 0.25f);
  root.KillAll();
  EXPECT_TRUE(root.Step(nullptr, 0.5f, budget).empty()) << "no root particle left, nothing to place";
}

TEST(PointPhysics, ConstantGroupsMakeCountPerParentGroupedByParent) {
  // A count of 0 must give an empty list. The inner loop then does not run, so i / count never
  // divides by zero.
  for (uint32_t count : {0u, 3u}) {
    ZOR_PtclSysPhys_ConstPntGroup group;
    group.count.value = count;
    const ParticleList parents = Parents(2);
    ParticleBudget budget;
    const ParticleList made = group.CreateParticles(&parents, budget);
    ASSERT_EQ(made.size(), 2 * count);
    EXPECT_EQ(group.particles.size(), made.size());
    EXPECT_EQ(budget.live, made.size());
    for (size_t i = 0; i < made.size(); ++i) {
      // With count 3 and two parents, places 0 to 2 belong to parent 0 and places 3 to 5 to parent
      // 1.
      EXPECT_EQ(made[i]->Parent(), parents[i / count].Get());
      EXPECT_TRUE(made[i]->flags & PtclSysParticle::kDiesWithParent);
    }
  }
  ZOR_PtclSysPhys_ConstPntGroup group;
  ParticleBudget budget;
  EXPECT_TRUE(group.CreateParticles(nullptr, budget).empty());
}

TEST(PointPhysics, NoSystemHoldsMoreThanItsBudget) {
  ZOR_PtclSysPhys_ConstPntGroup group;
  // The value fits in 32 bits, but three parents' worth, twelve billion, does not. The product
  // must not be allowed to wrap before it is held against the budget.
  group.count.value = 4000000000u;  // four billion per parent, from a file
  const ParticleList parents = Parents(3);
  ParticleBudget budget;
  // Leaves room for five particles. A request that is too large is cut to what fits, not refused,
  // and once the budget is full the next call makes none.
  budget.live = ParticleBudget::kMaxLive - 5;
  EXPECT_EQ(group.CreateParticles(&parents, budget).size(), 5u);
  EXPECT_EQ(budget.live, ParticleBudget::kMaxLive);
  EXPECT_TRUE(group.CreateParticles(&parents, budget).empty());
}

TEST(PointPhysics, LifetimesComeFromBaseSpreadAndGraph) {
  ZOR_PtclSysPhys_LifeEndless endless;
  // The spread alone brings the lifetime down to 0.5, against the 1.0 that the limited kind gives
  // below with nothing set. No seed is set, so the result must not hang on a random draw.
  endless.lifetime.jitter.spread.SetValue(50);
  EXPECT_FLOAT_EQ(endless.Lifetime(), 0.5f);
  PtclSysParticle a(Vec3{});
  endless.InitParticle(a);
  EXPECT_TRUE(a.flags & PtclSysParticle::kDiesWithParent);
  EXPECT_TRUE(HasTransform<PtclTr_PhoenixLife>(a));
  ZOR_PtclSysPhys_LifeLimit limited;
  PtclSysParticle b(Vec3{});
  limited.InitParticle(b);
  EXPECT_FALSE(b.flags & PtclSysParticle::kDiesWithParent);
  EXPECT_TRUE(HasTransform<PtclTr_MaxAge>(b));
  EXPECT_FLOAT_EQ(limited.Lifetime(), 1.0f);
  ParticleBudget budget;
  const ParticleList parents = Parents(1);
  EXPECT_TRUE(limited.CreateParticles(&parents, budget).empty()) << "makes none itself";
}

TEST(PointPhysics, FixedSpotsSitAtTheSpotCentresColumnsOutermost) {
  ZOR_PtclSysPhys_FixedSpots spots;
  spots.rows.value = 3;
  spots.columns.value = 2;
  const ParticleList parents = Parents(1);
  ParticleBudget budget;
  EXPECT_TRUE(spots.CreateParticles(&parents, budget).empty()) << "no origin shape";
  spots.origin.SetGeom(Rect({50, 30, 0}, 100, 60));
  EXPECT_TRUE(spots.CreateParticles(nullptr, budget).empty()) << "no parents";
  const ParticleList made = spots.CreateParticles(&parents, budget);
  ASSERT_EQ(made.size(), 6u);
  // Spot centres are (i + 0.5) / n: for two columns 0.25 and 0.75, for three rows 1/6, 3/6 and
  // 5/6.
  const float us[] = {0.25f, 0.75f}, vs[] = {1.0f / 6, 0.5f, 5.0f / 6};
  for (size_t k = 0; k < 6; ++k) {
    // Rows run fastest: k = 4 is column 4 / 3 = 1 and row 4 % 3 = 1, so u = 0.75, v = 0.5 and the
    // position is (75, 30).
    EXPECT_FLOAT_EQ(made[k]->shapeCoords.x, us[k / 3]);
    EXPECT_FLOAT_EQ(made[k]->shapeCoords.y, vs[k % 3]);
    EXPECT_NEAR(made[k]->position.x, 100 * us[k / 3], 1e-3f);
    EXPECT_NEAR(made[k]->position.y, 60 * vs[k % 3], 1e-3f);
    EXPECT_TRUE(HasTransform<PtclTr_PhoenixLife>(*made[k]));
    EXPECT_FALSE(HasTransform<PtclTr_Loop>(*made[k]));
  }
  spots.motionMode.value = 1;
  SRand(9);
  ASSERT_EQ(spots.CreateParticles(&parents, budget).size(), 6u);
  EXPECT_TRUE(HasTransform<PtclTr_Loop>(*spots.particles.back()));
  const uint32_t after = RandState();
  // Each spot: random B and A at its reset, then the loop's phase.
  SRand(9);
  // Six spots at three draws each make 18. Equal generator states show that creation used that
  // many draws; one more or fewer would shift every later random value of a seeded run.
  for (int i = 0; i < 18; ++i) Rand();
  EXPECT_EQ(after, RandState());
}

TEST(PointPhysics, TrackParticlesFollowTheCurveWithoutDyingWithTheirParent) {
  ZOR_PtclSysPhys_Track track;
  ASSERT_TRUE(track.curve.Geom()) << "a B-spline by default";
  const ParticleList parents = Parents(1);
  ParticleBudget budget;
  const ParticleList made = track.CreateParticles(&parents, budget);
  ASSERT_EQ(made.size(), 1u);
  EXPECT_TRUE(HasTransform<PtclTr_FollowCurve>(*made[0]));
  EXPECT_FALSE(made[0]->flags & PtclSysParticle::kDiesWithParent);

  ZOR_PtclSysPhys_TrackPerspective perspective;
  auto line = std::make_unique<ZOR_VGeom2D_Polyline>();
  line->InitFromSegment(0, 0, 0, 300, 0, 0);
  perspective.curve.SetGeom(std::move(line));
  perspective.track.speed.SetValue(100);
  const ParticleList far = perspective.CreateParticles(&parents, budget);
  ASSERT_EQ(far.size(), 1u);
  PtclSysParticle& p = *far[0];
  // A step of zero time runs the transforms at the start of the curve, where the scale is still 1.
  ASSERT_TRUE(p.Step(0));
  EXPECT_FLOAT_EQ(p.scale, 1);
  ASSERT_TRUE(p.Step(0.2f));
  ASSERT_TRUE(p.Step(0.2f));
  ASSERT_TRUE(p.Step(0.2f));
  ASSERT_TRUE(p.Step(0.2f));
  // The steps add up to 0.999, just short of 1, so the particle is still alive when its scale is
  // read close to 1/6.
  ASSERT_TRUE(p.Step(0.199f));
  EXPECT_NEAR(p.scale, 1 / 5.99f, 1e-3f) << "one sixth at the far end";
}

TEST(PointPhysics, NestKindsNeedAnOriginAndDrawInOrder) {
  const ParticleList parents = Parents(1);
  ParticleBudget budget;
  ZOR_PtclSysPhys_PntNest nest;
  ZOR_PtclSysPhys_Swarm swarm;
  ZOR_PtclSysPhys_Flow flow;
  for (ZOR_PtclSysPhys_Points* kind : std::initializer_list<ZOR_PtclSysPhys_Points*>{&nest, &swarm, &flow})
    EXPECT_TRUE(kind->CreateParticles(&parents, budget).empty()) << "no origin shape, no particles";

  swarm.origin.SetGeom(Rect({0, 0, 0}, 100, 100));
  SRand(21);
  const ParticleList flock = swarm.CreateParticles(&parents, budget);
  ASSERT_EQ(flock.size(), 1u);
  const uint32_t after = RandState();
  // Reset (B, A), the point (u, v), the target (length, angle), the retarget time.
  SRand(21);
  // Two draws for the reset, two for the point, two for the target and one for the retarget time
  // make seven.
  for (int i = 0; i < 7; ++i) Rand();
  EXPECT_EQ(after, RandState());
  EXPECT_TRUE(HasTransform<PtclTr_RandomFly>(*flock[0]));
  EXPECT_FALSE(flock[0]->flags & PtclSysParticle::kDiesWithParent);

  flow.origin.SetGeom(Rect({0, 0, 0}, 100, 100));
  SRand(22);
  const ParticleList stream = flow.CreateParticles(&parents, budget);
  ASSERT_EQ(stream.size(), 1u);
  SRand(22);
  Rand();
  Rand();
  Rand();
  Rand();
  // The fifth draw becomes r and the sixth the phase. They are taken in separate statements
  // because C++ does not fix the order in which function arguments are evaluated, and swapped
  // draws would fail the exact comparisons below.
  const float blend = RandUnit();
  const float phase = RandUnit();
  const auto* t = dynamic_cast<const PtclTr_Flow*>(stream[0]->transforms.back().Get());
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->r, blend);
  EXPECT_EQ(t->phase, phase);
}

// Expects the flow transform to be the particle's first. A cast to a reference throws
// std::bad_cast on any other type, so a wrong order fails the test instead of going unnoticed.
PtclTr_Flow& FlowOf(PtclSysParticle& p) {
  return dynamic_cast<PtclTr_Flow&>(*p.transforms[0]);
}

// The particles of a flow share what they read of it while the origin shape
// stays; each still turns to a changed direction and spread as one made
// alone would, and keeps the shape it was born on.
TEST(PointPhysics, FlowParticlesShareTheirCourseAndFollowItsChanges) {
  const ParticleList parents = Parents(1);
  ParticleBudget budget;
  ZOR_PtclSysPhys_Flow physics;
  physics.origin.SetGeom(Rect({0, 0, 0}, 100, 100));
  // Keeps a handle to the first shape, so that it can still be compared after SetGeom has put
  // another in its place.
  const TQ_SafePtr<ZOR_VGeom2D> first = physics.origin.value;
  ParticleList made = physics.CreateParticles(&parents, budget);
  const ParticleList more = physics.CreateParticles(&parents, budget);
  made.insert(made.end(), more.begin(), more.end());
  physics.origin.SetGeom(Rect({500, 0, 0}, 50, 50));
  const ParticleList later = physics.CreateParticles(&parents, budget);
  made.insert(made.end(), later.begin(), later.end());
  ASSERT_EQ(made.size(), 3u);
  // The first two particles come from separate calls under the same shape and still share one
  // course. The third was made after the shape changed and must have its own, or the older two
  // would be moved onto the new box.
  EXPECT_TRUE(FlowOf(*made[0]).course.SharesHolderWith(FlowOf(*made[1]).course));
  EXPECT_FALSE(FlowOf(*made[0]).course.SharesHolderWith(FlowOf(*made[2]).course));
  EXPECT_TRUE(FlowOf(*made[1]).course->shape.SharesHolderWith(first));
  EXPECT_TRUE(FlowOf(*made[2]).course->shape.SharesHolderWith(physics.origin.value));

  struct Settings {
    uint32_t spread, angle;
  };
  // Each entry after the first changes just one of the two values, so a shared course that watched
  // only the spread or only the angle would be caught out. The last entry returns to an earlier
  // pair, which must take effect again.
  for (const Settings& s : {Settings{0, 0}, Settings{30, 0}, Settings{30, 90}, Settings{0, 90}, Settings{30, 90}}) {
    physics.flow.last.SetValue(s.spread);
    physics.flow.angle.SetValue(s.angle);
    for (const auto& p : made) {
      PtclTr_Flow& t = FlowOf(*p);
      // The reference transform is built afresh from the current settings, with the same shape, r
      // and phase, so it has no earlier reading to reuse. Any difference in velocity then comes
      // from a stale shared course.
      PtclTr_Flow alone(t.course->shape, physics.flow, t.r, t.phase);
      // The twin starts at the particle's present position and is made before t.Apply runs, so
      // both transforms work from the same place.
      PtclSysParticle twin(p->position);
      ASSERT_TRUE(alone.Apply(0.01f, twin));
      ASSERT_TRUE(t.Apply(0.01f, *p));
      EXPECT_EQ(p->velocity, twin.velocity) << s.spread << " " << s.angle;
    }
  }
}

}  // namespace
}  // namespace zor
