// The ribbon's work done four sections at a time must give what the one-at-
// a-time pieces give, to the bit, through the lanes and the rest after them,
// for odd sections too: on a point, nearly on it, not a number, infinite.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "particles/presets/lines/growing_line.h"
#include "particles/presets/lines/line_section.h"
#include "particles/presets/lines/ribbon_sections.h"
#include "particles/presets/lines/sliding_line.h"

namespace zor::test {
namespace {

uint32_t Bits(float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

void SetWidthEnvelope(FourScaleParams& e, uint32_t a, uint32_t b, uint32_t s, uint32_t end) {
  e.p1.SetValue(a);
  e.p2.SetValue(b);
  e.p3.SetValue(s);
  e.p4.SetValue(end);
}

TEST(RibbonSections, MitersFourAtATimeAsOneAtATime) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  const struct {
    float x, y, z, angle, width, along;  // angle of the tangent, radians
  } rows[] = {
      {0, 0, 0, 0, 10, 90},       {10, 0, 0, 0, 10, 80},  // straight on
      {20, 5, 0, 0.7f, 12, 70},   {25, 14, 0, 1.2f, 8, 60},  // bends
      {25, 14, 0, 1.2f, 8, 55},                              // on the one before
      {25 + 1e-30f, 14, 0, 3.0f, 8, 50},                     // nearly on it: no length squared
      {5, 30, 0, -1.5f, 9, 40},   {5, 31, 2, 3.14f, 9, 30},  // a hairpin, off the plane
      {nan, 30, 0, 0.3f, 9, 20},  {6, inf, 0, 0.3f, 9, 15},  // not a number, infinite
      {7, 40, 0, 0.4f, nan, 10},  {9, 44, 0, 0.5f, 4, 5},    // a width not a number
      {12, 47, 0, nan, 4, 0},                                // a tangent not a number
  };
  for (const size_t count : {size_t(13), size_t(12), size_t(11), size_t(7), size_t(4), size_t(2)}) {
    for (const float repeat : {25.0f, 0.0f}) {
      SCOPED_TRACE(testing::Message() << count << " sections, repeat " << repeat);
      RibbonSections s;
      s.Reserve(count);
      for (size_t i = 0; i < count; ++i) {
        const auto& r = rows[i];
        s.x[i] = r.x;
        s.y[i] = r.y;
        s.z[i] = r.z;
        s.tx[i] = std::cos(r.angle);
        s.ty[i] = std::sin(r.angle);
        s.shapes[i] = {r.width, 255};
        s.along[i] = r.along;
      }
      const RibbonSections before = s;
      MiterOnPrevious(s, count, repeat);
      for (size_t i = 1; i < count; ++i) {
        SCOPED_TRACE(i);
        const Vec3 d{before.x[i] - before.x[i - 1], before.y[i] - before.y[i - 1], before.z[i] - before.z[i - 1]};
        float half = 0;
        const bool apart = MiterHalfWidth(d, before.tx[i], before.ty[i], before.shapes[i].width * 0.5f, half);
        EXPECT_EQ(s.apart[i] != 0, apart);
        if (apart) {
          EXPECT_EQ(Bits(s.half[i]), Bits(half));
        }
        EXPECT_EQ(Bits(s.along[i]), Bits(LineSettings::RepeatV(before.along[i], repeat)));
      }
    }
  }
}

TEST(RibbonSections, KindsShapeAllSectionsAsEachOne) {
  ZOR_GrovingLine growing;
  SetWidthEnvelope(growing.widthParams.envelope, 20, 70, 30, 150);
  SetWidthEnvelope(growing.alphaEnvelope, 10, 60, 0, 40);
  SetWidthEnvelope(growing.growWidthEnvelope, 5, 90, 50, 20);
  SetWidthEnvelope(growing.growAlphaEnvelope, 0, 80, 100, 0);
  growing.widthParams.width.SetValue(14);
  growing.headLength = 130;
  ZOR_SlidingLine sliding;
  SetWidthEnvelope(sliding.widthParams.envelope, 25, 50, 0, 200);
  SetWidthEnvelope(sliding.alphaEnvelope, 40, 90, 20, 0);
  sliding.widthParams.width.SetValue(9);
  sliding.length.value = 120;
  const std::vector<float> xs = {200, 181.5f, 150, 129.25f, 100, 77, 51.5f, 30, 12.125f, 3, 0};
  for (const float length : {200.0f, 0.0f}) {
    for (ZOR_StaticLineCtrl* line : {static_cast<ZOR_StaticLineCtrl*>(&growing), static_cast<ZOR_StaticLineCtrl*>(&sliding)}) {
      SCOPED_TRACE(testing::Message() << (line == &growing ? "growing" : "sliding") << ", path length " << length);
      line->path.length = length;
      for (const size_t count : {xs.size(), size_t(8), size_t(3)}) {
        std::vector<ZOR_StaticLineCtrl::Shape> shapes(count);
        line->ShapesAt({xs.data(), count}, shapes);
        for (size_t i = 0; i < count; ++i) {
          const ZOR_StaticLineCtrl::Shape one = line->ShapeAt(xs[i]);
          EXPECT_EQ(Bits(shapes[i].width), Bits(one.width)) << "x " << xs[i];
          EXPECT_EQ(Bits(shapes[i].alpha), Bits(one.alpha)) << "x " << xs[i];
        }
      }
    }
  }
}

}  // namespace
}  // namespace zor::test
