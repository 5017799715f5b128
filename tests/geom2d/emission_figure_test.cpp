/*
 * Checks the figures that choose places and directions for emission: rectangle, sector and spline
 * path. A figure adds its place to the point passed in, so the tests set that point before each
 * call, and the direction runs from the origin through the result unless the figure supplies its
 * own. Reseeding with SRand before a call makes the random draws repeatable, and the number and
 * order of draws are checked as part of the behaviour. The last tests read and write stored
 * records and swap the figure held by ZOR_CustomFigure.
 */
#include "geom2d/figures/emission_figure.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/math/vector.h"
#include "core/random.h"
#include "geom2d/figures/custom_figure.h"
#include "geom2d/register_classes.h"
#include "tests/support/counting_listener.h"
#include "tests/support/geometry.h"
#include "tests/support/shape_records.h"

namespace zor {
namespace {

using test::ByteFixture;
using testing::ExpectNear;

class EmissionFigure : public ::testing::Test {
 protected:
  // Records name their class as text, so the classes must be registered before one is read. This
  // runs before each test and therefore has to bear repetition.
  void SetUp() override { RegisterGeom2dClasses(); }
};

TEST_F(EmissionFigure, RectanglePlacesPointsAndGridCells) {
  ZOR_VFigure_Rect rect;
  rect.width.value = 100;
  rect.height.value = 50;
  SRand(2);
  for (int i = 0; i < 100; ++i) {
    Vec3 p{10, 10, 0};
    rect.RandomPoint(p);
    // The rectangle is centred on its position and added to the incoming (10, 10): x is 10 ± 50
    // and y is 10 ± 25.
    EXPECT_TRUE(p.x >= -40 && p.x <= 60 && p.y >= -15 && p.y <= 35 && p.z == 0);
  }
  Vec3 out;
  // Index 5 with three columns is row 1, column 2, and the point is the middle of that cell: x =
  // -50 + 2.5 * 33.333 = 33.333, y = -25 + 1.5 * 25 = 12.5.
  ExpectNear(rect.GridPoint(out, 5, 2, 3), {33.333f, 12.5f, 0}, 1e-3f);
  rect.position.value = {1, 2, 3};
  for (auto [rows, columns] : {std::pair{0u, 3u}, {2u, 0u}, {0u, 0u}})
    EXPECT_EQ(rect.GridPoint(out, 5, rows, columns), (Vec3{1, 2, 3}));  // no cells: the position
}

TEST_F(EmissionFigure, RectangleDirectionsPointAwayFromTheOrigin) {
  ZOR_VFigure_Rect rect;
  SRand(4);
  for (int i = 0; i < 20; ++i) {
    Vec3 p{3, 4, 0}, d;
    rect.EmitPoint(p, d, false);
    EXPECT_EQ(p, (Vec3{3, 4, 0}));  // a 0 x 0 figure at the origin adds nothing
    EXPECT_NEAR(Vec3Length(d), 1, 1e-5f);
    EXPECT_EQ(d.z, 0);
  }
  // Two draws for the place, a third for the direction at the origin.
  SRand(4);
  Vec3 p, d;
  rect.EmitPoint(p, d, false);
  const uint32_t after = RandState();
  SRand(4);
  // The same seed followed by three plain draws must leave the generator in the state EmitPoint
  // left it in.
  Rand(), Rand(), Rand();
  EXPECT_EQ(RandState(), after);

  // The place is now away from the origin, so the direction is simply its normalised vector and
  // nothing is left to chance.
  rect.position.value = {0, 0, 10};
  p = {};
  rect.EmitPoint(p, d, false);
  EXPECT_EQ(d, (Vec3{0, 0, 1}));
  EXPECT_EQ(p, (Vec3{0, 0, 10}));

  rect.position.value = {};
  rect.width.value = 40;
  rect.height.value = 40;
  for (int i = 0; i < 20; ++i) {
    p = {};
    rect.EmitPoint(p, d, true);
    EXPECT_NEAR(Vec3Length(d), 1, 1e-5f);
    ExpectNear(d * Vec3Length(p), p, 1e-3f);  // still from the origin through the place
  }
}

TEST_F(EmissionFigure, SectorEmitsWithinItsOpeningAndRadius) {
  ZOR_VFigure_Sector sector;
  sector.outerRadius.value = 100;
  sector.opening.value = 90;
  SRand(6);
  for (int i = 0; i < 200; ++i) {
    Vec3 p{}, d;
    sector.EmitPoint(p, d, false);
    EXPECT_LE(Vec3Length(p), 100 + 1e-3f);
    // The sector points along +x by default and opens 45 degrees to each side, so the x part of a
    // unit direction cannot fall below cos(45°).
    EXPECT_GE(d.x, std::cos(3.1415927f / 4) - 1e-5f);
    ExpectNear(d * Vec3Length(p), p, 1e-3f);
  }
  Vec3 out;
  // With one row the cell's middle is at radius 50, and with two columns the first is at 22.5
  // degrees: 50 * cos = 46.19 and 50 * sin = 19.13.
  ExpectNear(sector.GridPoint(out, 0, 1, 2), {46.19f, 19.13f, 0}, 0.01f);
  EXPECT_EQ(sector.GridPoint(out, 0, 0, 2), (Vec3{0, 0, 0}));
  sector.GridPoint(out, 50, 2, 2);  // beyond the grid: still a finite point
  EXPECT_TRUE(std::isfinite(out.x) && std::isfinite(out.y));

  sector.outerRadius.value = 0;
  sector.position.value = {5, 6, 7};
  Vec3 p{1, 1, 1}, d;
  sector.EmitPoint(p, d, false);
  // With no radius the place is the position itself, added to the incoming (1, 1, 1).
  ExpectNear(p, {6, 7, 8});
}

// Radius first, then the angle within the opening, then (spinning) the turn about y.
TEST_F(EmissionFigure, SectorDrawOrder) {
  ZOR_VFigure_Sector sector;
  sector.innerRadius.value = 20;
  sector.outerRadius.value = 100;
  sector.opening.value = 90;
  sector.direction.value = 30;
  struct Row {
    bool spin;
    Vec3 point, direction;
    int next;
  };
  // Both rows start from the same seed, so radius and angle agree. Spinning turns the point about
  // y, which keeps y and the distance from the axis: 7.7267² + 18.8649² = 20.386². Its extra draw
  // is why the next random number differs.
  const Row rows[] = {
      {false, {20.385950f, -1.185623f, 0}, {0.998313f, -0.058061f, 0}, 30119},
      {true, {7.726740f, -1.185623f, 18.864901f}, {0.378383f, -0.058061f, 0.923826f}, 15745},
  };
  for (const Row& r : rows) {
    SRand(6);
    Vec3 p{}, d;
    sector.EmitPoint(p, d, r.spin);
    ExpectNear(p, r.point, 1e-3f);
    ExpectNear(d, r.direction, 1e-5f);
    EXPECT_EQ(Rand(), r.next) << r.spin;
  }
}

TEST_F(EmissionFigure, SectorDirectionBeyondAFullTurnIsTheSameAngle) {
  ZOR_VFigure_Sector wide, plain;
  wide.outerRadius.value = plain.outerRadius.value = 10;
  wide.opening.value = plain.opening.value = 30;
  // 400 - 360 = 40, so the same seed has to give both sectors the same place and direction.
  wide.direction.value = 400;
  plain.direction.value = 40;
  for (bool spin : {false, true}) {
    Vec3 a{}, b{}, da, db;
    SRand(8);
    wide.EmitPoint(a, da, spin);
    SRand(8);
    plain.EmitPoint(b, db, spin);
    ExpectNear(da, db, 1e-4f);
    ExpectNear(a, b, 1e-3f);
  }
}

TEST_F(EmissionFigure, SplinePathEmitsAlongItsSamples) {
  ZOR_VFigure_BSpline figure;
  Vec3 p{1, 1, 0}, d;
  // Without samples the point is left alone and the direction falls back to (1, 0, 0).
  figure.EmitPoint(p, d, false);  // no samples
  EXPECT_EQ(p, (Vec3{1, 1, 0}));
  EXPECT_EQ(d, (Vec3{1, 0, 0}));

  // The node goes straight into the list, past AddPoint, so its handles stay zero and the samples
  // appear only after Rebuild.
  figure.path.nodes.push_back(TQ_SafePtr<DX_BSplinePnt>(new DX_BSplinePnt(3, 4)));
  figure.path.Rebuild();
  p = {};
  figure.RandomPoint(p);
  ExpectNear(p, {3, 4, 0});  // one sample: that sample

  figure.path.nodes.push_back(TQ_SafePtr<DX_BSplinePnt>(new DX_BSplinePnt(103, 4)));
  figure.path.Rebuild();
  figure.width.value = 5;
  SRand(10);
  for (int i = 0; i < 50; ++i) {
    p = {};
    figure.EmitPoint(p, d, true);
    // The width counts to each side of the path: a width of 5 allows offsets from -5 to 5.
    EXPECT_TRUE(p.x >= 3 - 1e-3f && p.x <= 103 + 1e-3f && std::fabs(p.y - 4) <= 5 + 1e-3f);
    EXPECT_NEAR(Vec3Length(d), 1, 1e-5f);
  }
  // The distance along the path is drawn first, then the offset across it.
  SRand(1);
  p = {};
  figure.EmitPoint(p, d, false);
  Vec3 expected, along;
  // The first two draws after this seed are 41 and 18467. They give a distance of 100 * 41 / 32767
  // = 0.125 and an offset of -5 + 10 * 0.5636 = 0.636.
  figure.path.PointAt(100 * (41.0f / 32767.0f), -5 + 10 * (18467.0f / 32767.0f), expected, &along);
  ExpectNear(p, expected, 1e-4f);
  ExpectNear(d, Vec3Normalize(along), 1e-5f);
  // The third number of the sequence is still to come, so the call without spin made exactly two
  // draws.
  EXPECT_EQ(Rand(), 6334);

  figure.width.value = 0;
  p = {};
  figure.EmitPoint(p, d, false);
  EXPECT_NEAR(p.y, 4, 1e-4f);
  ExpectNear(d, {1, 0, 0}, 1e-4f);
  Vec3 out;
  figure.position.value = {9, 9, 9};
  // A spline path has no grid, so rows and columns are ignored and the position is returned.
  EXPECT_EQ(figure.GridPoint(out, 3, 2, 2), (Vec3{9, 9, 9}));
}

TEST_F(EmissionFigure, StoredRecordsReadAndWriteTheSameBytes) {
  // The base class part, which holds the position, is written after the derived fields as a nested
  // level with its own name and version.
  auto level = [](ByteFixture& f, Vec3 p) -> ByteFixture& {
    return f.Level(u"ZOR_VFigure", 1).F32(p.x).F32(p.y).F32(p.z);
  };
  ByteFixture rect, sector, spline;
  level(rect.Level(u"ZOR_VFigure_Rect", 1).U32(100).U32(50), {1, 2, 3});
  // The sector's fields are stored as inner radius, outer radius, direction, opening.
  level(sector.Level(u"ZOR_VFigure_Sector", 1).U32(10).U32(100).U32(90).U32(60), {0, 0, 0});
  level(test::Nodes(spline.Level(u"ZOR_VFigure_BSpline", 1), {{0, 0}, {10, 0}}), {4, 4, 0});

  auto r = test::LoadWhole<ZOR_VFigure>(rect.Str());
  auto* rectRead = dynamic_cast<ZOR_VFigure_Rect*>(r.get());
  ASSERT_TRUE(rectRead);
  EXPECT_EQ(rectRead->height.value, 50u);
  EXPECT_EQ(rectRead->position.value, (Vec3{1, 2, 3}));

  auto s = test::LoadWhole<ZOR_VFigure>(sector.Str());
  auto* sectorRead = dynamic_cast<ZOR_VFigure_Sector*>(s.get());
  ASSERT_TRUE(sectorRead);
  EXPECT_EQ(sectorRead->innerRadius.value, 10u);
  EXPECT_EQ(sectorRead->opening.value, 60u);
  EXPECT_NEAR(sectorRead->direction.direction.y, 1, 1e-6f);  // its vectors follow the read

  auto b = test::LoadWhole<ZOR_VFigure>(spline.Str());
  auto* splineRead = dynamic_cast<ZOR_VFigure_BSpline*>(b.get());
  ASSERT_TRUE(splineRead);
  EXPECT_EQ(splineRead->path.nodes.size(), 2u);
  // The record holds only nodes; the samples are derived, so loading has to rebuild them.
  EXPECT_FALSE(splineRead->path.samples.empty());  // rebuilt

  EXPECT_EQ(test::Saved(*r), rect.Str());
  EXPECT_EQ(test::Saved(*s), sector.Str());
  EXPECT_EQ(test::Saved(*b), spline.Str());
  // A name that cannot be created gives an empty result, not an exception.
  EXPECT_FALSE(ZOR_VFigure::CreateByClassName("ZOR_VFigure_Point"));
}

TEST_F(EmissionFigure, CustomFigureHoldsAndReplacesFigures) {
  test::CountingListener listener;
  ZOR_CustomFigure param;
  auto* initial = dynamic_cast<ZOR_VFigure_Rect*>(param.Figure());
  ASSERT_TRUE(initial);
  EXPECT_EQ(initial->width.value, 0u);
  const std::string rectBytes = test::Saved(*initial);  // the figure goes with its last holder

  param.AddListener(&listener);
  param.SetFigure(param.value, nullptr);  // the same figure: nobody told
  EXPECT_EQ(listener.calls, 0);

  // The arguments are inner radius, direction, opening, outer radius, which is not the order of
  // the stored record.
  param.SetSector(0, 90, 60, 200);
  auto* sector = dynamic_cast<ZOR_VFigure_Sector*>(param.Figure());
  ASSERT_TRUE(sector);
  EXPECT_EQ(sector->innerRadius.value, 0u);
  EXPECT_EQ(sector->outerRadius.value, 200u);
  EXPECT_EQ(sector->opening.value, 60u);
  EXPECT_EQ(sector->direction.value, 90u);
  EXPECT_NEAR(sector->direction.direction.y, 1, 1e-6f);
  // Replacing the figure and filling in four fields reaches the listener as one change.
  EXPECT_EQ(listener.calls, 1);

  test::MemoryArchive in(rectBytes);
  // The class named in the record decides the figure, so loading swaps the sector for a rectangle
  // and notifies once more.
  param.Load(in.archive);
  EXPECT_TRUE(dynamic_cast<ZOR_VFigure_Rect*>(param.Figure()));
  EXPECT_EQ(listener.calls, 2);
  test::WriteArchive out;
  param.Save(out.archive);
  EXPECT_EQ(out.Bytes(), rectBytes);
}

}  // namespace
}  // namespace zor
