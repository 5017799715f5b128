// Every source kind driven the way its tree node drives it, for 100 seeded
// steps of 1/60 s: how many particles live and where they are is pinned, so
// any change to a kind's draws, order or motion shows here.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string_view>

#include "core/random.h"
#include "particles/physics/circular_emitter.h"
#include "particles/physics/field_emitter.h"
#include "particles/physics/group_source.h"
#include "particles/physics/line_emitters.h"
#include "particles/physics/point_emitter.h"
#include "particles/physics/point_source.h"
#include "particles/physics/rect_emitter.h"
#include "particles/physics/sector_emitter.h"
#include "particles/physics/stream_emitter.h"
#include "particles/physics/swarm_source.h"
#include "particles/physics/trace_source.h"
#include "tests/particles/sources/source_owner.h"

namespace zor {
namespace {

// The size is set to 100 before set runs, so a case can still override it. A fresh source has a
// size result of 0, and a stored 100 gives 1. SetValue and Recompute go in pairs here and in the
// helpers below, because the tests and sources work from the computed result.
template <class T>
TQ_SafePtr<ZOR_PtclSys_Geometry> Make(const std::function<void(T&)>& set) {
  T* source = new T;
  source->size.base.SetValue(100);
  source->size.base.Recompute();
  set(*source);
  return TQ_SafePtr<ZOR_PtclSys_Geometry>(source);
}

// The figure must hold a ZOR_VFigure_Rect, which is what a fresh emitter or group starts with, so
// call this before another kind of figure is put there.
void Rect(ZOR_CustomFigure& figure, uint32_t width, uint32_t height) {
  auto* rect = dynamic_cast<ZOR_VFigure_Rect*>(figure.Figure());
  rect->width.value = width;
  rect->height.value = height;
}

// Six particles over the default duration of 1 s come 1/6 s apart, which is 10 steps of 1/60 s.
// With a life of 0.5 s about three live at a time for each parent, so two parents give the 6 that
// most emitter cases below expect.
void Emitting(ZOR_PSGeometry_Emitter& e) {
  e.count.value = 6;
  e.lifetime.value = 0.5f;
  e.speed.base.SetValue(40);
  e.speed.base.Recompute();
  e.speed.spread.SetValue(50);
  e.speed.spread.Recompute();
  // Kind 0 leaves a particle's values alone, so two different non-zero kinds are chosen to let the
  // oscillators show in the pinned sums.
  e.scaleOscillator.kind.value = 1;
  e.acrossOscillator.kind.value = 2;
}

// Rebuild has to come last, since it works out the path's samples from the nodes added above it.
void Path(SplinePath& path) {
  path.nodes.emplace_back(new DX_BSplinePnt(0, 0));
  path.nodes.emplace_back(new DX_BSplinePnt(100, 30));
  path.nodes.emplace_back(new DX_BSplinePnt(150, -20));
  path.Rebuild();
}

struct OwnerCase {
  const char* kind;
  // A maker rather than a finished source, so that each source is built after the loop has seeded
  // the generator.
  std::function<TQ_SafePtr<ZOR_PtclSys_Geometry>()> make;
  // Chooses whether Spawn runs before the steps. Step calls Emit for these kinds as well, yet
  // their counts stay at what Spawn made: 1 x 2 points, 8 x 2 swarm particles and 3 x 5 x 2 group
  // particles for the two parents.
  bool spawns;  // makes its particles once
  size_t count;        // living after the last step
  double sumX, sumY;  // of their world positions
};

TEST(SourceOwner, EveryKindRunsUnderTheTestOwner) {
  const OwnerCase cases[] = {
      {"point emitter", [] { return Make<ZOR_PSGeomEmit_Point>([](auto& e) { Emitting(e), Rect(e.figure, 20, 10); }); },
       false, 6, 880.339, 289.698},
      {"circular", [] { return Make<ZOR_PSGeomEmit_Circular>([](auto& e) { Emitting(e), Rect(e.figure, 30, 30); }); },
       false, 6, 829.204, 131.665},
      {"sector",
       [] {
         return Make<ZOR_PSGeomEmit_Sector>([](auto& e) {
           Emitting(e);
           e.sector.halfWidth.value = 60;
           e.forces.gravityMode.value = 1;
           e.forces.gravity.SetValue(10);
           e.forces.gravity.Recompute();
         });
       },
       false, 6, 891.756, 220.531},
      {"rect", [] { return Make<ZOR_PSGeomEmit_Rect>([](auto& e) { Emitting(e), e.spreadMode.value = 1; }); }, false, 6, 849.327, 209.626},
      {"field",
       [] {
         return Make<ZOR_PSGeomEmit_Field>([](auto& e) {
           Emitting(e);
           e.width.value = 200;
           e.depth.value = 80;
           e.perspective.SetValue(40);
           e.perspective.Recompute();
         });
       },
       false, 6, 20.513, 15.643},
      {"stream",
       [] {
         return Make<ZOR_PSGeomEmit_Stream>([](auto& e) {
           Emitting(e);
           e.endPoint.value = {100, 0, 0};
           e.startDirection.value = 60;
           e.endDirection.value = 120;
           e.perspective.value = 1;
         });
       },
       false, 6, 1173.823, 138.237},
      {"line", [] { return Make<ZOR_PSGeomEmit_Line>([](auto& e) { Emitting(e), Path(e.path); }); }, false, 20, 388.601, 162.632},
      {"path",
       [] {
         return Make<ZOR_PSGeomEmit_Path>([](auto& e) {
           Emitting(e), Path(e.path);
           e.sector.halfWidth.value = 40;
         });
       },
       false, 6, 558.349, 11.026},
      {"point source", [] { return Make<ZOR_PSGeometry_Point>([](auto& s) { s.offset.value = {0, -5, 0}; }); }, true, 2, 300.0, 40.0},
      {"trace", [] { return Make<ZOR_PSGeometry_Trace>([](auto&) {}); }, false, 14, 3537.0, 1031.5},
      {"swarm",
       [] {
         return Make<ZOR_PSGeometry_Swarm>([](auto& s) {
           s.count.value = 8;
           s.width.value = 60;
           s.height.value = 40;
           s.speedFactor.SetValue(25);
           s.speedFactor.Recompute();
           s.frequency.SetValue(50);
           s.frequency.Recompute();
         });
       },
       true, 16, 2437.384, 419.288},
      {"group",
       [] {
         return Make<ZOR_PSSource_Group>([](auto& s) {
           s.rows.value = 3;
           s.columns.value = 5;
           s.columnPhase.SetValue(180);
           s.columnPhase.Recompute();
           s.scaleOscillator.kind.value = 1;
           Rect(s.shape, 100, 60);
         });
       },
       true, 30, 4500.0, 750.0},
  };
  for (const OwnerCase& c : cases) {
    SCOPED_TRACE(c.kind);
    // Seeding again for each case keeps a change in one kind's draws from shifting the results of
    // the kinds after it.
    SRand(1234);
    test::SourceOwner owner(c.make());
    // The trace lays one chain: a second parent would take its tail away.
    if (std::string_view(c.kind) != "trace") owner.AddParent({0, 0, 0});
    // In 100 steps this parent moves to x = 200 + 60 x 100/60 = 300 and y = 100 - 30 x 100/60 =
    // 50. The group's grid is symmetric, so its sums are 15 x 300 = 4500 and 15 x 50 = 750. The
    // point source gives 300 and 50 - 5 - 5 = 40.
    owner.AddParent({200, 100, 0}, {60, -30, 0});
    // Spawn loops over the parents, so they must have been added by now.
    if (c.spawns) owner.Spawn();
    size_t most = 0;
    for (int i = 0; i < 100; ++i) {
      owner.Step(1 / 60.0f);
      most = std::max(most, owner.source->particles.size());
    }
    double x = 0, y = 0;
    for (const auto& p : owner.source->particles) {
      const Vec3 w = p->GetWorldPosition();
      ASSERT_TRUE(std::isfinite(w.x) && std::isfinite(w.y));
      x += w.x;
      y += w.y;
    }
    EXPECT_GT(most, 0u);
    EXPECT_EQ(owner.source->particles.size(), c.count);
    // The tolerance is a thousandth of the sum plus a fixed 0.001, so it does not shrink to
    // nothing for sums near zero: 4500 may be off by about 4.5, and 11.026 by about 0.012.
    EXPECT_NEAR(x, c.sumX, 1e-3 * (1 + std::fabs(c.sumX)));
    EXPECT_NEAR(y, c.sumY, 1e-3 * (1 + std::fabs(c.sumY)));
  }
}

TEST(SourceOwner, AtlasChangesClearingAndKilling) {
  SRand(8);
  test::SourceOwner owner(Make<ZOR_PSGeomEmit_Sector>([](auto& e) { Emitting(e); }));
  owner.AddParent({});
  // 50 steps are 0.83 s, longer than the 0.5 s life, so the single parent has reached its steady
  // three particles.
  for (int i = 0; i < 50; ++i) owner.Step(1 / 60.0f);
  ASSERT_GT(owner.source->particles.size(), 2u);
  owner.SetAtlas(4, 2);
  bool someOtherCell = false;
  for (const auto& p : owner.source->particles) {
    EXPECT_EQ(p->pictureCell[0], 0.25f);
    EXPECT_EQ(p->pictureCell[1], 0.5f);
    // One particle may rightly draw column 0 and row 0, so the test asks that at least one of them
    // lies in another cell.
    someOtherCell |= p->pictureCell[2] != 0 || p->pictureCell[3] != 0;
  }
  EXPECT_TRUE(someOtherCell);
  owner.Step(1 / 60.0f);
  EXPECT_EQ(owner.source->particles.back()->pictureCell[0], 0.25f);  // newborn take the new atlas
  // Kill just sets the dead flag; the particles leave the list in the update that follows.
  owner.Kill();
  UpdateParticleList(*owner.source, 1 / 60.0f);
  EXPECT_TRUE(owner.source->particles.empty());
  // The parent is still alive, so emission goes on: 20 steps are 1/3 s, long enough for new
  // particles at 1/6 s intervals.
  for (int i = 0; i < 20; ++i) owner.Step(1 / 60.0f);
  ASSERT_FALSE(owner.source->particles.empty());
  owner.Clear();
  EXPECT_TRUE(owner.source->particles.empty());
}

}  // namespace
}  // namespace zor
