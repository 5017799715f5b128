#include "core/colour/colour_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace zor {
namespace {

TEST(ColourMath, HsbTable) {
  struct Row {
    uint32_t h, s, b;
    RgbaF expected;
  };
  const Row rows[] = {
      {200, 0, 40, {0.4f, 0.4f, 0.4f, 1}},  // no saturation: grey whatever the hue
      {0, 100, 100, {1, 0, 0, 1}},          {30, 100, 100, {1, 0.5f, 0, 1}},
      {120, 100, 100, {0, 1, 0, 1}},        {300, 100, 100, {1, 0, 1, 1}},
      {360, 100, 100, {1, 0, 1, 1}},        // not wrapped: the last sector with f = 0
      {90, 50, 80, {0.6f, 0.8f, 0.4f, 1}},
  };
  for (const Row& r : rows) {
    const RgbaF c = HsbToRgba(r.h, r.s, r.b);
    EXPECT_NEAR(c.r, r.expected.r, 1e-6) << r.h;
    EXPECT_NEAR(c.g, r.expected.g, 1e-6) << r.h;
    EXPECT_NEAR(c.b, r.expected.b, 1e-6) << r.h;
    EXPECT_EQ(c.a, 1.0f);
  }
}

TEST(ColourMath, GradientLookup) {
  const std::vector<GradientStop> grey{{0.0f, 0xFFFFFF}, {0.5f, 0x7F7F7F}, {1.0f, 0x000000}};
  EXPECT_EQ(GradientColorAt(grey, 0.25f), 0xBFBFBFu);
  EXPECT_EQ(GradientColorAt(grey, 0.5f), 0x7F7F7Fu);
  EXPECT_EQ(GradientColorAt(grey, 1.0f), 0u);  // at the last stop: 0
  EXPECT_EQ(GradientColorAt(grey, -0.1f), 0u);
  EXPECT_EQ(GradientColorAt(grey, 1.5f), 0u);
  EXPECT_EQ(GradientColorAt(grey, NAN), 0u);
  const std::vector<GradientStop> channels{{0.0f, 0x0000FF}, {1.0f, 0xFF0000}};
  EXPECT_EQ(GradientColorAt(channels, 0.5f), 0x7F007Fu);
  EXPECT_EQ(GradientColorAt(std::vector<GradientStop>{{0.0f, 0xFFFFFF}}, 0.5f), 0u);
}

// Below the first stop sorted stops extend their first blend, and a channel
// keeps the low byte of its truncated value.
TEST(ColourMath, GradientBelowSortedStopsExtendsTheFirstBlend) {
  const std::vector<GradientStop> grey{{0.2f, 0x646464}, {1.0f, 0xC8C8C8}};
  EXPECT_EQ(GradientColorAt(grey, 0.1f), 0x575757u);  // 100 + 100 x -0.125 = 87.5
  const std::vector<GradientStop> red{{0.2f, 0x0000FF}, {1.0f, 0x000000}};
  EXPECT_EQ(GradientColorAt(red, 0.1f), 0x00001Eu);  // 286.875: low byte 30
  EXPECT_EQ(GradientColorAt(red, 0.0f), 0x00003Eu);  // 318.75: low byte 62
  // Stops a few ulps apart: a value far beyond 2^31, whose low byte is 0.
  const std::vector<GradientStop> close{{0.9f, 0x0000FF}, {std::nextafter(0.9f, 1.0f), 0x000000}};
  EXPECT_EQ(GradientColorAt(close, 0.0f), 0u);
}

TEST(ColourMath, GradientFromUnorderedStopsStaysInsideItsStops) {
  // Two stops at one position above x: no division by zero.
  const std::vector<GradientStop> same{{0.6f, 0x00FF00}, {0.6f, 0x0000FF}, {1.0f, 0}};
  EXPECT_EQ(GradientColorAt(same, 0.3f), 0x00FF00u);
  // Out of order: the pair around the first stop above x.
  const std::vector<GradientStop> shuffled{{1.0f, 0x0000FF}, {0.0f, 0x00FF00}, {0.8f, 0xFF0000}};
  EXPECT_EQ(GradientColorAt(shuffled, 0.4f), 0x7F7F00u);
  // A first stop above its successor: not extended past the successor's colour.
  const std::vector<GradientStop> falling{{0.8f, 0x0000FF}, {0.5f, 0x000000}, {1.0f, 0}};
  EXPECT_EQ(GradientColorAt(falling, 0.2f), 0u);
}

TEST(ColourMath, ListLookupClampsInsteadOfReadingOutside) {
  const std::vector<uint32_t> wb{0xFFFFFF, 0x000000};
  EXPECT_EQ(ListColorAt(wb, 0.49f), 0xFFFFFFu);
  EXPECT_EQ(ListColorAt(wb, 0.5f), 0u);
  EXPECT_EQ(ListColorAt(wb, -3.0f), 0xFFFFFFu);
  EXPECT_EQ(ListColorAt(wb, 7.0f), 0u);
  EXPECT_EQ(ListColorAt(wb, NAN), 0xFFFFFFu);
  EXPECT_EQ(ListColorAt(wb, INFINITY), 0u);
  EXPECT_EQ(ListColorAt({}, 0.5f), 0u);
  const std::vector<uint32_t> three{1, 2, 3};
  EXPECT_EQ(ListColorAt(three, 0.74f), 2u);
  EXPECT_EQ(ListColorAt(three, 0.76f), 3u);
}

}  // namespace
}  // namespace zor
