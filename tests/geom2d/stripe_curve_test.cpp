/*
 * Checks how stripe curves answer length, point and segment queries, either from their own samples
 * or through an offsetter. Nodes are added first, then Rebuild prepares the curve; the offset
 * polyline and offset B-spline also need Compute on their offsetter before they can give a length.
 * The tests compare answers before and after that step.
 */
#include "geom2d/stripe_curve.h"

#include <gtest/gtest.h>

#include "tests/support/geometry.h"

namespace zor {
namespace {

using testing::ExpectNear;

template <class Curve>
void AddNodes(Curve& curve, const std::vector<Vec2>& points) {
  for (const Vec2& p : points) curve.AddPoint(DX_SmartPnt(p.x, p.y), nullptr);
}

std::vector<std::pair<Vec3, Vec3>> Segments(const ZOR_Curve& curve) {
  std::vector<std::pair<Vec3, Vec3>> out;
  curve.ForEachSegment([&](const Vec3& a, const Vec3& b) { out.emplace_back(a, b); });
  return out;
}

TEST(StripeCurves, LoopAnswersThroughItsZeroWidthOffsetter) {
  ZOR_SmartPolyLoop loop;
  AddNodes(loop, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  loop.Rebuild();
  EXPECT_TRUE(loop.samples.empty());
  EXPECT_EQ(loop.GetLength(), 40);
  Vec3 p, d;
  // Distance 15 uses up the first side of 10 and 5 of the second, which gives {10, 5}. The
  // direction is square to that side, not along it.
  ASSERT_TRUE(loop.PointAt(15, 3, p, &d));  // the offset has no effect
  EXPECT_EQ(p, (Vec3{10, 5, 0}));
  EXPECT_EQ(d, (Vec3{1, 0, 0}));
  EXPECT_FALSE(loop.TangentAt(15, d));
  const auto segments = Segments(loop);
  ASSERT_EQ(segments.size(), 4u);
  // The loop closes itself: the fourth segment runs from the last node back to the first.
  EXPECT_EQ(segments.back(), (std::pair<Vec3, Vec3>{{0, 10, 0}, {0, 0, 0}}));
  EXPECT_NE(loop.GetOffsetMaker(), nullptr);
  EXPECT_EQ(loop.GetOffsetMaker(), loop.GetOffsetMakerAlt());
}

TEST(StripeCurves, OffsetPolylineAnswersOnlyAfterCompute) {
  ZOR_SmartOffsetPolyline line;
  AddNodes(line, {{0, 0}, {100, 0}});
  line.Rebuild();
  Vec3 p, d;
  EXPECT_EQ(line.GetLength(), 0);
  EXPECT_FALSE(line.PointAt(50, 0, p, &d));
  EXPECT_EQ(Segments(line).size(), 1u);  // the nodes, computed or not
  // Width 0 is enough: it builds the base line that the queries read.
  line.GetOffsetMaker()->Compute(0);
  EXPECT_EQ(line.GetLength(), 100);
  ASSERT_TRUE(line.PointAt(50, 0, p, &d));
  ExpectNear(p, {50, 0, 0});
  // The reported direction is perpendicular to the line, which runs along x.
  ExpectNear(d, {0, 1, 0});
  EXPECT_FALSE(line.TangentAt(50, d));  // no samples of its own
  EXPECT_FALSE(line.NearestPoint({1, 1, 0}, &p, &d));
}

TEST(StripeCurves, OffsetBSplineHandsItsFlattenedChainToTheOffsetter) {
  ZOR_SmartOffsetBSpline curve;
  for (float x : {0.0f, 10.0f}) curve.nodes.value.push_back(TQ_SafePtr<DX_BSplinePnt>(new DX_BSplinePnt(x, 0)));
  curve.Rebuild();
  auto* onion = static_cast<ZOR_OnionOffseter*>(curve.GetOffsetMaker());
  // Two nodes flatten into 100 steps plus the starting point.
  EXPECT_EQ(onion->Points().size(), 101u);
  EXPECT_TRUE(Segments(curve).empty());  // no base line before Compute
  onion->Compute(0);
  const auto& base = onion->LeftLayers()[0].segments;
  // The nearly straight chain shrinks to two segments that still start and end at the nodes.
  ASSERT_EQ(base.size(), 2u);
  EXPECT_EQ(base[0].start, (Vec2{0, 0}));
  EXPECT_GE(base[0].length, 1.0f);
  EXPECT_EQ(base[1].start + base[1].direction * base[1].length, (Vec2{10, 0}));
  EXPECT_EQ(Segments(curve).size(), 1u);  // a two-segment layer yields two base points
  EXPECT_FLOAT_EQ(curve.GetLength(), 10);
  // B-spline stripes take the handle rule when nodes are added.
  curve.AddPoint(DX_SmartPnt(20, 0), nullptr);
  // The handle reaches back 0.33 of the 10 units to the previous node.
  EXPECT_FLOAT_EQ(curve.GetPoint(2)->backwardHandle.value.x, -3.3f);
}

TEST(StripeCurves, StripeOfAPolylineKeepsItsSamples) {
  ZOR_Stripe<ZOR_SmartPolyline> stripe;
  AddNodes(stripe, {{0, 0}, {3, 0}, {3, 4}});
  stripe.Rebuild();
  // The sides add up to 3 + 4, read from the samples, since this stripe has no offsetter.
  EXPECT_EQ(stripe.GetLength(), 7);
  EXPECT_EQ(stripe.GetOffsetMaker(), nullptr);
}

}  // namespace
}  // namespace zor
