// The timed emitter kinds: where their particles start, how they move, and
// the draws each kind makes.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "core/math/matrix.h"
#include "core/math/vector.h"
#include "core/random.h"
#include "particles/physics/circular_emitter.h"
#include "particles/physics/field_emitter.h"
#include "particles/physics/line_emitters.h"
#include "particles/physics/point_emitter.h"
#include "particles/physics/rect_emitter.h"
#include "particles/physics/sector_emitter.h"
#include "particles/physics/stream_emitter.h"
#include "particles/tree/motion_transforms.h"

namespace zor {
namespace {

// Draws of a particle record's reset and of the shared set-up.
constexpr uint64_t kResetDraws = 2;
constexpr uint64_t kInitDraws = 13;

TQ_SafePtr<PtclSysParticle> Parent(Vec3 at = {}, float age = 0.15f) {
  TQ_SafePtr<PtclSysParticle> p(new PtclSysParticle(at));
  p->age = age;
  return p;
}

// One particle per call: count 5 over one second, at age 0.15 s and dt 0.1 s.
template <class E>
void OnePerCall(E& e, uint32_t speed = 10) {
  e.speed.base.SetValue(speed);
  e.speed.base.Recompute();
  e.size.base.SetValue(100);
  e.size.base.Recompute();
}

void SetFigure(ZOR_PSGeometry_Emitter& e, uint32_t width, uint32_t height) {
  auto* rect = dynamic_cast<ZOR_VFigure_Rect*>(e.figure.Figure());
  rect->width.value = width;
  rect->height.value = height;
}

template <class T>
T* Find(PtclSysParticle& p) {
  for (auto& t : p.transforms)
    if (auto* found = dynamic_cast<T*>(t.Get())) return found;
  return nullptr;
}

// Every particle made at once, stepped by dt 0 so the transforms run.
float ScaleAfterStep(PtclSysParticle& p) {
  p.Step(0);
  return p.scale;
}

TEST(EmitterKinds, StreamSpeedAndPerspective) {
  struct Case {
    const char* what;
    Vec3 a, b;
    uint32_t angleA, angleB;
    int32_t perspective;
    float factor;  // of the speed and the scale
  } cases[] = {
      {"perspective off", {0, 0, 0}, {100, 0, 0}, 90, 90, 0, 1.0f},
      {"A = B", {5, 5, 0}, {5, 5, 0}, 90, 90, 1, 1.0f},
      {"an edge along the segment", {0, 0, 0}, {100, 0, 0}, 0, 90, 1, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ZOR_PSGeomEmit_Stream e;
    OnePerCall(e);
    e.startPoint.value = c.a;
    e.endPoint.value = c.b;
    e.startDirection.value = c.angleA;
    e.endDirection.value = c.angleB;
    e.perspective.value = c.perspective;
    const auto made = e.Emit(0.1f, Parent());
    ASSERT_EQ(made.size(), 1u);
    PtclSysParticle& p = *made[0];
    const Vec3 direction = p.direction;
    auto* flow = Find<PtclTr_PerspectiveFlow>(p);
    ASSERT_NE(flow, nullptr);
    p.ResetFrame();
    flow->Apply(0, p);
    const float v = 10 * c.factor;  // spread 0: every seed gives the base
    EXPECT_NEAR(p.velocity.x, direction.x * v, 1e-4f);
    EXPECT_NEAR(p.velocity.y, direction.y * v, 1e-4f);
    EXPECT_FLOAT_EQ(p.scale, c.factor);
  }
}

TEST(EmitterKinds, StreamDirectionsTurnClockwiseOnScreen) {
  ZOR_PSGeomEmit_Stream e;
  OnePerCall(e);
  e.startDirection.value = 90;
  e.endDirection.value = 90;
  const auto made = e.Emit(0.1f, Parent());
  EXPECT_NEAR(made[0]->direction.x, 0, 1e-6f);
  EXPECT_NEAR(made[0]->direction.y, -1, 1e-6f);
}

TEST(EmitterKinds, StreamPerspectiveNarrowsAwayFromTheSegment) {
  ZOR_PSGeomEmit_Stream e;
  e.endPoint.value = {100, 0, 0};
  e.startDirection.value = 45;   // (0.71, -0.71): r = 1 ... -1
  e.endDirection.value = 135;
  e.perspective.value = 1;
  PtclTr_PerspectiveFlow flow(e, 1.0f);
  PtclSysParticle p;
  p.position = {50, 0, 0};
  EXPECT_FLOAT_EQ(flow.Factor(p), 1.0f);  // on the segment
  p.position = {50, -10, 0};
  // r = D . u / (D.x u.y - D.y u.x): 1 at 45 degrees, -1 at 135; d / L = 0.1.
  EXPECT_NEAR(flow.Factor(p), 1 - 0.1f * (1 - (-1)), 1e-5f);
}

TEST(EmitterKinds, FieldPerspective) {
  struct Case {
    const char* what;
    uint32_t width, depth, perspective;
    bool flat;  // k = 1 for every particle
  } cases[] = {
      {"perspective 0: c = 1", 200, 100, 0, true},
      {"depth 0", 200, 0, 50, true},
      {"past 200 %", 200, 100, 300, false},
      {"some perspective", 200, 100, 50, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ZOR_PSGeomEmit_Field e;
    OnePerCall(e);
    e.count.value = 50;
    e.width.value = c.width;
    e.depth.value = c.depth;
    e.perspective.SetValue(c.perspective);
    e.perspective.Recompute();
    e.Emit(0.9f, Parent(Vec3{}, 0.0f));
    ASSERT_GT(e.particles.size(), 10u);
    for (auto& p : e.particles) {
      const float scale = ScaleAfterStep(*p);
      ASSERT_TRUE(std::isfinite(scale));
      ASSERT_TRUE(std::isfinite(p->position.x) && std::isfinite(p->position.y));
      if (c.flat) {
        EXPECT_FLOAT_EQ(scale, 1.0f);
        EXPECT_NEAR(p->position.x, c.width * p->velocity.x, 1e-3f);
      }
    }
  }
}

TEST(EmitterKinds, FieldKeepsFarParticlesFirst) {
  ZOR_PSGeomEmit_Field e;
  e.count.value = 20;
  e.width.value = 100;
  e.depth.value = 100;
  SRand(5);
  for (float age : {0.3f, 0.6f, 0.9f}) {
    e.Emit(0.3f, Parent(Vec3{}, age));
    for (size_t i = 1; i < e.particles.size(); ++i)
      ASSERT_GE(e.particles[i - 1]->velocity.y, e.particles[i]->velocity.y) << i;
  }
  EXPECT_EQ(e.particles.size(), 14u);  // 6, 6, then the last 2 of the cycle
}

TEST(EmitterKinds, FieldDraws) {
  ZOR_PSGeomEmit_Field e;
  OnePerCall(e);
  e.width.value = 100;
  e.depth.value = 40;
  SRand(9);
  RandSkip(kResetDraws + kInitDraws);
  const float x = RandUnit(), y = RandUnit(), fx = RandUnit(), fy = RandUnit();
  const uint32_t after = RandState();
  const auto parent = Parent();
  SRand(9);
  const auto made = e.Emit(0.1f, parent);
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(RandState(), after);
  EXPECT_FLOAT_EQ(made[0]->position.x, x * 100 - 50);
  EXPECT_FLOAT_EQ(made[0]->position.y, y * 40 - 20);
  EXPECT_FLOAT_EQ(made[0]->velocity.x, fx - 0.5f);
  EXPECT_FLOAT_EQ(made[0]->velocity.y, fy - 0.5f);
}

TEST(EmitterKinds, CircularDrawsAndCentre) {
  ZOR_PSGeomEmit_Circular e;
  OnePerCall(e);
  e.rotationWay.value = 2;
  SetFigure(e, 40, 20);
  SRand(11);
  RandSkip(kResetDraws + kInitDraws);
  const float seed = RandUnit();
  const float way = (Rand() & 1) ? -1.0f : 1.0f;
  const float radialSeed = RandUnit();
  const float x = RandUnit(), y = RandUnit();  // the figure's place
  const uint32_t after = RandState();
  const auto parent = Parent({100, 50, 0});
  SRand(11);
  const auto made = e.Emit(0.1f, parent);
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(RandState(), after);
  PtclSysParticle& p = *made[0];
  auto* circular = Find<PtclTr_Circular>(p);
  auto* radial = Find<PtclTr_Radial>(p);
  ASSERT_TRUE(circular && radial);
  EXPECT_FLOAT_EQ(circular->r, seed);
  EXPECT_EQ(circular->sign, way);
  EXPECT_FLOAT_EQ(radial->r, radialSeed);
  EXPECT_EQ(circular->centre, (Vec3{100, 50, 0}));
  const Vec3 from = {x * 40 - 20, y * 20 - 10, 0};
  EXPECT_NEAR(p.position.x, 100 + from.x, 1e-4f);
  // The tangent: (-(y - cy), x - cx) x way, normalised.
  const Vec3 tangent = Vec3Normalize(Vec3{-from.y * way, from.x * way, 0});
  EXPECT_NEAR(p.direction.x, tangent.x, 1e-5f);
  EXPECT_NEAR(p.direction.y, tangent.y, 1e-5f);
}

TEST(EmitterKinds, ZeroVectorsAndEmptyFiguresGiveDirections) {
  // Born on its centre: no tangent, the rest direction.
  ZOR_PSGeomEmit_Circular circular;
  OnePerCall(circular);
  auto made = circular.Emit(0.1f, Parent());
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0]->direction, (Vec3{0, 1, 0}));
  // A figure of no known class: no place added, the x axis.
  ZOR_PSGeomEmit_Point point;
  OnePerCall(point);
  point.figure.SetFigure(TQ_SafePtr<ZOR_VFigure>::Null(), nullptr);
  made = point.Emit(0.1f, Parent({3, 4, 0}));
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0]->position, (Vec3{3, 4, 0}));
  EXPECT_EQ(made[0]->direction, (Vec3{1, 0, 0}));
  EXPECT_FLOAT_EQ(made[0]->velocity.x, 10.0f);
  ZOR_PSGeomEmit_Rect rect;
  rect.figure.SetFigure(TQ_SafePtr<ZOR_VFigure>::Null(), nullptr);
  rect.spreadMode.value = 1;
  EXPECT_EQ(rect.Emit(0.1f, Parent()).size(), 1u);
  ZOR_PSGeomEmit_Sector sector;
  sector.figure.SetFigure(TQ_SafePtr<ZOR_VFigure>::Null(), nullptr);
  EXPECT_EQ(sector.Emit(0.1f, Parent()).size(), 1u);
}

TEST(EmitterKinds, PointFlipSendsParticlesInward) {
  Vec3 directions[2];
  for (int32_t flip : {0, 1}) {
    ZOR_PSGeomEmit_Point e;
    OnePerCall(e);
    SetFigure(e, 40, 40);
    e.flip.value = flip;
    SRand(3);
    const auto made = e.Emit(0.1f, Parent());
    ASSERT_EQ(made.size(), 1u);
    directions[flip] = made[0]->direction;
    // Outward is away from the figure's centre, through the place drawn.
    const float outward = Vec3Dot(made[0]->direction, Vec3Normalize(made[0]->position));
    EXPECT_NEAR(outward, flip ? -1.0f : 1.0f, 1e-5f);
  }
  EXPECT_EQ(directions[1], -directions[0]);
}

TEST(EmitterKinds, SectorAndRectDirections) {
  ZOR_PSGeomEmit_Sector sector;
  OnePerCall(sector);
  sector.sector.value = 90;  // clockwise on screen: straight up is -y
  auto made = sector.Emit(0.1f, Parent());
  ASSERT_EQ(made.size(), 1u);
  EXPECT_NEAR(made[0]->direction.y, -1, 1e-6f);
  EXPECT_NEAR(made[0]->velocity.y, -10, 1e-5f);
  ZOR_PSGeomEmit_Rect rect;
  OnePerCall(rect);
  rect.spreadMode.value = 1;
  rect.sector.value = 360;  // no turn with no opening
  SetFigure(rect, 10, 10);
  made = rect.Emit(0.1f, Parent());
  ASSERT_EQ(made.size(), 1u);
  EXPECT_NEAR(Vec3Dot(made[0]->direction, Vec3Normalize(made[0]->position)), 1.0f, 1e-5f);
}

// Under a parent turned by theta the drawn direction turns with it (the
// direction a of the sector points (cos a, -sin a) on screen); the birth
// place, the parent's world position plus the figure's point, does not.
TEST(EmitterKinds, SectorAndRectDirectionsTurnWithTheirParent) {
  const struct {
    uint32_t degrees;
    float theta;
  } cases[] = {{0, 0.5f}, {30, 0.5f}, {90, -1.2f}, {200, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.degrees << " under " << c.theta);
    const double a = c.degrees * 3.14159265358979 / 180;
    const float dx = float(std::cos(a)), dy = float(-std::sin(a));
    const Vec3 want{dx * std::cos(c.theta) - dy * std::sin(c.theta), dx * std::sin(c.theta) + dy * std::cos(c.theta),
                    0};
    ZOR_PSGeomEmit_Sector sector;
    ZOR_PSGeomEmit_Rect rect;
    sector.sector.SetValue(c.degrees);
    rect.sector.SetValue(c.degrees);
    ZOR_PSGeometry_Emitter* const emitters[] = {&sector, &rect};
    for (ZOR_PSGeometry_Emitter* e : emitters) {
      OnePerCall(*e);
      SetFigure(*e, 0, 0);
      const TQ_SafePtr<PtclSysParticle> parent = Parent({40, 30, 0});
      parent->rotation = MatrixRotationZ(c.theta);
      const ParticleList made = e->Emit(0.1f, parent);
      ASSERT_EQ(made.size(), 1u);
      EXPECT_NEAR(made[0]->direction.x, want.x, 1e-5f);
      EXPECT_NEAR(made[0]->direction.y, want.y, 1e-5f);
      EXPECT_NEAR(made[0]->velocity.x, 10 * want.x, 1e-4f);
      EXPECT_NEAR(made[0]->velocity.y, 10 * want.y, 1e-4f);
      EXPECT_NEAR(made[0]->position.x, 40, 1e-4f);
      EXPECT_NEAR(made[0]->position.y, 30, 1e-4f);
    }
  }
}

// Point and circular emitters turn the birth place by the parent's rotation
// as a point: for a free particle the parent's world position and the
// figure's point together (about the origin), for an attached one, whose
// place is relative, the figure's point about the parent. The point emitter turns its direction too;
// the circular one keeps the centre it took before the turn, and its
// direction is the tangent there: (-(y - cy), x - cx) x way, normalised.
// Each is compared with the same draws under an unturned parent.
TEST(EmitterKinds, PointAndCircularPlacesTurnWithTheirParent) {
  const auto turned = [](const Vec3& v, float theta) {
    return Vec3{v.x * std::cos(theta) - v.y * std::sin(theta), v.x * std::sin(theta) + v.y * std::cos(theta), v.z};
  };
  const auto expectNear = [](const Vec3& got, const Vec3& want) {
    EXPECT_NEAR(got.x, want.x, 1e-3f);
    EXPECT_NEAR(got.y, want.y, 1e-3f);
  };
  for (const float theta : {0.5f, -1.2f, 3.0f}) {
    for (const int32_t attached : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "theta " << theta << (attached ? ", attached" : ", free"));
      auto emitFrom = [&](auto& e, float angle) {
        OnePerCall(e);
        SetFigure(e, 40, 20);
        e.attached.SetValue(attached);
        const TQ_SafePtr<PtclSysParticle> parent = Parent({40, 30, 0});
        parent->rotation = MatrixRotationZ(angle);
        SRand(17);
        ParticleList made = e.Emit(0.1f, parent);
        EXPECT_EQ(made.size(), 1u);
        return made.empty() ? TQ_SafePtr<PtclSysParticle>() : made[0];
      };
      ZOR_PSGeomEmit_Point plainPoint, turnedPoint;
      const auto a = emitFrom(plainPoint, 0), b = emitFrom(turnedPoint, theta);
      ASSERT_TRUE(a && b);
      expectNear(b->position, turned(a->position, theta));
      expectNear(b->direction, turned(a->direction, theta));
      expectNear(b->velocity, turned(a->velocity, theta));

      ZOR_PSGeomEmit_Circular plainCircle, turnedCircle;
      plainCircle.rotationWay.value = turnedCircle.rotationWay.value = 2;  // each particle's own way
      const auto c = emitFrom(plainCircle, 0), d = emitFrom(turnedCircle, theta);
      ASSERT_TRUE(c && d);
      expectNear(d->position, turned(c->position, theta));
      const auto* circular = Find<PtclTr_Circular>(*d);
      ASSERT_TRUE(circular);
      EXPECT_EQ(circular->centre, Find<PtclTr_Circular>(*c)->centre);
      EXPECT_EQ(circular->centre, (attached ? Vec3{} : Vec3{40, 30, 0}));
      const Vec3 from = d->position - circular->centre;
      const Vec3 tangent = Vec3Normalize(Vec3{-from.y * circular->sign, from.x * circular->sign, 0});
      expectNear(d->direction, tangent);
    }
  }
}

TEST(EmitterKinds, ForcesGravityAndDrag) {
  struct Case {
    const char* what;
    int32_t gravityMode, dragMode;
    Vec3 velocity;
    Vec3 acceleration;
  } cases[] = {
      {"no forces", 0, 0, {10, 0, 0}, {0, 0, 0}},
      {"gravity down", 1, 0, {0, 0, 0}, {0, 20, 0}},
      {"gravity up", 2, 0, {0, 0, 0}, {0, -20, 0}},
      {"quadratic drag slows 10 by 1", 0, 2, {10, 0, 0}, {-1, 0, 0}},
      {"linear drag", 0, 3, {10, 0, 0}, {-5, 0, 0}},
      {"quadratic by size, no spread", 0, 1, {10, 0, 0}, {-1, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ForceParams forces;
    forces.gravityMode.value = c.gravityMode;
    forces.gravity.SetValue(4);
    forces.gravity.Recompute();
    forces.dragMode.value = c.dragMode;
    JitterValue size;
    PtclTr_StandardForces t(forces, size);
    PtclSysParticle p;
    p.Reset();
    p.velocity = c.velocity;
    p.direction = Vec3Length(c.velocity) > 0 ? Vec3Normalize(c.velocity) : Vec3{0, 1, 0};
    EXPECT_TRUE(t.Apply(0.1f, p));
    EXPECT_NEAR(p.acceleration.x, c.acceleration.x, 1e-5f);
    EXPECT_NEAR(p.acceleration.y, c.acceleration.y, 1e-5f);
  }
}

// A straight path from (0, 0) to `to`.
SafePtrVector<DX_BSplinePnt> StraightNodes(Vec2 to) {
  SafePtrVector<DX_BSplinePnt> nodes;
  nodes.emplace_back(new DX_BSplinePnt(0, 0));
  nodes.emplace_back(new DX_BSplinePnt(to.x, to.y));
  return nodes;
}

TEST(EmitterKinds, LineParticlesDieAtTheEndPathParticlesByAge) {
  ZOR_PSGeomEmit_Line line;
  OnePerCall(line, 100);
  line.path.nodes = StraightNodes({55, 0});
  line.path.Rebuild();
  auto made = line.Emit(0.1f, Parent());
  ASSERT_EQ(made.size(), 1u);
  EXPECT_NEAR(made[0]->position.x, 0, 1e-4f);  // stepped once at birth, at the start
  PtclSysParticle& p = *made[0];
  int steps = 0;
  while (p.Step(0.1f)) ++steps;
  EXPECT_EQ(steps, 5);  // 100 units a second along 55: past the end in the sixth step
  ZOR_PSGeomEmit_Path path;
  OnePerCall(path, 0);
  path.lifetime.value = 0.35f;
  path.path.nodes = StraightNodes({50, 0});
  path.path.Rebuild();
  made = path.Emit(0.1f, Parent());
  ASSERT_EQ(made.size(), 1u);
  EXPECT_GE(made[0]->position.x, 0);
  EXPECT_LE(made[0]->position.x, 50);
  steps = 0;
  while (made[0]->Step(0.1f)) ++steps;
  EXPECT_EQ(steps, 3);
}

TEST(EmitterKinds, PathDirectionIsMeasuredFromTheTangent) {
  for (int32_t absolute : {0, 1}) {
    ZOR_PSGeomEmit_Path path;
    OnePerCall(path);
    path.absolute.value = absolute;
    path.sector.value = 90;
    path.path.nodes = StraightNodes({0, 50});  // a tangent along +y
    path.path.Rebuild();
    const auto made = path.Emit(0.1f, Parent());
    ASSERT_EQ(made.size(), 1u);
    // 90 degrees clockwise on screen: from +y to +x; absolute: straight up, -y.
    const Vec3 expected = absolute ? Vec3{0, -1, 0} : Vec3{1, 0, 0};
    EXPECT_NEAR(made[0]->direction.x, expected.x, 1e-4f) << absolute;
    EXPECT_NEAR(made[0]->direction.y, expected.y, 1e-4f) << absolute;
  }
}

TEST(EmitterKinds, AttachedParticlesFollowTheParent) {
  ZOR_PSGeomEmit_Sector e;
  e.attached.value = 1;
  e.offset.value = {1, 2, 0};
  auto made = e.Emit(0.1f, Parent({100, 100, 0}));
  ASSERT_EQ(made.size(), 1u);
  EXPECT_TRUE(made[0]->flags & PtclSysParticle::kRelative);
  EXPECT_FALSE(made[0]->flags & PtclSysParticle::kDiesWithParent);
  EXPECT_EQ(e.particles.size(), 1u);
  ZOR_PSGeomEmit_Line line;
  line.attached.value = 1;
  made = line.Emit(0.1f, Parent());
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0]->flags & 0x6u, 0x6u);
}

}  // namespace
}  // namespace zor
