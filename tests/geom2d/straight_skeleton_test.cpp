/*
 * Tests the offsetter that moves a polyline sideways by a growing distance and merges vertices
 * that meet on the way. A test sets the polyline, calls Compute with the largest width, then asks
 * for the points of one side and one column, where a column belongs to one input point.
 * Hand-worked corners and a hairpin check exact positions; random and degenerate input checks
 * distances and finiteness. The same object is often reused, so Compute must leave nothing behind
 * from the previous line.
 */
#include "geom2d/straight_skeleton.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/random.h"
#include "geom2d/vec_ops.h"
#include "tests/support/geometry.h"

namespace zor {
namespace {

using testing::ExpectNear;
using testing::SetPolyline;
constexpr int kLeft = ZOR_StraightSkeletonOffset::kLeft;
constexpr int kRight = ZOR_StraightSkeletonOffset::kRight;

std::vector<Vec3> OffsetPoints(const ZOR_StraightSkeletonOffset& s, int side, uint32_t column, float offset) {
  std::vector<Vec3> out;
  s.GetOffsetPoints(side, column, offset, out);
  return out;
}

TEST(StraightSkeleton, StraightLineOffsetsToBothSides) {
  ZOR_StraightSkeletonOffset s;
  SetPolyline(s, {{0, 0}, {100, 0}});
  s.Compute(10);
  const auto left = OffsetPoints(s, kLeft, 0, 5);
  ASSERT_EQ(left.size(), 1u);
  // For a line running along +x, the left side lies towards +y and the right side towards -y.
  ExpectNear(left[0], {0, 5, 0});
  const auto right = OffsetPoints(s, kRight, 1, 5);
  ASSERT_EQ(right.size(), 1u);
  ExpectNear(right[0], {100, -5, 0});
  EXPECT_EQ(s.GetLength(), 0);
  EXPECT_FALSE(s.CreateTracer());
}

TEST(StraightSkeleton, CornerGetsAMiterInsideAndARoundedFanOutside) {
  ZOR_StraightSkeletonOffset s;
  SetPolyline(s, {{0, 0}, {100, 0}, {100, 100}});
  s.Compute(10);
  const auto& left = s.Front(kLeft);
  // Column c owns the vertices from columnStart[c] up to, but not including, columnStart[c + 1],
  // so three points need four entries. Here each column has one vertex.
  ASSERT_EQ(left.columnStart, (std::vector<uint32_t>{0, 1, 2, 3}));
  const ZOR_SkeletonEdge& miter = left.vertices[1];
  EXPECT_TRUE(miter.reflex);
  // On a right-angled corner the vertex moves along the bisector and covers sqrt(2) per unit of
  // offset: at offset 10 it has moved 10 in x and 10 in y, to {90, 10}.
  EXPECT_NEAR(miter.speed, std::sqrt(2.0f), 1e-5);
  ExpectNear(OffsetPoints(s, kLeft, 1, 10)[0], {90, 10, 0});
  const auto fan = OffsetPoints(s, kRight, 1, 10);
  ASSERT_EQ(fan.size(), 3u);
  // The middle fan point sits at 45 degrees, so its parts are 10 / sqrt(2), about 7.07. The three
  // fan points are 10 away from the corner, which keeps the outside round.
  const float h = 10 / std::sqrt(2.0f);
  ExpectNear(fan[0], {100, -10, 0});
  ExpectNear(fan[1], {100 + h, -h, 0});
  ExpectNear(fan[2], {110, 0, 0});
}

TEST(StraightSkeleton, VerticesMeetingInsideAHairpinMerge) {
  ZOR_StraightSkeletonOffset s;
  SetPolyline(s, {{0, 0}, {100, 0}, {100, 10}, {0, 10}});
  s.Compute(20);
  const auto& left = s.Front(kLeft);
  // Vertices born from a merge are appended after the initial ones, so a larger size proves that
  // one happened.
  ASSERT_GT(left.vertices.size(), left.initialCount);  // a merged vertex exists
  // The two long sides are 10 apart and each moves inwards by the offset, so they meet at 5.
  EXPECT_FLOAT_EQ(left.vertices[1].collapseTime, 5);
  // Beyond the event both columns follow the merged vertex.
  const Vec3 a = OffsetPoints(s, kLeft, 1, 8)[0];
  const Vec3 b = OffsetPoints(s, kLeft, 2, 8)[0];
  EXPECT_EQ(a, b);
  EXPECT_NEAR(a.y, 5, 1e-4);
  EXPECT_TRUE(std::isfinite(a.x));
  // Before it, they are still apart at the mitred corners.
  ExpectNear(OffsetPoints(s, kLeft, 1, 2)[0], {98, 2, 0});
  ExpectNear(OffsetPoints(s, kLeft, 2, 2)[0], {98, 8, 0});
}

TEST(StraightSkeleton, DegenerateInputGivesNoVerticesOrFiniteOnes) {
  ZOR_StraightSkeletonOffset s;
  SetPolyline(s, {{5, 5}});
  s.Compute(10);
  EXPECT_TRUE(OffsetPoints(s, kLeft, 0, 5).empty());
  const std::vector<std::vector<Vec2>> cases = {
      {{1, 1}, {1, 1}},                          // coincident
      {{0, 0}, {10, 0}, {10, 0}, {20, 0}},       // zero-length segment inside
      {{0, 0}, {10, 0}, {0, 0}},                 // exact hairpin
      {{0, 0}, {10, 0}, {0, 1e-7f}, {10, 0}},    // near hairpins
      {{0, 0}, {10, 0}, {20, 0}, {30, 0}},       // collinear
  };
  for (const auto& points : cases) {
    SetPolyline(s, points);
    // Zero, ordinary, huge and infinite widths run through the same cases. Points are requested at
    // a finite offset even when the width is infinite.
    for (float width : {0.0f, 3.0f, 1e6f, INFINITY}) {
      s.Compute(width);
      for (int side : {kLeft, kRight})
        for (uint32_t c = 0; c < points.size(); ++c)
          for (const Vec3& p : OffsetPoints(s, side, c, std::isfinite(width) ? width : 1e6f)) {
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << points.size() << " points, width " << width;
          }
    }
  }
}

// Random turning polylines with long segments and gentle corners: before any
// collapse every offset vertex lies at the requested distance from the two
// segments beside its input point.
TEST(StraightSkeleton, OffsetsLieAtTheRequestedDistanceOnRandomPolylines) {
  SRand(7);
  ZOR_StraightSkeletonOffset s;
  int checked = 0;
  for (int trial = 0; trial < 200; ++trial) {
    const int n = RandRange(2, 40);
    std::vector<Vec2> points = {{0, 0}};
    float heading = RandUnit() * 6.2831855f;
    for (int i = 1; i < n; ++i) {
      heading += (RandUnit() - 0.5f) * 3.0f;  // turns below 90 degrees
      // Segments are 10 to 40 long while the width stays at about 2 or less, which keeps collapses
      // rare enough to leave plenty of vertices to check.
      const float length = 10 + RandUnit() * 30;
      points.push_back(points.back() + Vec2{std::cos(heading), std::sin(heading)} * length);
    }
    const float width = 0.1f + RandUnit() * 2;
    SetPolyline(s, points);
    s.Compute(width);
    auto segmentDistance = [&](Vec2 p, size_t i) {
      const Vec2 a = points[i], b = points[i + 1];
      // Clamping t measures to the segment instead of its endless line. The division needs a
      // segment of nonzero length, which the minimum of 10 provides.
      const float t = std::clamp(Dot(p - a, b - a) / Dot(b - a, b - a), 0.0f, 1.0f);
      return Length(p - (a + (b - a) * t));
    };
    for (int side : {kLeft, kRight}) {
      const auto& front = s.Front(side);
      for (size_t c = 0; c < points.size(); ++c) {
        for (uint32_t v = front.columnStart[c]; v < front.columnStart[c + 1]; ++v) {
          // A vertex that has collapsed by this width no longer moves on its own, so the distance
          // rule does not apply to it.
          if (front.vertices[v].collapseTime <= width) continue;
          const Vec2 p = XY(s.PointOnChain(front, v, width));
          float d = INFINITY;
          // The first and last columns touch one segment only; inner ones take the nearer of their
          // two.
          if (c > 0) d = std::min(d, segmentDistance(p, c - 1));
          if (c + 1 < points.size()) d = std::min(d, segmentDistance(p, c));
          // The tolerance grows with the width, as the rounding error does.
          ASSERT_NEAR(d, width, 1e-3f * (1 + width)) << "trial " << trial << " column " << c;
          ++checked;
        }
      }
    }
  }
  // Without this count the test could pass by skipping nearly every vertex.
  EXPECT_GT(checked, 5000);
}

// Wild polylines (clusters, repeats, spikes): every point stays finite.
TEST(StraightSkeleton, WildRandomPolylinesStayFinite) {
  SRand(11);
  ZOR_StraightSkeletonOffset s;
  for (int trial = 0; trial < 300; ++trial) {
    // Zero and one point are possible here, so empty input is covered too.
    const int n = RandRange(0, 80);
    std::vector<Vec2> points;
    for (int i = 0; i < n; ++i) {
      // Kind 0 repeats the previous point, unless there is none yet. Kind 1 stretches x a
      // hundredfold, to ±500 against ±5 in y, which makes spikes. The rest cluster near the
      // origin.
      const int kind = RandRange(0, 3);
      if (kind == 0 && !points.empty())
        points.push_back(points.back());
      else
        points.push_back({static_cast<float>(RandRange(-5, 5)) * (kind == 1 ? 100.0f : 1.0f),
                          static_cast<float>(RandRange(-5, 5))});
    }
    SetPolyline(s, points);
    const float width = RandUnit() * 50;
    s.Compute(width);
    for (int side : {kLeft, kRight})
      for (uint32_t c = 0; c < points.size(); ++c)
        for (float offset : {0.0f, width * 0.5f, width})
          for (const Vec3& p : OffsetPoints(s, side, c, offset))
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << "trial " << trial;
  }
}

}  // namespace
}  // namespace zor
