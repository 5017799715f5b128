/*
 * Compares vectors component by component, so a failure shows which coordinate is off, and hands
 * flat points to the curve offsetter through a callback that looks them up by index with z at 0.
 */
#pragma once
// Helpers shared by the geometry tests.
#include <gtest/gtest.h>

#include <vector>

#include "geom2d/offset_maker.h"

namespace zor::testing {

inline void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

inline void SetPolyline(ZOR_CurveOffsetMaker& offsetter, const std::vector<Vec2>& points) {
  offsetter.SetPoints(static_cast<uint32_t>(points.size()),
                      [&](uint32_t i) { return Vec3{points[i].x, points[i].y, 0}; });
}

}  // namespace zor::testing
