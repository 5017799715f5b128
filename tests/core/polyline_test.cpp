/*
 * Evaluates straight-line graphs at chosen x values and checks both the result and the cursor that
 * the caller keeps between calls. ExpectWalk starts the cursor at 1 and carries it through its
 * probes, so an expected value can depend on the probes before it.
 */
#include "core/graphs/polyline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace zor {
namespace {

struct CursorProbe {
  float x;
  float expected;
  uint32_t cursorAfter;
};

void ExpectWalk(const std::vector<GraphPoint>& points, std::initializer_list<CursorProbe> probes) {
  uint32_t cursor = 1;
  for (const CursorProbe& p : probes) {
    EXPECT_FLOAT_EQ(EvaluatePolyline(points, p.x, cursor), p.expected) << "x = " << p.x;
    EXPECT_EQ(cursor, p.cursorAfter) << "x = " << p.x;
  }
}

TEST(Polyline, WalksForwardThroughSegments) {
  const std::vector<GraphPoint> hat{{0, 0}, {1, 10}, {2, 10}, {3, 0}};
  // At x = 4 the cursor moves to 4, the number of points, and stays there, so the later probe at x
  // = 1 gives 0 although the line is at 10 there.
  ExpectWalk(hat, {{0.5f, 5, 1}, {1.5f, 10, 2}, {2.5f, 5, 3}, {3, 0, 3}, {4, 0, 4}, {1, 0, 4}});
  ExpectWalk(hat, {{-1, -10, 1}});  // before the first point: the first segment extrapolated
  // The segment from (2, 10) to (3, 0) falls by 10 per unit, so x = 0.5 gives 10 + 1.5 * 10 = 25.
  ExpectWalk(hat, {{2.5f, 5, 3}, {0.5f, 25, 3}});  // going back extrapolates the cursor's segment
}

TEST(Polyline, SkipsVerticalStepsAndDegenerateLists) {
  const std::vector<GraphPoint> step{{0, 0}, {1, 0}, {1, 5}, {2, 5}};
  ExpectWalk(step, {{1.0f, 0, 1}});
  ExpectWalk(step, {{1.2f, 5, 3}});
  ExpectWalk({}, {{0.5f, 0, 1}});
  ExpectWalk({{0.5f, 3}}, {{0.5f, 0, 1}});
  // Every point at one x: never a division by zero.
  ExpectWalk({{1, 1}, {1, 2}, {1, 3}}, {{1, 0, 3}});
}

TEST(Polyline, CursorZeroCountsAsOne) {
  const std::vector<GraphPoint> line{{0, 1}, {1, 0}};
  uint32_t cursor = 0;
  EXPECT_FLOAT_EQ(EvaluatePolyline(line, 0.25f, cursor), 0.75f);
  EXPECT_EQ(cursor, 1u);
}

TEST(Polyline, NanInputGivesZeroNotNan) {
  const std::vector<GraphPoint> line{{0, 1}, {1, 0}};
  uint32_t cursor = 1;
  EXPECT_EQ(EvaluatePolyline(line, NAN, cursor), 0.0f);
}

TEST(Polyline, MaxNeverBelowZero) {
  EXPECT_EQ(PolylineMax({}), 0.0f);
  const std::vector<GraphPoint> negative{{0, -1}, {1, -3}};
  EXPECT_EQ(PolylineMax(negative), 0.0f);
  const std::vector<GraphPoint> mixed{{0, -1}, {1, 7.5f}, {2, 3}};
  EXPECT_EQ(PolylineMax(mixed), 7.5f);
}

}  // namespace
}  // namespace zor
