/*
 * Checks the geometry behind curves: how points become samples, how a curve answers queries by
 * distance or by nearest point, and how the two walkers move along it. Most tests place samples
 * directly in a curve or a walker, so nodes and Rebuild play no part and expected values can be
 * worked out by hand. The L-shaped line with sides 3 and 4 returns in several tests because its
 * corner shows which segment a joint belongs to. CurveWalker stops at the end of its samples,
 * while PathWalker turns round and walks back.
 */
#include "geom2d/node_curve.h"

#include <gtest/gtest.h>

#include <cmath>

#include "geom2d/curve_walker.h"
#include "tests/support/geometry.h"

namespace zor {
namespace {

using testing::ExpectNear;

// A curve with the samples of the polyline through `points`.
std::unique_ptr<ZOR_Curve> CurveThrough(const std::vector<Vec3>& points) {
  // The samples are set by hand and the node list stays empty.
  auto curve = std::make_unique<ZOR_SmartPolyline>();
  curve->samples = PolylineSamples(points);
  return curve;
}

TEST(CurveSamples, PolylineRuleLengthsAndBisectingTangents) {
  const auto c = CurveThrough({{0, 0, 0}, {3, 0, 0}, {3, 4, 0}});
  ASSERT_EQ(c->samples.size(), 3u);
  // A sample describes the segment that starts at it: its length, and the total up to that
  // segment's end, here 3 and then 3 + 4 = 7. No segment starts at the last sample, so both its
  // lengths are 0 and the curve's length has to come from the sample before it.
  EXPECT_EQ(c->samples[0].segmentLength, 3);
  EXPECT_EQ(c->samples[1].segmentLength, 4);
  EXPECT_EQ(c->samples[2].segmentLength, 0);
  EXPECT_EQ(c->samples[0].cumulativeLength, 3);
  EXPECT_EQ(c->samples[1].cumulativeLength, 7);
  EXPECT_EQ(c->samples[2].cumulativeLength, 0);
  EXPECT_EQ(c->GetLength(), 7);
  const float h = 1 / std::sqrt(2.0f);
  ExpectNear(c->samples[0].tangent, {1, 0, 0});
  // The corner's tangent is the normalised sum of the directions on both sides, (1, 0) + (0, 1).
  ExpectNear(c->samples[1].tangent, {h, h, 0});
  ExpectNear(c->samples[2].tangent, {0, 1, 0});
}

TEST(CurveSamples, CubicSplineAndBezierChainCounts) {
  const std::vector<Vec3> three = {{0, 0, 0}, {10, 5, 0}, {20, 0, 0}};
  const CurveSamples spline = CubicSplineSamples(three, 20);
  // The count is points times density plus one, 3 * 20 + 1, not segments times density. With the
  // density raised from 0 to 1 it is 3 * 1 + 1 = 4.
  EXPECT_EQ(spline.size(), 61u);
  for (const CurveSample& s : spline) EXPECT_EQ(s.tangent, (Vec3{}));
  EXPECT_EQ(CubicSplineSamples(three, 0).size(), 4u);  // density below 1 counts as 1

  const std::vector<BezierNode> nodes = {{{0, 0, 0}, {}, {}}, {{10, 0, 0}, {}, {}}};
  const CurveSamples forward = BezierChainSamples(nodes, 4, false);
  const CurveSamples reverse = BezierChainSamples(nodes, 4, true);
  // With zero handles the inner control points fall on the ends, so x = 10 * (3t² - 2t³). At t =
  // 0.25 that is 10 * (0.1875 - 0.03125) = 1.5625.
  const float xs[] = {0, 1.5625f, 5, 8.4375f, 10};
  ASSERT_EQ(forward.size(), 5u);
  ASSERT_EQ(reverse.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_FLOAT_EQ(forward[i].position.x, xs[i]);
    EXPECT_FLOAT_EQ(reverse[i].position.x, 10 - xs[i]);
  }
  // Zero handles give zero end derivatives: the tangent is zero, not NaN.
  EXPECT_EQ(forward[0].tangent, (Vec3{}));
  ExpectNear(forward[2].tangent, {1, 0, 0});
  // One node has no direction of its own, so its single sample gets the fixed tangent (1, 0, 0).
  EXPECT_EQ(BezierChainSamples({{{1, 2, 0}, {}, {}}}, 4, false)[0].tangent, (Vec3{1, 0, 0}));
  EXPECT_TRUE(BezierChainSamples({}, 4, false).empty());
}

TEST(CurveQueries, PointAtTangentAtAndNearestPoint) {
  const auto c = CurveThrough({{0, 0, 0}, {3, 0, 0}, {3, 4, 0}});
  const struct {
    float distance;
    Vec3 point;
    Vec3 direction;
    bool result;
  } cases[] = {
      {5, {3, 2, 0}, {0, 4, 0}, true},   {7, {3, 4, 0}, {0, 4, 0}, true},  {8, {3, 4, 0}, {0, 4, 0}, false},
      {-1, {0, 0, 0}, {1, 0, 0}, false}, {3, {3, 0, 0}, {3, 0, 0}, true},
  };
  // Distance 5 lies 5 - 3 = 2 into the second segment, giving (3, 2). Outside 0 to 7 the call
  // returns false but still writes the nearer end. The direction is usually the whole segment
  // vector, not a unit one. At exactly 3 it is still that of the first segment, unlike TangentAt
  // below.
  for (const auto& k : cases) {
    Vec3 p, d;
    EXPECT_EQ(c->PointAt(k.distance, 0, p, &d), k.result) << k.distance;
    ExpectNear(p, k.point);
    ExpectNear(d, k.direction);
  }
  Vec3 t;
  ASSERT_TRUE(c->TangentAt(2, t));
  ExpectNear(t, {1, 0, 0});
  ASSERT_TRUE(c->TangentAt(3, t));  // exactly at the joint: already the next segment
  ExpectNear(t, {0, 1, 0});
  EXPECT_FALSE(c->TangentAt(-1, t));

  Vec3 p, d;
  ASSERT_TRUE(c->NearestPoint({5, 5, 0}, &p, &d));
  // The foot of the perpendicular would be at y = 5, beyond the segment's end, so the result is
  // clamped to (3, 4).
  ExpectNear(p, {3, 4, 0});
  ExpectNear(d, {0, 1, 0});
  // Equally close to both segments: the earlier one wins.
  ASSERT_TRUE(c->NearestPoint({4, -1, 0}, &p, &d));
  // The nearest place on both segments is the corner (3, 0), sqrt(2) away, so only the direction
  // shows which one was chosen.
  ExpectNear(d, {1, 0, 0});
}

TEST(CurveQueries, OffsetGoesToTheRightOfTravelAndFollowsTheSampleTangents) {
  const auto straight = CurveThrough({{0, 0, 0}, {3, 0, 0}});
  Vec3 p;
  ASSERT_TRUE(straight->PointAt(1, 2, p, nullptr));
  // Travel is along +x, so the right side is -y and an offset of 2 gives y = -2.
  ExpectNear(p, {1, -2, 0});
  const auto bent = CurveThrough({{0, 0, 0}, {3, 0, 0}, {3, 4, 0}});
  ASSERT_TRUE(bent->PointAt(3, 1, p, nullptr));
  const float h = 1 / std::sqrt(2.0f);
  ExpectNear(p, {3 + h, -h, 0});  // the inner sample moves along its bisector
}

TEST(CurveQueries, TooFewSamples) {
  const auto one = CurveThrough({{2, 3, 0}});
  Vec3 p, d;
  // A single sample answers for any distance, and the call succeeds although 10 is past the length
  // of 0.
  EXPECT_TRUE(one->PointAt(10, 0, p, &d));
  ExpectNear(p, {2, 3, 0});
  EXPECT_EQ(one->GetLength(), 0);
  EXPECT_FALSE(one->TangentAt(0, d));
  EXPECT_FALSE(one->NearestPoint({0, 0, 0}, &p, &d));
  const auto none = CurveThrough({});
  EXPECT_FALSE(none->PointAt(0, 0, p, &d));
  int calls = 0;
  none->ForEachSegment([&](const Vec3&, const Vec3&) { ++calls; });
  none->ForEachSegmentRange([&](float, float) { ++calls; });
  EXPECT_EQ(calls, 0);
}

TEST(CurveQueries, SegmentRangesRunFromZeroToTheTotal) {
  const auto c = CurveThrough({{0, 0, 0}, {3, 0, 0}, {3, 4, 0}});
  std::vector<std::pair<float, float>> ranges;
  c->ForEachSegmentRange([&](float a, float b) { ranges.emplace_back(a, b); });
  EXPECT_EQ(ranges, (std::vector<std::pair<float, float>>{{0, 3}, {3, 7}}));
}

TEST(CurveWalker, AdvanceWalksOverSeveralSegmentsAndClampsAtTheEnd) {
  const CurveSamples samples = PolylineSamples({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 5, 0}});
  CurveWalker walker(samples);
  Vec3 p, t;
  ASSERT_TRUE(walker.Advance(3.5f, p, t));
  // The segments are 1, 1 and 5 long, so 3.5 - 1 - 1 leaves 1.5 in segment 2.
  ExpectNear(p, {2, 1.5f, 0});
  EXPECT_EQ(walker.segment, 2);
  EXPECT_FLOAT_EQ(walker.distanceInSegment, 1.5f);
  // The walker keeps its place between calls: 1.5 + 10 exceeds the 5 of the last segment, so it
  // stops at the end and returns false.
  EXPECT_FALSE(walker.Advance(10, p, t));
  ExpectNear(p, {2, 5, 0});
  ExpectNear(t, {0, 1, 0});
}

TEST(CurveWalker, ZeroLengthSegmentsGiveNoNaN) {
  const CurveSamples samples = PolylineSamples({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {4, 0, 0}});
  for (const CurveSample& s : samples) {
    EXPECT_FALSE(std::isnan(s.tangent.x));
    EXPECT_FALSE(std::isnan(s.tangent.y));
  }
  CurveWalker walker(samples);
  Vec3 p, t;
  ASSERT_TRUE(walker.Advance(0, p, t));
  ExpectNear(p, {0, 0, 0});
  // Seek goes by total distance, so the two empty segments are passed over. Distance 2 lies in the
  // last one, and offset 1 to the right gives y = -1.
  ASSERT_TRUE(walker.Seek(2, 1, p, &t));
  ExpectNear(p, {2, -1, 0});
  ZOR_SmartPolyline c;
  c.samples = samples;
  Vec3 d;
  ASSERT_TRUE(c.NearestPoint({0, 1, 0}, &p, &d));
  EXPECT_FALSE(std::isnan(d.x));
}

TEST(PathWalker, WalksBackAndForthBetweenTheEnds) {
  const std::vector<Vec3> line = {{0, 0, 0}, {10, 0, 0}};
  PathWalkState state;
  // The line is 10 long. From 8, a step of 4 uses 2 to reach the end and 2 coming back, which
  // gives 8 again; from 0 it sets off forwards once more.
  const float expected[] = {4, 8, 8, 4, 0, 4, 8};
  for (float x : expected) {
    state.walkDistance += 4;
    Vec3 p;
    PathWalker::Advance(state, line, p);
    EXPECT_FLOAT_EQ(p.x, x);
  }
}

// A long distance is walked segment by segment, with the rounding of each
// step, not reduced by whole round trips first.
TEST(PathWalker, LongDistancesAreWalkedSegmentBySegment) {
  const std::vector<Vec3> zigzag = {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}};
  PathWalkState state;
  state.walkDistance = 1234.567f;
  Vec3 p;
  PathWalker::Advance(state, zigzag, p);
  // A round trip is 6 * sqrt(2), about 8.485, and exact reduction would leave x near 2.9707. The
  // rounding collected over some 145 round trips moves it to 2.9808, so the narrow tolerance fixes
  // the way the steps are computed.
  EXPECT_NEAR(p.x, 2.980802f, 2e-6f);
  EXPECT_NEAR(p.y, 0.980802f, 2e-6f);
}

TEST(PathWalker, DegeneratePolylinesTerminate) {
  Vec3 p{7, 7, 7};
  PathWalkState state;
  state.walkDistance = 5;
  PathWalker::Advance(state, {}, p);
  // With no points there is nowhere to stand, so the output keeps what the caller put in it.
  EXPECT_EQ(p, (Vec3{7, 7, 7}));
  PathWalker::Advance(state, {{1, 2, 0}}, p);
  EXPECT_EQ(p, (Vec3{1, 2, 0}));
  // All points equal: no progress is possible and the walk must not hang.
  PathWalker::Advance(state, {{3, 3, 0}, {3, 3, 0}, {3, 3, 0}}, p);
  EXPECT_EQ(p, (Vec3{3, 3, 0}));
  // A zero-length segment inside is passed over.
  state = {};
  state.walkDistance = 3;
  PathWalker::Advance(state, {{0, 0, 0}, {2, 0, 0}, {2, 0, 0}, {2, 4, 0}}, p);
  // The first segment uses 2 of the 3 and the empty one nothing, leaving 1 up the last segment.
  ExpectNear(p, {2, 1, 0});
  // A huge or infinite distance is reduced, never walked step by step.
  state = {};
  state.walkDistance = 1e30f;
  PathWalker::Advance(state, {{0, 0, 0}, {10, 0, 0}}, p);
  // At 1e30 a float cannot resolve a round trip of 20, so no particular position is expected, only
  // a finite one.
  EXPECT_TRUE(std::isfinite(p.x));
  state.walkDistance = INFINITY;
  PathWalker::Advance(state, {{0, 0, 0}, {10, 0, 0}}, p);
  EXPECT_TRUE(std::isfinite(p.x));
}

}  // namespace
}  // namespace zor
