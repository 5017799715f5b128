/*
 * Checks the rectangle, sector, spiral and sphere shapes on three fronts: the geometry they
 * answer, the random draws they take and the bytes they load and save. Geometry tests set
 * parameters on a shape directly and compare points, extents and normals with hand-worked values.
 * Draw tests seed the shared generator first, so they depend on the exact number and order of
 * draws. Record tests build bytes level by level, load them through the class registry, and then
 * save the shape and compare the bytes. The last test counts the callbacks that parameter changes
 * trigger.
 */
#include "geom2d/shapes/figure_shapes.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/math/vector.h"
#include "core/random.h"
#include "geom2d/register_classes.h"
#include "tests/support/counting_listener.h"
#include "tests/support/geometry.h"
#include "tests/support/shape_records.h"

namespace zor {
namespace {

using test::ByteFixture;
using testing::ExpectNear;

constexpr float kPi = 3.1415927f;

// Appends the levels that follow a shape's own fields. The caller has already written the derived
// level into f, so the stored order runs from the derived class towards its bases. Returning the
// same fixture lets calls nest.
ByteFixture& FigureLevel(ByteFixture& f, Vec3 p) {
  f.Level(u"ZOR_VGeom2D_Figure", 1).F32(p.x).F32(p.y).F32(p.z);
  return test::ShapeLevel(f);
}

template <class T>
std::unique_ptr<T> Load(const ByteFixture& f) {
  // Registration comes before the load because the record names its class by string.
  RegisterGeom2dClasses();
  std::unique_ptr<ZOR_VGeom2D> shape = test::LoadWhole<ZOR_VGeom2D>(f.Str());
  auto* cast = dynamic_cast<T*>(shape.get());
  // Ownership moves only when the cast succeeds. On a type mismatch shape keeps the object and
  // destroys it, and the caller gets null, which the tests catch with ASSERT_TRUE.
  if (cast) shape.release();
  return std::unique_ptr<T>(cast);
}

Vec3 At(ZOR_VGeom2D& shape, float u, float v) {
  Vec2 uv{u, v};
  // The preset makes a point that was never written easy to recognise in a failure. The null
  // direction shows that a caller may ask for the point alone.
  Vec3 p{-1, -1, -1};
  EXPECT_TRUE(shape.PointAtUV(uv, p, nullptr));
  return p;
}

TEST(ShapeFigure, RectanglePointsBoundsAndContainment) {
  ZOR_VGeom2D_Rect rect;
  // A fresh rectangle is 600 by 400 around its position, so u = 0 gives (0 - 0.5) * 600 = -300 and
  // v = 0 gives -200.
  ExpectNear(At(rect, 0, 0), {-300, -200, 0});
  ExpectNear(At(rect, 1, 1), {300, 200, 0});
  // GetBounds fills x and y only; the 7 in z has to survive the call.
  Vec3 lo{0, 0, 7}, hi{0, 0, 7};
  ASSERT_TRUE(rect.GetBounds(lo, hi));
  EXPECT_EQ(lo, (Vec3{-300, -200, 7}));
  EXPECT_EQ(hi, (Vec3{300, 200, 7}));
  // The border counts as inside and z is ignored.
  EXPECT_TRUE(rect.Contains({300, 200, 5}));
  EXPECT_FALSE(rect.Contains({300.5f, 0, 0}));
  EXPECT_EQ(rect.ExtentU(0), 600);
  EXPECT_EQ(rect.ExtentVAt(0.3f), 400);
  Vec3 t, n;
  ASSERT_TRUE(rect.NormalAt({}, {}, t, n));
  EXPECT_EQ(t, (Vec3{1, 0, 0}));
  // The normal is the tangent turned a quarter, (-t.y, t.x), which is where the negative zero
  // comes from.
  EXPECT_EQ(n, (Vec3{-0.0f, 1, 0}));

  rect.position.value = {10, 20, 3};
  ExpectNear(At(rect, 0.5f, 0.5f), {10, 20, 3});
  ASSERT_TRUE(rect.GetBounds(lo, hi));
  EXPECT_EQ(lo.x, -300);  // relative to the centre
  Vec3 c;
  EXPECT_EQ(rect.GetCentre(c), (Vec3{10, 20, 3}));
}

TEST(ShapeFigure, RectangleClipsToItsBorderAndFindsNormals) {
  ZOR_VGeom2D_Rect rect;
  // Each case follows a ray from the point to the border at x = ±300 or y = ±200. For {1, 1} the
  // ray meets y = 200 after 200 steps and x = 300 only after 300, so the shorter one wins and
  // gives {200, 200}.
  struct Clip {
    Vec3 point, direction;
    bool inside;
    Vec3 expected;
  } clips[] = {
      {{0, 0, 0}, {1, 0, 0}, true, {300, 0, 0}},
      {{0, 0, 0}, {1, 1, 0}, true, {200, 200, 0}},  // the vertical edge is reached first
      {{0, 0, 4}, {0, 0, 0}, true, {0, 0, 4}},      // no direction: the point itself
      {{0, 0, 0}, {-1, 0, 0}, true, {-300, 0, 0}},
      {{400, 0, 0}, {1, 0, 0}, false, {}},
  };
  for (const Clip& c : clips) {
    Vec3 out{9, 9, 9};
    EXPECT_EQ(rect.ClipToBorder(c.point, c.direction, out), c.inside);
    // After a false answer the output point is not compared, so its content is left open.
    if (c.inside) ExpectNear(out, c.expected);
  }
  // The side near the point decides the normal. The centre is 200 from the horizontal sides and
  // 300 from the vertical ones, and it still gets a definite answer, {0, 1, 0}.
  struct Normal {
    Vec3 point, expected;
  } normals[] = {{{250, 10, 0}, {1, 0, 0}}, {{0, -190, 0}, {0, -1, 0}}, {{0, 0, 0}, {0, 1, 0}}, {{-290, 5, 0}, {-1, 0, 0}}};
  for (const Normal& c : normals) {
    Vec3 out;
    EXPECT_EQ(rect.NormalNear(out, c.point), c.expected);
  }
}

TEST(ShapeFigure, SectorPointsExtentsAndNormals) {
  ZOR_VGeom2D_Sector sector;
  // u runs from the first radius, 400 here, to the second, 0. v sweeps the opening, with v = 0.5
  // in its middle, so on a full circle v = 0 lands half a turn away from the +x direction.
  ExpectNear(At(sector, 0, 0), {-400, 0, 0}, 1e-3f);
  ExpectNear(At(sector, 0, 0.5f), {400, 0, 0}, 1e-3f);
  ExpectNear(At(sector, 0, 0.75f), {0, 400, 0}, 1e-3f);
  ExpectNear(At(sector, 1, 0.3f), {0, 0, 0}, 1e-3f);
  EXPECT_EQ(sector.ExtentU(0), 400);
  // The extent along v is arc length: radius 400 times the full opening of 2 pi, about 2513.
  EXPECT_FLOAT_EQ(sector.ExtentVAt(0), 400 * 2 * kPi);

  sector.firstRadius.value = 100;
  sector.secondRadius.value = 200;
  Vec3 n;
  // The ring spans 100 to 200, so its middle is 150. A point at 120 gets the normal towards the
  // centre, one at 180 the normal away from it.
  ExpectNear(sector.NormalNear(n, {120, 0, 0}), {-1, 0, 0});  // inner half of the ring
  ExpectNear(sector.NormalNear(n, {0, 180, 0}), {0, 1, 0});
  ExpectNear(sector.NormalNear(n, {0, 0, 0}), {1, 0, 0});  // at the centre: a fixed direction
  // The extent along u is signed, first radius minus second: 100 - 200.
  EXPECT_EQ(sector.ExtentU(0), -100);
  Vec3 t;
  // The tangent points from the position to the centre, although u runs outwards with these radii.
  // The normal is (t.y, -t.x), the opposite turn to the rectangle's.
  ASSERT_TRUE(sector.NormalAt({0, -50, 0}, {}, t, n));
  ExpectNear(t, {0, 1, 0});
  ExpectNear(n, {1, 0, 0});
}

TEST(ShapeFigure, SectorRandomPointInAreaStaysInTheRing) {
  ZOR_VGeom2D_Sector sector;
  // The first radius is the larger one here, so the bounds below also show that the radii may come
  // in either order.
  sector.firstRadius.value = 200;
  sector.secondRadius.value = 100;
  sector.direction.SetValue(90);
  sector.opening.SetValue(90);
  SRand(3);
  for (int i = 0; i < 200; ++i) {
    Vec3 p;
    ASSERT_TRUE(sector.RandomPointInArea(p));
    const float r = Vec3Length(p);
    EXPECT_GE(r, 100 - 1e-3f);
    EXPECT_LE(r, 200 + 1e-3f);
    EXPECT_LE(p.y, 0);  // opening centred on straight up (y down)
    // An opening of 90 degrees leaves 45 on each side of up, which is the same as |x| <= -y.
    EXPECT_GE(-p.y, std::fabs(p.x) - 1e-3f);
  }
  // The angle is drawn first, then the radius.
  SRand(3);
  Vec3 first;
  sector.RandomPointInArea(first);
  ExpectNear(first, {-90.862534f, -91.281639f, 0}, 1e-3f);

  sector.firstRadius.value = 0;
  SRand(5);
  Vec3 p;
  sector.RandomPointInArea(p);
  ExpectNear(p, {0, 0, 0});
  const uint32_t after = RandState();
  SRand(5);
  Rand();
  EXPECT_EQ(RandState(), after);  // a zero first radius takes one draw only
}

TEST(ShapeFigure, SpiralArmsAndDirections) {
  ZOR_VGeom2D_Spiral spiral;
  ExpectNear(At(spiral, 0, 0), {0, 0, 0});
  // Both arm ends lie on the outer radius: 113.07² + 277.88² is about 300². v selects the arm, u
  // the distance along it.
  ExpectNear(At(spiral, 1, 0), {113.07f, 277.88f, 0}, 0.01f);
  ExpectNear(At(spiral, 1, 0.5f), {79.46f, -289.29f, 0}, 0.01f);
  EXPECT_EQ(spiral.ExtentU(0), 300);
  EXPECT_EQ(spiral.ExtentVAt(0), 0);

  // The arm direction follows the arm: a small step along it stays on the spiral.
  const Vec3 p = At(spiral, 0.5f, 0);
  const Vec3 q = At(spiral, 0.5001f, 0);
  Vec3 t;
  ASSERT_TRUE(spiral.TangentAt(p, {}, t));
  // The chord between two close points stands in for the derivative. Its sign is matched to t
  // first, because the tangent may run either way along the arm.
  ExpectNear(t, Vec3Normalize(q - p) * (Vec3Dot(t, q - p) > 0 ? 1.0f : -1.0f), 1e-3f);
  Vec3 n;
  // For a spiral, NormalNear answers with the arm's tangent, while NormalAt turns the radial
  // direction by a quarter.
  EXPECT_EQ(spiral.NormalNear(n, p), t);
  ASSERT_TRUE(spiral.NormalAt(p, {}, t, n));
  const Vec3 radial = Vec3Normalize(p);
  ExpectNear(n, {radial.y, -radial.x, 0});

  // No twist: the arms are straight; the centre has a fixed direction.
  spiral.spiral.twist.SetValue(0);
  ASSERT_TRUE(spiral.TangentAt({3, 4, 0}, {}, t));
  EXPECT_TRUE(std::isfinite(t.x) && std::isfinite(t.y));
  // The cross product with (3, 4) vanishes when t is parallel to the radius, whichever way it
  // points.
  EXPECT_NEAR(std::fabs(t.x * 4 - t.y * 3), 0, 1e-5f);
  ASSERT_TRUE(spiral.TangentAt({0, 0, 0}, {}, t));
  EXPECT_EQ(t, (Vec3{1, 0, 0}));

  // A stored spiral without arms has no point to give.
  spiral.spiral.armCount.value = 0;
  Vec2 uv{0.5f, 0.5f};
  // The sevens show that both failing calls leave the output point untouched.
  Vec3 none{7, 7, 7};
  EXPECT_FALSE(spiral.PointAtUV(uv, none, nullptr));
  EXPECT_FALSE(spiral.RandomPoint(none, uv));
  EXPECT_EQ(none, (Vec3{7, 7, 7}));
}

TEST(ShapeFigure, SpiralRandomPointDrawsSquareRootRadiusThenArm) {
  ZOR_VGeom2D_Spiral spiral;
  SRand(1);
  Vec2 uv;
  Vec3 p;
  ASSERT_TRUE(spiral.RandomPoint(p, uv));
  // Seed 1 yields 41 and then 18467. The square root spreads points evenly over the disc, since a
  // ring's area grows with its radius: sqrt(41 / 32767) is about 0.035.
  EXPECT_EQ(uv.x, std::sqrt(41.0f / 32767.0f));
  EXPECT_EQ(uv.y, 18467.0f / 32767.0f);
  // The reported uv must lead back to the same point through PointAtUV.
  ExpectNear(p, At(spiral, uv.x, uv.y));
}

// Radius, angle, then the turn about y for a point; angle, then turn for a direction.
TEST(ShapeFigure, SphereDrawOrder) {
  ZOR_VGeom2D_Sphere sphere;  // radius 200 at the origin
  SRand(1);
  Rand();  // 41; the point draws 18467, 6334, 26500, the direction 19169, 15724
  Vec2 uv;
  Vec3 p, d;
  ASSERT_TRUE(sphere.RandomPoint(p, uv));
  // The radius is linear in its draw: 200 * 18467 / 32767 is about 112.7, the length of this
  // vector.
  ExpectNear(p, {-32.424309f, -105.640495f, -22.223591f}, 1e-3f);
  ExpectNear(sphere.RandomDirection(d), {-0.054387f, 0.509092f, 0.858992f}, 1e-5f);
  // 11478 is the next number of the sequence, so the point took exactly three draws and the
  // direction two.
  EXPECT_EQ(Rand(), 11478);
}

TEST(ShapeFigure, SphereCloudHasNoUVPoint) {
  ZOR_VGeom2D_Sphere sphere;
  SRand(9);
  bool variesInZ = false;
  for (int i = 0; i < 100; ++i) {
    // The fives lie outside the unit range; they must still be there afterwards, because the
    // sphere reports no uv for its random points.
    Vec2 uv{5, 5};
    Vec3 p;
    ASSERT_TRUE(sphere.RandomPoint(p, uv));
    EXPECT_LE(Vec3Length(p), 200 + 1e-3f);
    EXPECT_EQ(uv, (Vec2{5, 5}));
    variesInZ |= std::fabs(p.z) > 1;
    Vec3 d;
    EXPECT_NEAR(Vec3Length(sphere.RandomDirection(d)), 1, 1e-5f);
  }
  EXPECT_TRUE(variesInZ);
  Vec2 uv{0.5f, 0.5f};
  Vec3 p{7, 7, 7}, d{1, 2, 3}, t;
  EXPECT_TRUE(sphere.PointAtUV(uv, p, &d));  // answers a point, writes none
  EXPECT_EQ(p, (Vec3{7, 7, 7}));
  EXPECT_EQ(d, (Vec3{1, 2, 3}));
  EXPECT_EQ(uv, (Vec2{0.5f, 0.5f}));
  EXPECT_FALSE(sphere.TangentAt(p, uv, t));
  EXPECT_FALSE(sphere.NormalAt(p, uv, t, t));
  // A normal from a position still works: it is the direction from the centre to the point.
  ExpectNear(sphere.NormalNear(t, {0, 5, 0}), {0, 1, 0});
}

TEST(ShapeFigure, StoredRecordsReadAndWriteTheSameBytes) {
  ByteFixture rect, sector, spiral, sphere;
  // The inner call writes the class's own fields before FigureLevel adds the position, so each
  // line reads in stored order.
  FigureLevel(rect.Level(u"ZOR_VGeom2D_Rect", 1).U32(100).U32(50), {1, 2, 3});
  FigureLevel(sector.Level(u"ZOR_VGeom2D_Sector", 1).U32(10).U32(20).U32(90).U32(180), {4, 5, 6});
  FigureLevel(
      spiral.Level(u"ZOR_VGeom2D_Spiral", 1).U32(250).I32(1).U32(30).U32(20).U32(5).I32(1).U32(200), {7, 8, 9});
  FigureLevel(sphere.Level(u"ZOR_VGeom2D_Sphere", 1).U32(75), {0, 0, 1});

  auto r = Load<ZOR_VGeom2D_Rect>(rect);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->width.value, 100u);
  EXPECT_EQ(r->height.value, 50u);
  EXPECT_EQ(r->position.value, (Vec3{1, 2, 3}));

  auto s = Load<ZOR_VGeom2D_Sector>(sector);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->secondRadius.value, 20u);
  EXPECT_FLOAT_EQ(s->direction.radians, kPi / 2);  // notified: the radians follow
  EXPECT_FLOAT_EQ(s->opening.result, kPi);

  auto p = Load<ZOR_VGeom2D_Spiral>(spiral);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->radius.value, 250u);
  EXPECT_EQ(p->spiral.armCount.value, 5u);
  EXPECT_EQ(p->spiral.turnDirection.value, 1);
  // A stored twist unit is worth 2 pi over a million, so 200 becomes about 0.0012566.
  EXPECT_FLOAT_EQ(p->spiral.twist.result, 200 * 6.2831855e-6f);

  auto o = Load<ZOR_VGeom2D_Sphere>(sphere);
  ASSERT_TRUE(o);
  EXPECT_EQ(o->radius.value, 75u);

  // The expected bytes were put together by hand above, not by the writer, so a field moved in
  // reader and writer alike would still fail.
  EXPECT_EQ(test::Saved(*r), rect.Str());
  EXPECT_EQ(test::Saved(*s), sector.Str());
  EXPECT_EQ(test::Saved(*p), spiral.Str());
  EXPECT_EQ(test::Saved(*o), sphere.Str());
}

TEST(ShapeFigure, SectorReadKeepsAnUnchangedAngleUnnotified) {
  ByteFixture f;
  // Radii 400 and 0, direction 0 and opening 360 match what the points test finds on a fresh
  // sector.
  FigureLevel(f.Level(u"ZOR_VGeom2D_Sector", 1).U32(400).U32(0).U32(0).U32(360), {});
  auto s = Load<ZOR_VGeom2D_Sector>(f);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->direction.radians, 0);
}

TEST(ShapeFigure, ClonesCopyEveryParameter) {
  ZOR_VGeom2D_Spiral spiral;
  spiral.position.value = {1, 2, 0};
  spiral.spiral.armCount.value = 7;
  // SetValue also updates the derived radians, and the clone has to carry both: 30 degrees is
  // about 0.5236.
  spiral.spiral.startAngle.SetValue(30);
  auto clone = spiral.Clone();
  auto* copy = dynamic_cast<ZOR_VGeom2D_Spiral*>(clone.get());
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->spiral.armCount.value, 7u);
  EXPECT_FLOAT_EQ(copy->spiral.startAngle.radians, 30 * kPi / 180);
  spiral.position.value = {};
  EXPECT_EQ(copy->position.value, (Vec3{1, 2, 0}));
  // Only the sizes are compared, because the original's position has just been reset and the
  // contents now differ.
  EXPECT_EQ(test::Saved(*copy).size(), test::Saved(spiral).size());
}

TEST(ShapeFigure, ConnectedParametersCallBack) {
  // connected is the number of parameters a shape hooks up. The sphere hooks up none, so moving it
  // stays silent; for the others the position is among those connected.
  struct Case {
    std::unique_ptr<ZOR_VGeom2D> shape;
    size_t connected;
  };
  Case cases[] = {{std::make_unique<ZOR_VGeom2D_Rect>(), 3},
                  {std::make_unique<ZOR_VGeom2D_Sector>(), 3},
                  {std::make_unique<ZOR_VGeom2D_Spiral>(), 2},
                  {std::make_unique<ZOR_VGeom2D_Sphere>(), 0}};
  for (Case& c : cases) {
    OwningControlList list;
    int calls = 0;
    c.shape->ConnectParamCallbacks(list, [&] { ++calls; });
    EXPECT_EQ(list.Size(), c.connected) << c.shape->GetClassNameA();
    auto* figure = dynamic_cast<ZOR_VGeom2D_Figure*>(c.shape.get());
    figure->position.SetValue({1, 1, 1});
    EXPECT_EQ(calls, c.connected ? 1 : 0);
  }
  ZOR_VGeom2D_Rect rect;
  OwningControlList list;
  int calls = 0;
  rect.ConnectParamCallbacks(list, [&] { ++calls; });
  rect.height.SetValue(1);
  rect.width.SetValue(1);
  EXPECT_EQ(calls, 2);
  // The list owns the connections: clearing it ends the callbacks, so the next change leaves the
  // count at 2.
  list.Clear();
  rect.width.SetValue(2);
  EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace zor
