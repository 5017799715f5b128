/*
 * Checks gradients, which turn a point into a value between a start and an end value, by
 * projection onto a segment or by distance from its start. Values are set and stored as whole
 * percentages and used as floats from 0 to 1, which are refreshed on notification. The record
 * tests cover that link, and the last test shows that copies of ZOR_CustomGradient share one
 * gradient until one of them is given another.
 */
#include "geom2d/gradients/gradient.h"

#include <gtest/gtest.h>

#include "geom2d/register_classes.h"
#include "tests/support/byte_fixture.h"
#include "tests/support/counting_listener.h"

namespace zor {
namespace {

using test::ByteFixture;

// Appends the linear fields in stored order: start point, end point, start percentage, end
// percentage. The base class level after them has no fields.
ByteFixture& LinearFields(ByteFixture& f, Vec3 s, Vec3 e, uint32_t a, uint32_t b) {
  f.F32(s.x).F32(s.y).F32(s.z).F32(e.x).F32(e.y).F32(e.z).U32(a).U32(b);
  return f.Level(u"ZOR_VGradient", 1);
}

TEST(Gradient, LinearValuesAlongTheSegment) {
  const ZOR_VGradient_Linear linear;
  struct Case {
    Vec3 p;
    float value;
  } cases[] = {{{50, 50, 0}, 0.5f}, {{100, 0, 0}, 0.5f}, {{-10, -10, 0}, 1}, {{200, 200, 0}, 0}, {{0, 0, 50}, 1}};
  // The default runs from (0, 0) at 1 to (100, 100) at 0. The point (100, 0) projects to 100 * 100
  // / 20000 = 0.5, and points beyond either end take that end's value.
  for (const Case& c : cases) EXPECT_FLOAT_EQ(linear.ValueAt(c.p), c.value);

  ZOR_VGradient_Linear point;
  point.endPoint.value = point.startPoint.value;
  EXPECT_EQ(point.ValueAt({3, 3, 0}), 1);  // coincident points: the start value
}

TEST(Gradient, CircularValuesByDistance) {
  ZOR_VGradient_Circular circular;
  circular.endPoint.value = {10, 0, 0};
  circular.startValue.SetValue(0);
  circular.endValue.SetValue(100);
  struct Case {
    Vec3 p;
    float value;
  } cases[] = {{{5, 0, 0}, 0.5f}, {{0, 7, 0}, 0.7f}, {{30, 30, 0}, 1}, {{0, 0, 0}, 0}};
  // The radius is 10 and the values rise from 0 to 1, so distance 7 gives 0.7, while (30, 30),
  // about 42 away, is held at 1.
  for (const Case& c : cases) EXPECT_FLOAT_EQ(circular.ValueAt(c.p), c.value);
  circular.endPoint.value = {};
  EXPECT_EQ(circular.ValueAt({1, 0, 0}), 0);  // radius 0: the start value
}

TEST(Gradient, StoredRecordsOfBothKinds) {
  RegisterGeom2dClasses();
  ByteFixture linear, circular;
  LinearFields(linear.Level(u"ZOR_VGradient_Linear", 1), {1, 2, 3}, {4, 5, 6}, 20, 80);
  // The circular class builds on the linear one, so its record nests one level more and has no
  // fields of its own in front.
  LinearFields(circular.Level(u"ZOR_VGradient_Circular", 1).Level(u"ZOR_VGradient_Linear", 1), {0, 0, 0},
               {10, 0, 0}, 100, 0);
  for (bool fromFile : {false, true}) {
    auto l = test::LoadWhole<ZOR_VGradient>(linear.Str(), fromFile);
    auto* readLinear = dynamic_cast<ZOR_VGradient_Linear*>(l.get());
    ASSERT_TRUE(readLinear);
    EXPECT_EQ(readLinear->endPoint.value, (Vec3{4, 5, 6}));
    EXPECT_FLOAT_EQ(readLinear->startValue.result, 0.2f);  // notified: the floats follow
    EXPECT_FLOAT_EQ(readLinear->endValue.result, 0.8f);
    EXPECT_EQ(test::Saved(*l), linear.Str());

    auto c = test::LoadWhole<ZOR_VGradient>(circular.Str(), fromFile);
    ASSERT_TRUE(dynamic_cast<ZOR_VGradient_Circular*>(c.get()));
    // Halfway along the radius of 10, between 100 and 0 percent.
    EXPECT_FLOAT_EQ(c->ValueAt({5, 0, 0}), 0.5f);
    EXPECT_EQ(test::Saved(*c), circular.Str());
  }
}

TEST(Gradient, DefaultValuesReadWithoutNotifying) {
  test::CountingListener start, end;
  ZOR_VGradient_Linear gradient;
  gradient.startValue.AddListener(&start);
  gradient.endValue.AddListener(&end);
  ByteFixture f;
  LinearFields(f, {}, {100, 100, 0}, 100, 0);
  test::MemoryArchive in(f.Str());
  gradient.Load(in.archive, 1);
  // The record holds 100 and 0, which the new gradient already has, and setting an equal value
  // tells nobody.
  EXPECT_EQ(start.calls + end.calls, 0);
}

TEST(Gradient, CustomGradientHoldsADefaultLinearGradient) {
  RegisterGeom2dClasses();
  test::CountingListener listener;
  ZOR_CustomGradient param;
  auto* linear = dynamic_cast<ZOR_VGradient_Linear*>(param.Gradient());
  ASSERT_TRUE(linear);
  EXPECT_FALSE(dynamic_cast<ZOR_VGradient_Circular*>(linear));
  EXPECT_EQ(linear->endPoint.value, (Vec3{100, 100, 0}));
  EXPECT_EQ(linear->startValue.result, 1.0f);

  const ZOR_CustomGradient copy(param);
  EXPECT_EQ(copy.Gradient(), param.Gradient());
  param.AddListener(&listener);
  param.SetGradient(std::make_unique<ZOR_VGradient_Circular>());
  EXPECT_EQ(listener.calls, 1);
  // SetGradient exchanges the held object and does not alter it, so the copy still sees the linear
  // gradient.
  EXPECT_TRUE(dynamic_cast<ZOR_VGradient_Linear*>(copy.Gradient()));  // the copy keeps the old one
}

}  // namespace
}  // namespace zor
