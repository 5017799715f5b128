/*
 * Checks how a chrono control switches a wrapped value on and off over time. A wrapper owns its
 * control through a smart holder, the control registers with the scoped clock, and each clock step
 * evaluates the controls and refreshes the wrapper's effective value. Most tests therefore create
 * the scoped clock before any wrapper and then drive time only through Step. The rest call
 * Evaluate directly or check that a saved record survives loading and saving.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/chrono/chrono_clock.h"
#include "core/chrono/chrono_wrap.h"
#include "core/io/class_names.h"
#include "tests/support/bounded_run.h"
#include "tests/support/object_fixture.h"

namespace zor {
namespace {

using test::ByteFixture;

// A wrapped percent: the effective value is its float times the factor.
using Wrapped = ChronoWrap<UINTSclaleTo<float>>;

// The cast is unchecked, so this holds only while the wrapper's control really is a
// ZOR_Chrono_Default, as it is for a newly built wrapper here.
ZOR_Chrono_Default& Control(Wrapped& w) { return static_cast<ZOR_Chrono_Default&>(*w.control.Control()); }

// Gives a 2 s cycle: active from 0 to 1 s, idle from 1 to 2 s, then active again from 2 s.
void EnableOneOnOneOff(ZOR_Chrono_Default& c) {
  c.enabled.value = 1;
  c.activeLength.value = 1.0f;
  c.idleLength.value = 1.0f;
}

TEST(Chrono, RegisteredUnderItsStoredName) {
  RegisterChronoClasses();
  EXPECT_TRUE(CreateByName<ZOR_ChronoCtrl>(u"ZOR_Chrono_Default"));
  EXPECT_TRUE(IsStoredClassName(ClassFamily::kChronoControl, u"ZOR_Chrono_Default"));
}

TEST(Chrono, DisabledControlLeavesTheValueAlone) {
  ScopedChronoClock clock;
  Wrapped w(40, 1.0f, 0.0f);
  EXPECT_EQ(w.effective, 40.0f);  // before any step
  // Building the wrapper has already put its control on the clock. Without this check the steps
  // below could pass simply because they reach no control.
  ASSERT_EQ(clock.Get().Controls().size(), 1u);
  clock.Get().Step(0.0f);
  clock.Get().Step(0.1f);
  EXPECT_EQ(w.effective, 40.0f);
}

TEST(Chrono, FactorTableOverWindows) {
  ScopedChronoClock clock;
  Wrapped w(10, 1.0f, 0.0f);
  EnableOneOnOneOff(Control(w));
  struct Row {
    float t;  // the clock's total time after this step
    float effective;
  };
  // The clock moves at most 0.2 s per step: walk it in steps of 0.2 s.
  const Row rows[] = {{0.2f, 10}, {1.0f, 0}, {1.8f, 0}, {2.0f, 10}, {2.8f, 10}, {3.0f, 0}};
  clock.Get().Step(0.0f);
  float t = 0.0f;
  // Each row walks on from the previous one. The 1e-4 tolerance absorbs the rounding of summed 0.2
  // s steps, which could otherwise cause one step too many and cross a window boundary.
  for (const Row& r : rows) {
    while (clock.Get().Clock().totalTime < r.t - 1e-4f) clock.Get().Step(t += 0.2f);
    EXPECT_EQ(w.effective, r.effective) << "t = " << r.t;
  }
  // The walk goes on from 3 s to about 4.4 s, inside the active window from 4 to 5 s, so the
  // result is 10 x 0.5 = 5 and not an idle zero.
  Control(w).amplitude.jitter.spread.SetValue(50);  // halves the factor
  while (clock.Get().Clock().totalTime < 4.3f) clock.Get().Step(t += 0.2f);
  EXPECT_EQ(w.effective, 5.0f);
}

// The straight line falls from 1 to 0 across the active second and the base of 50 halves it: at
// 0.25 s the factor is 0.75 x 0.5 = 0.375. At 12.5 s the window began at 12 s, so the line stands
// at 0.5 and the factor is 0.25.
TEST(Chrono, GraphShapesTheActiveWindow) {
  ZOR_Chrono_Default control;
  EnableOneOnOneOff(control);
  control.amplitude.graph.InstallGraph(TQ_SafePtr<ZOR_VGraph>(std::make_unique<ZOR_VGraph_StraightLine>()));
  control.amplitude.jitter.base.SetValue(50);
  EXPECT_FLOAT_EQ(control.Evaluate(0.25f), 0.75f * 0.5f);
  EXPECT_EQ(control.Evaluate(1.5f), 0.0f);
  EXPECT_FLOAT_EQ(control.Evaluate(12.5f), 0.5f * 0.5f);  // a jump across several windows
  // The control keeps its window state between evaluations, so Reset has to bring the next switch
  // back to 0 after the jump to 12.5 s.
  control.Reset();
  EXPECT_EQ(control.Windows().NextSwitch(), 0.0f);
}

// Windows that are negative, zero, tiny or NaN must not trap the evaluation in a loop. With
// lengths of 1e-9 s, reaching 1e7 s switch by switch would take about 1e16 rounds, hence the time
// limit.
TEST(Chrono, HostileLengthsEvaluatePromptly) {
  test::FinishesWithin(std::chrono::seconds(5), "chrono control evaluation", [] {
    const float lengths[][2] = {{-1.0f, -1.0f}, {-1.0f, 1.0f}, {0.0f, 0.0f}, {1e-9f, 1e-9f}, {NAN, 1.0f}};
    for (const auto& l : lengths) {
      ZOR_Chrono_Default control;
      control.enabled.value = 1;
      control.activeLength.value = l[0];
      control.idleLength.value = l[1];
      for (float t : {0.0f, 5.0f, 1e7f, 3e38f}) ASSERT_FALSE(std::isnan(control.Evaluate(t)));
    }
  });
}

TEST(Chrono, ClockDropsControlsWithoutOwnerAndNeverGoesBack) {
  ScopedChronoClock clock;
  {
    Wrapped gone(1, 1.0f, 0.0f);
    ZOR_SmartChronoCtrl unowned;  // no wrapper: never an owner
    EXPECT_EQ(clock.Get().Controls().size(), 2u);
  }
  Wrapped kept(1, 1.0f, 0.0f);
  EXPECT_EQ(clock.Get().Controls().size(), 3u);
  // Controls leave the list during a step, not when their wrapper dies, so the count falls from 3
  // to 1 only here. This first step also just sets the time base: 5.0 adds nothing and 5.2 then
  // adds 0.2.
  clock.Get().Step(5.0f);
  EXPECT_EQ(clock.Get().Controls().size(), 1u);
  clock.Get().Step(5.2f);
  clock.Get().Step(1.0f);  // the show restarted: no step back
  EXPECT_NEAR(clock.Get().Clock().totalTime, 0.2f, 1e-6);
}

// Builds the stored form of a wrapper: its value, then the control's class name and fields, with
// the base class level last. The save check compares bytes, so the field order must match both
// Load and Save.
ByteFixture WrappedRecord(uint32_t value, int32_t enabled) {
  ByteFixture f;
  f.I32(1).U32(value).Level(u"ZOR_Chrono_Default", 1).I32(enabled).F32(0.5f).F32(1.5f);
  f.Level(u"ZOR_VGraph_Const", 1).Level(u"ZOR_VGraph", 1).U32(100).U32(0).Level(u"ZOR_ChronoCtrl", 1);
  return f;
}

TEST(Chrono, WrapperLoadReplacesItsControlAndSavesBack) {
  ScopedChronoClock clock;
  // Loading creates the control from its stored class name, so the classes must be registered
  // first.
  RegisterChronoClasses();
  ChronoWrap<MediaParamT<uint32_t>> count;
  const ZOR_ChronoCtrl* before = count.control.Control();
  const ByteFixture f = WrappedRecord(25, 1);
  test::MemoryArchive in(f.Str());
  count.Load(in.archive);
  EXPECT_EQ(in.BytesLeft(), 0u);
  EXPECT_EQ(count.value, 25u);
  EXPECT_EQ(count.effective, 25.0f);  // valid before the first step
  auto& control = static_cast<ZOR_Chrono_Default&>(*count.control.Control());
  EXPECT_NE(&control, before);
  EXPECT_EQ(control.enabled.value, 1);
  EXPECT_EQ(control.activeLength.value, 0.5f);
  EXPECT_EQ(control.idleLength.value, 1.5f);
  EXPECT_EQ(control.owner, &count);
  // The replaced control can still be read here because the clock still lists it. After the next
  // step drops it, this pointer must no longer be used.
  EXPECT_EQ(before->owner, nullptr);
  EXPECT_EQ(clock.Get().Controls().size(), 2u);
  clock.Get().Step(0.0f);
  EXPECT_EQ(clock.Get().Controls().size(), 1u);  // the old control left
  EXPECT_EQ(test::WrittenBytes([&](TQ_IOF_Archive& a) { count.Save(a); }), f.Str());
}

TEST(Chrono, AlphaWrapperUsesItsOpacity) {
  ScopedChronoClock clock;
  ChronoWrap<ZOR_SmartAlpha> alpha;
  EXPECT_EQ(alpha.effective, 1.0f);
  // A transparency of 25 percent gives an opacity of 1 - 0.25 = 0.75, which reaches the effective
  // value at the next step.
  alpha.SetValue(25);
  clock.Get().Step(0.0f);
  EXPECT_FLOAT_EQ(alpha.effective, 0.75f);
}

}  // namespace
}  // namespace zor
