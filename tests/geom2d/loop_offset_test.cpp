/*
 * Checks a closed loop of points that is addressed by distance along it. The loop derives edge
 * lengths, directions and running totals from its points, and a tracer made from it turns a
 * distance into a point and an outward direction. Distances wrap by remainder, and loops without
 * length give no point.
 */
#include "geom2d/loop_offset.h"
#include "geom2d/skeleton_edge.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zor {
namespace {

ZOR_LoopZerroLine LoopThrough(const std::vector<Vec3>& points) {
  ZOR_LoopZerroLine loop;
  loop.SetPoints(static_cast<uint32_t>(points.size()), [&](uint32_t i) { return points[i]; });
  return loop;
}

TEST(LoopOffset, SquareLengthsAndPointsAroundIt) {
  ZOR_LoopZerroLine loop = LoopThrough({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}});
  EXPECT_EQ(loop.Lengths(), (std::vector<float>{10, 10, 10, 10}));
  // There is one total more than there are points, because the edge from the last point back to
  // the first counts too.
  EXPECT_EQ(loop.Cumulative(), (std::vector<float>{0, 10, 20, 30, 40}));
  EXPECT_EQ(loop.GetLength(), 40);
  auto tracer = loop.CreateTracer();
  const struct {
    float along;
    Vec3 point;
    Vec3 direction;
  } cases[] = {
      {15, {10, 5, 0}, {1, 0, 0}},  // along +y, direction (d.y, -d.x)
      {40, {0, 0, 0}, {0, -1, 0}},  // wraps to the start
      {45, {5, 0, 0}, {0, -1, 0}},
      {-5, {-5, 0, 0}, {0, -1, 0}},  // the remainder keeps its sign
  };
  for (const auto& c : cases) {
    Vec3 p, d;
    // 45 leaves a remainder of 5 on the first edge. -5 stays negative, so the first edge is
    // extended backwards to (-5, 0).
    ASSERT_TRUE(tracer->PointAt(c.along, 3, p, &d)) << c.along;  // across has no effect
    EXPECT_EQ(p, c.point) << c.along;
    EXPECT_EQ(d, c.direction) << c.along;
  }
  std::vector<Vec3> base;
  uint32_t cursor = 0;
  Vec3 p;
  while (tracer->NextBasePoint(cursor, p)) base.push_back(p);
  // The start comes round again as a fifth point, which closes the outline.
  EXPECT_EQ(base, (std::vector<Vec3>{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}}));
  EXPECT_FALSE(tracer->NextLeftEdgePoint(cursor, p));
}

TEST(LoopOffset, ZeroLengthEdgesAndEmptyLoops) {
  ZOR_LoopZerroLine loop = LoopThrough({{0, 0, 0}, {10, 0, 0}, {10, 0, 0}, {10, 10, 0}});
  // An edge without length gets a zero direction, since normalising it would divide by 0.
  EXPECT_EQ(loop.Directions()[1], (Vec2{0, 0}));
  Vec3 p, d;
  ASSERT_TRUE(loop.CreateTracer()->PointAt(10, 0, p, &d));
  EXPECT_EQ(d, (Vec3{0, -1, 0}));  // the edge before the zero-length one
  for (const auto& points : {std::vector<Vec3>{}, std::vector<Vec3>{{4, 4, 0}, {4, 4, 0}}}) {
    ZOR_LoopZerroLine empty = LoopThrough(points);
    EXPECT_EQ(empty.GetLength(), 0);
    EXPECT_FALSE(empty.CreateTracer()->PointAt(3, 0, p, &d));
  }
  // Neither value has a usable remainder, so the call reports failure.
  EXPECT_FALSE(loop.CreateTracer()->PointAt(NAN, 0, p, &d));
  EXPECT_FALSE(loop.CreateTracer()->PointAt(INFINITY, 0, p, &d));
  // Even then the origin is written, and the tracer says so.
  p = {7, 7, 7};
  bool written = false;
  EXPECT_FALSE(loop.CreateTracer()->TracePoint(NAN, 0, p, &d, written));
  EXPECT_TRUE(written);
  EXPECT_EQ(p, (Vec3{}));
}

TEST(SkeletonEdge, AVertexBuiltFromAPositionDoesNotMove) {
  const ZOR_SkeletonEdge v({3, 4});
  EXPECT_EQ(v.velocity, (Vec2{0, 0}));
  // The speed starts at 1 although the velocity is zero, so one cannot be worked out from the
  // other.
  EXPECT_EQ(v.speed, 1);
  EXPECT_EQ(v.collapseTime, FLT_MAX);
}

}  // namespace
}  // namespace zor
