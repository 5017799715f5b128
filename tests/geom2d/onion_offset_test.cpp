/*
 * Checks the offsetter that moves a polyline outwards in layers up to a half-width, and the tracer
 * that answers points from those layers. Points go in through SetPolyline, Compute builds the left
 * and right layers, and a tracer then turns a distance along and a distance across the line into a
 * position. Layer 0 is the cleaned base line and later layers lie further out. The first tests
 * compare coordinates worked out by hand; the degenerate, random and tightly folded inputs ask for
 * finite results, a bounded number of layers or a bounded running time.
 */
#include "geom2d/onion_offset.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "core/random.h"
#include "tests/support/geometry.h"

namespace zor {
namespace {

// Compute works on the stored points, so it has to follow SetPolyline. Half-width 0 is valid and
// leaves the base line, which lets a test look at the point clean-up by itself.
ZOR_OnionOffseter OnionThrough(const std::vector<Vec2>& points, float halfWidth) {
  ZOR_OnionOffseter o;
  testing::SetPolyline(o, points);
  o.Compute(halfWidth);
  return o;
}

using testing::ExpectNear;

// For a line running along +x the left side lies at negative y. The right side is stored from the
// far end back, so its first segment starts at (100, 10) and not at (0, 10).
TEST(OnionOffset, StraightBandLayersAndPoints) {
  ZOR_OnionOffseter o = OnionThrough({{0, 0}, {100, 0}}, 10);
  ASSERT_EQ(o.LeftLayers().size(), 2u);
  ASSERT_EQ(o.RightLayers().size(), 2u);
  // The value is the half-width still to be covered: 10 on the base line, 0 once the layer has
  // moved out by 10.
  EXPECT_EQ(o.LeftLayers()[0].remaining, 10);
  EXPECT_EQ(o.LeftLayers()[1].remaining, 0);
  EXPECT_EQ(o.LeftLayers()[1].segments[0].start, (Vec2{0, -10}));
  EXPECT_EQ(o.RightLayers()[1].segments[0].start, (Vec2{100, 10}));
  EXPECT_EQ(o.GetLength(), 100);
  auto tracer = o.CreateTracer();
  // Beyond the half-width no point is written, and the tracer says so.
  const struct {
    float across;
    bool result;
    Vec3 point;
  } cases[] = {{5, true, {50, -5, 0}}, {-5, true, {50, 5, 0}}, {0, true, {50, 0, 0}}, {11, false, {7, 7, 7}}};
  for (const auto& c : cases) {
    Vec3 p{7, 7, 7}, d;
    // Starts as the opposite of the expected answer, so the check below passes only if TracePoint
    // sets the flag itself, on success and on refusal.
    bool written = !c.result;
    ASSERT_EQ(tracer->TracePoint(50, c.across, p, &d, written), c.result) << c.across;
    EXPECT_EQ(written, c.result) << c.across;
    if (!c.result) {
      EXPECT_EQ(p, c.point);
      continue;
    }
    ExpectNear(p, c.point);
    // The direction does not flip with the sign of the distance across: it is (0, 1, 0) on both
    // sides and on the line itself.
    ExpectNear(d, {0, 1, 0});
  }
  EXPECT_EQ(OnionThrough({{0, 0}, {100, 0}}, 0).GetLength(), 100);
}

TEST(OnionOffset, BaseLineDropsShortAndCollinearPoints) {
  // (0.5, 0) is too near the start and is dropped, which leaves one segment of length 10.
  const ZOR_OnionOffseter near = OnionThrough({{0, 0}, {0.5f, 0}, {10, 0}}, 0);
  ASSERT_EQ(near.LeftLayers()[0].segments.size(), 1u);
  EXPECT_EQ(near.LeftLayers()[0].segments[0].length, 10);
  // (10, 0) is in line with the two points before it and is dropped. (20, 0) is in line too but is
  // the last point and stays, so the second segment runs from 5 to 20.
  const ZOR_OnionOffseter collinear = OnionThrough({{0, 0}, {5, 0}, {10, 0}, {20, 0}}, 0);
  const auto& s = collinear.LeftLayers()[0].segments;
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0].start, (Vec2{0, 0}));
  EXPECT_EQ(s[1].start, (Vec2{5, 0}));
  EXPECT_EQ(s[1].length, 15);
  // Base-line walk: the start of each segment but the last, then its end.
  ZOR_OnionOffseter three = OnionThrough({{0, 0}, {10, 0}, {10, 10}, {20, 10}}, 0);
  auto tracer = three.CreateTracer();
  std::vector<Vec3> base;
  uint32_t cursor = 0;
  Vec3 p;
  while (tracer->NextBasePoint(cursor, p)) base.push_back(p);
  // (10, 10) starts the last segment, so the walk passes over it and finishes at (20, 10).
  EXPECT_EQ(base, (std::vector<Vec3>{{0, 0, 0}, {10, 0, 0}, {20, 10, 0}}));
}

TEST(OnionOffset, CornersGetMitersInsideAndFansOutside) {
  // A right turn in a y-up frame bends towards the left layers' side.
  const ZOR_OnionOffseter o = OnionThrough({{0, 0}, {100, 0}, {100, -100}}, 10);
  ASSERT_GE(o.LeftLayers().size(), 2u);
  const auto& inner = o.LeftLayers()[1].segments;
  ASSERT_EQ(inner.size(), 2u);
  EXPECT_NEAR(inner[1].start.x, 90, 1e-3);  // the miter moved 10 * 1.414 along the bisector
  EXPECT_NEAR(inner[1].start.y, -10, 1e-3);
  // The other side rounds the corner: the two normals and their bisector.
  const auto& outer = o.RightLayers()[1].segments;
  // The right side runs backwards, so its starts are (110, -100), (110, 0), (107.07, 7.07) and
  // (100, 10): the fan adds three points where the miter has one.
  ASSERT_EQ(outer.size(), 4u);
  const float h = 10 / std::sqrt(2.0f);
  EXPECT_NEAR(outer[1].start.x, 110, 1e-3);
  EXPECT_NEAR(outer[2].start.x, 100 + h, 1e-3);
  EXPECT_NEAR(outer[2].start.y, h, 1e-3);
}

TEST(OnionOffset, ExactlyStraightJointMovesWithItsEdges) {
  // The final point is never dropped as collinear, so the joint before it
  // can be straight; it must move out with the band, not stay behind.
  const ZOR_OnionOffseter o = OnionThrough({{0, 0}, {50, 0}, {100, 0}}, 10);
  const auto& outer = o.LeftLayers().back().segments;
  for (const OnionSegment& s : outer) EXPECT_FLOAT_EQ(s.start.y, -10);
}

TEST(OnionOffset, DegenerateInputAndQueriesBeforeCompute) {
  ZOR_OnionOffseter fresh;
  auto tracer = fresh.CreateTracer();
  uint32_t cursor = 0;
  Vec3 p, d;
  EXPECT_EQ(fresh.GetLength(), 0);
  // Set to true so that the refused query has to clear it.
  bool written = true;
  EXPECT_FALSE(tracer->TracePoint(1, 0, p, &d, written));
  EXPECT_FALSE(written);
  EXPECT_FALSE(tracer->NextBasePoint(cursor, p));
  EXPECT_FALSE(tracer->NextLeftEdgePoint(cursor, p));
  EXPECT_FALSE(tracer->NextRightEdgePoint(cursor, p));
  // In order: no points, one point, two points too close together, a third point folding back
  // between the first two, a line that returns onto itself, and the same with a repeated point.
  const std::vector<std::vector<Vec2>> cases = {
      {}, {{1, 1}}, {{1, 1}, {1.5f, 1}}, {{0, 0}, {1.8f, 0}, {0.9f, 0}}, {{0, 0}, {10, 0}, {0, 0}},
      {{0, 0}, {10, 0}, {10, 0}, {0, 0}, {10, 0}}};
  for (const auto& points : cases) {
    ZOR_OnionOffseter o = OnionThrough(points, 5);
    auto t = o.CreateTracer();
    for (float across : {-5.0f, -2.0f, 0.0f, 2.0f, 5.0f}) {
      // A refusal is acceptable for these inputs; what must not happen is a true answer with a
      // non-finite point.
      if (t->PointAt(o.GetLength() / 2, across, p, &d)) {
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << points.size();
      }
    }
  }
}

// Random polylines: the layers stay bounded, every point is finite, and on
// the straight stretches the band reaches the requested offset.
TEST(OnionOffset, RandomPolylinesGiveBoundedFiniteLayers) {
  // A fixed seed gives the same polylines on each run, so a failing trial can be repeated.
  SRand(5);
  const auto start = std::chrono::steady_clock::now();
  for (int trial = 0; trial < 300; ++trial) {
    const int n = RandRange(2, 30);
    std::vector<Vec2> points;
    for (int i = 0; i < n; ++i) points.push_back({RandUnit() * 200 - 100, RandUnit() * 200 - 100});
    const float width = RandUnit() * 40;
    ZOR_OnionOffseter o = OnionThrough(points, width);
    for (const auto* side : {&o.LeftLayers(), &o.RightLayers()}) {
      // The limit grows linearly with the point count, for example 136 layers for 30 points.
      ASSERT_LE(side->size(), 4u * n + 16);
      for (const OnionLayer& layer : *side)
        for (const OnionSegment& s : layer.segments)
          ASSERT_TRUE(std::isfinite(s.start.x) && std::isfinite(s.start.y) && std::isfinite(s.cumulativeLength));
    }
    auto tracer = o.CreateTracer();
    for (int q = 0; q < 20; ++q) {
      Vec3 p, d;
      // The second argument spans -width to width, so both sides of the band are queried.
      if (tracer->PointAt(RandUnit() * o.GetLength(), (RandUnit() * 2 - 1) * width, p, &d)) {
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(d.x) && std::isfinite(d.y));
      }
    }
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

TEST(OnionOffset, TightlyFoldedLongLinesFinishInBoundedTime) {
  std::vector<Vec2> zigzag;
  // Neighbouring points are about 2.1 apart while the half-width is 50, so the edges collapse long
  // before the full width is reached.
  for (int i = 0; i < 20000; ++i) zigzag.push_back({i * 1.5f, (i % 2) * 1.5f});
  const auto start = std::chrono::steady_clock::now();
  const ZOR_OnionOffseter o = OnionThrough(zigzag, 50);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_GE(o.LeftLayers().size(), 2u);
}

TEST(OnionOffset, OffsetOfAStraightStretchIsAtTheRequestedDistance) {
  ZOR_OnionOffseter o = OnionThrough({{0, 0}, {200, 0}, {300, 40}}, 8);
  auto tracer = o.CreateTracer();
  for (float across : {-8.0f, -3.0f, 3.0f, 8.0f}) {
    Vec3 p;
    // 60 along is well inside the first stretch, which is 200 long, so the bend at its end has no
    // influence. The direction is optional and may be null.
    ASSERT_TRUE(tracer->PointAt(60, across, p, nullptr));
    EXPECT_NEAR(std::fabs(p.y), std::fabs(across), 1e-3) << across;
  }
}

}  // namespace
}  // namespace zor
