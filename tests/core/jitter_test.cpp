/*
 * Checks how percentages and angles become results, and how values with a random spread are
 * loaded, saved, shared and announced to listeners. Most tests build a byte record, load it
 * through a memory archive, inspect the fields, then save and compare the bytes with the input.
 * Order matters throughout: fields are read in stored order, and random signs are drawn in order
 * of construction.
 */
#include "core/jitter/jitter_values.h"

#include <gtest/gtest.h>

#include "core/random.h"
#include "tests/support/counting_listener.h"
#include "tests/support/object_fixture.h"

namespace zor {
namespace {

using test::ByteFixture;

using test::CountingListener;

TEST(Jitter, LowestFactorFromPercent) {
  struct Row {
    uint32_t percent;
    float factor;
  };
  // The result is 1 - percent / 100, so 30 gives 0.7. It is not clamped: 150 gives -0.5.
  for (const Row& r : {Row{0, 1.0f}, Row{30, 0.7f}, Row{100, 0.0f}, Row{150, -0.5f}}) {
    ZOR_JitterMediaPrm jitter;
    jitter.SetValue(r.percent);
    EXPECT_FLOAT_EQ(jitter.result, r.factor) << r.percent;
  }
  const JitterValue angle{JitterAngle{}};
  EXPECT_EQ(angle.spread.result, 0.0f);  // an angle, not a factor
  JitterValue plain;
  EXPECT_EQ(plain.spread.result, 1.0f);
}

TEST(Jitter, LoadsNotifyAsEachKindSays) {
  ByteFixture f;
  // The base comes first, then the spread; 0 equals the spread a new value holds, so it counts as
  // unchanged.
  f.U32(90).U32(0);
  {
    JitterValue jitter;
    CountingListener base, spread;
    jitter.base.AddListener(&base);
    jitter.spread.AddListener(&spread);
    test::MemoryArchive in(f.Str());
    jitter.Load(in.archive);
    EXPECT_EQ(base.calls, 1);    // changed
    EXPECT_EQ(spread.calls, 0);  // unchanged
    EXPECT_FLOAT_EQ(jitter.base.result, 90.0f);
    // The listeners are declared after the value and so die before it; they must be unhooked while
    // both still exist.
    jitter.base.RemoveListener(&base);
    jitter.spread.RemoveListener(&spread);
  }
  {
    ZOR_JitterParam param;
    CountingListener base, spread;
    param.AddListener(&base);
    param.spread.AddListener(&spread);
    test::MemoryArchive in(f.Str());
    param.Load(in.archive);
    EXPECT_EQ(base.calls, 2);    // changed, and once more
    EXPECT_EQ(spread.calls, 1);  // unchanged: once in every case
    EXPECT_EQ(test::WrittenBytes([&](TQ_IOF_Archive& a) { param.Save(a); }), f.Str());
    param.RemoveListener(&base);
    param.spread.RemoveListener(&spread);
  }
}

TEST(Jitter, GraphedValueReadsGraphThenValues) {
  ByteFixture f;
  f.Level(u"ZOR_VGraph_StraightLine", 1).U32(0).Level(u"ZOR_VGraph", 1).U32(7).U32(20);
  GraphedJitterValue value;
  test::MemoryArchive in(f.Str());
  value.Load(in.archive);
  EXPECT_EQ(in.BytesLeft(), 0u);
  EXPECT_STREQ(value.graph.Graph()->GetClassNameA(), "ZOR_VGraph_StraightLine");
  // The stored spread of 20 percent gives 1 - 0.2 = 0.8.
  EXPECT_FLOAT_EQ(value.jitter.spread.result, 0.8f);
  EXPECT_EQ(test::WrittenBytes([&](TQ_IOF_Archive& a) { value.Save(a); }), f.Str());
}

TEST(Jitter, SharedValueIsMadeOnLoadAndSeenByEverySharer) {
  ByteFixture f;
  f.U32(90).U32(45);
  SharedJitterValue first, second;
  {
    test::MemoryArchive in(f.Str());
    first.LoadAngle(in.archive);
  }
  ASSERT_TRUE(first.holder);
  // 90 degrees is pi / 2 radians.
  EXPECT_FLOAT_EQ(first.holder->base.result, 1.5707963f);  // the angle variant
  // Assign shares the holder, so the later load through first must fill that same holder for
  // second to see 10 and 20.
  second.Assign(first);
  ByteFixture g;
  g.U32(10).U32(20);
  test::MemoryArchive in(g.Str());
  first.Load(in.archive);
  EXPECT_EQ(second.holder->base.value, 10u);
  EXPECT_EQ(test::WrittenBytes([&](TQ_IOF_Archive& a) { second.Save(a); }), g.Str());
}

TEST(Jitter, RandomSignDrawsOncePerObject) {
  // Seeding must precede the declarations below, since each constructor takes one draw: odd gives
  // -1, even gives +1.
  SRand(1);  // draws 41 (odd), then 18467 (odd), then 6334 (even)
  RandomSignParam a, b, c;
  EXPECT_EQ(a.sign, -1.0f);
  EXPECT_EQ(b.sign, -1.0f);
  EXPECT_EQ(c.sign, 1.0f);
  ByteFixture f;
  f.I32(3);
  test::MemoryArchive in(f.Str());
  a.Load(in.archive);
  EXPECT_EQ(a.mode->value, 3);
  EXPECT_EQ(a.sign, -1.0f);  // not stored
  EXPECT_EQ(test::WrittenBytes([&](TQ_IOF_Archive& ar) { a.Save(ar); }), f.Str());
}

}  // namespace
}  // namespace zor
