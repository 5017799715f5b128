/*
 * Pins the numerical behaviour of the cubic spline and the Bezier flattener, including results
 * that depend on the end condition and on rounding. Helpers add points and then call Solve, which
 * has to run before any evaluation. The expected values come from solving small cases by hand.
 */
#include "geom2d/spline.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zor {
namespace {

// Through (0,0), (1,1), (2,0).
ParamCubicSpline Arch() {
  ParamCubicSpline spline;
  spline.AddPoint(0, 0);
  spline.AddPoint(1, 1);
  spline.AddPoint(2, 0);
  spline.Solve();
  return spline;
}

// The points zigzag, (0, 0), (1, 1), (2, 0), (3, 1) and so on, so x at the end is count - 1.
ParamCubicSpline SplineThrough(int count) {
  ParamCubicSpline spline;
  for (int i = 0; i < count; ++i) spline.AddPoint(static_cast<float>(i), static_cast<float>(i % 2));
  spline.Solve();
  return spline;
}

TEST(CubicSpline, EndConditionIsNotNaturalSoSymmetricPointsGiveAnAsymmetricCurve) {
  const ParamCubicSpline spline = Arch();
  const auto& y = spline.YSpline().Segments();
  ASSERT_EQ(y.size(), 3u);
  EXPECT_DOUBLE_EQ(y[0].secondDerivative, 0.0);
  // The start has second derivative 0 and the end repeats its neighbour. With unit spacing the
  // middle equation 0 + 4m + m = 6 * (-1 - 1) gives m = -2.4. A natural end would give -3.
  EXPECT_NEAR(y[1].secondDerivative, -2.4, 1e-12);
  EXPECT_NEAR(y[2].secondDerivative, -2.4, 1e-12);
  EXPECT_NEAR(spline.YSpline().Evaluate(0.5), 0.65, 1e-12);
  EXPECT_NEAR(spline.YSpline().Evaluate(1.5), 0.8, 1e-12);
  // At a knot the selected record's value comes back exactly.
  EXPECT_EQ(spline.YSpline().Evaluate(1.0), 1.0);
  EXPECT_EQ(spline.EvalNormalized(0), (Vec3{0, 0, 0}));
  const Vec3 last = spline.EvalNormalized(1);
  EXPECT_FLOAT_EQ(last.x, 2);
  EXPECT_NEAR(last.y, 0, 1e-6);
}

TEST(CubicSpline, ExtendsTheEndCubicsOutsideTheKnots) {
  const ParamCubicSpline spline = Arch();
  const CubicSpline1D& y = spline.YSpline();
  // The first interval's cubic: slope at 0 from record 1, no clamping.
  const auto& s1 = y.Segments()[1];
  // Record 1 expands its cubic around its own knot at 1, the right end of the first interval, so
  // dx is -1.5 and the result is about -0.65.
  const double dx = -0.5 - s1.knot;
  const double expected = ((s1.thirdDerivative * dx / 6 + s1.secondDerivative / 2) * dx + s1.slope) * dx + s1.value;
  EXPECT_DOUBLE_EQ(y.Evaluate(-0.5), expected);
  EXPECT_NE(y.Evaluate(-0.5), 0.0);
  EXPECT_NE(y.Evaluate(2.5), 0.0);
}

TEST(CubicSpline, EmptyOrTooShortSplinesEvaluateToNaN) {
  CubicSpline1D spline;
  EXPECT_TRUE(std::isnan(spline.Evaluate(0.5)));
  const double t[2] = {0, 1}, v[2] = {3, 4};
  // Two points are too few: the spline answers NaN rather than a straight line.
  spline.Build(t, v, 2);
  EXPECT_TRUE(std::isnan(spline.Evaluate(0.5)));
}

TEST(CubicSpline, Sample100CountDependsOnRoundingOfTheAccumulatedParameter) {
  const struct {
    int points;
    size_t samples;
  } cases[] = {{3, 100}, {4, 101}, {5, 100}, {6, 101}, {7, 101}, {8, 100}, {9, 100},
               {10, 101}, {11, 101}, {12, 101}, {13, 101}};
  for (const auto& c : cases) {
    std::vector<Vec3> out;
    SplineThrough(c.points).Sample100(out);
    EXPECT_EQ(out.size(), c.samples) << c.points << " points";
  }
  std::vector<Vec3> four;
  SplineThrough(4).Sample100(four);
  EXPECT_FLOAT_EQ(four.back().x, 3);
  EXPECT_NEAR(four.back().y, 1, 1e-6);
  std::vector<Vec3> three;
  SplineThrough(3).Sample100(three);
  // With 100 samples the curve stops just short of its last point; with 101, as for four points
  // above, it reaches it.
  EXPECT_LT(three.back().x, 2);
}

TEST(FlattenCubicBezier, ChainsSegmentsWithoutRepeatingTheJoint) {
  std::vector<Vec3> points, derivatives;
  FlattenCubicBezier(points, derivatives, {0, 0, 0}, {0, 0, 0}, {10, 0, 0}, {10, 0, 0}, 4);
  ASSERT_EQ(points.size(), 5u);
  // With doubled end controls x is 10 * (3t² - 2t³), so t = 0.25 gives 1.5625.
  const float xs[] = {0, 1.5625f, 5, 8.4375f, 10};
  for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(points[i].x, xs[i]);
  FlattenCubicBezier(points, derivatives, {10, 0, 0}, {11, 0, 0}, {12, 0, 0}, {13, 0, 0}, 4);
  // The second call adds four points, not five, because its start is already the last point in the
  // list.
  EXPECT_EQ(points.size(), 9u);
  EXPECT_EQ(derivatives.size(), 9u);
  // A straight, evenly spaced segment has the same derivative everywhere.
  for (size_t i = 5; i < 9; ++i) EXPECT_EQ(derivatives[i], (Vec3{3, 0, 0}));
  // n < 1 appends nothing.
  FlattenCubicBezier(points, derivatives, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, 0);
  EXPECT_EQ(points.size(), 9u);
}

}  // namespace
}  // namespace zor
