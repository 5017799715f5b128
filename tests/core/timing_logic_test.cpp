// The state machines under the timelines and chrono controls, driven directly.
#include <gtest/gtest.h>

#include <cmath>

#include "core/random.h"
#include "core/timing/chrono_windows.h"
#include "core/timing/duration_range.h"
#include "core/timing/key_phase.h"
#include "core/timing/random_phases.h"
#include "core/timing/trigger_schedule.h"
#include "tests/support/bounded_run.h"

namespace zor {
namespace {

// One script row: the total time given to Step, then the state and value expected right after it.
// Rows build on the ones before.
struct StepExpect {
  float t;
  int32_t state;
  float value;
};

TEST(DurationRange, DrawsFromTheProgramGenerator) {
  // Seed 1 makes the generator give 41, 18467, 6334, 26500 in turn, and later tests count on that
  // order. A draw is min + Rand() % (max - min + 1), here 100 + 41 % 101 = 141.
  SRand(1);
  EXPECT_EQ(DrawHundredths(100, 200), 100u + 41u % 101u);
  // In 32 bits, max - min + 1 wraps to 0 for this range, so the span can't serve as a divisor and
  // the draw comes back as it is.
  EXPECT_EQ(DrawHundredths(0, 0xFFFFFFFFu), 18467u);  // full range: no division by zero
  const uint32_t before = RandState();
  EXPECT_EQ(DrawHundredths(70, 70), 70u);
  EXPECT_EQ(DrawHundredths(90, 10), 90u);
  EXPECT_EQ(RandState(), before);  // no draw when max <= min
  EXPECT_FLOAT_EQ(DrawSeconds(150, 150), 1.5f);
}

// The phases are fade-in to 0.5, visible to 1.5, fade-out to 2.0, hidden to 3.0, then fade-in
// again. A phase still holds at its exact end, so 1.5 is visible and 3.0 hidden. Fade values are
// shares of the 0.5 s fade: 0.1 / 0.5 = 0.2 going in, (2.0 - 1.6) / 0.5 = 0.8 going out.
TEST(RandomPhases, ScriptedCycle) {
  const RandomPhaseLengths lengths;  // 1 s hidden, 1 s visible, 0.5 s fades
  RandomPhases phases(lengths);
  const StepExpect script[] = {
      {0.0f, kStateHidden, 1.0f},  // fresh: hidden with value 1 until time moves
      {0.1f, kStateAppearing, 0.2f},  {0.3f, kStateAppearing, 0.6f},     {0.6f, kStateVisible, 1.0f},
      {1.5f, kStateVisible, 1.0f},    {1.6f, kStateDisappearing, 0.8f},  {2.1f, kStateHidden, 0.0f},
      {3.0f, kStateHidden, 0.0f},     {3.05f, kStateAppearing, 0.1f},
  };
  for (const StepExpect& e : script) {
    phases.Step(e.t, lengths);
    EXPECT_EQ(phases.State(), e.state) << "t = " << e.t;
    EXPECT_NEAR(phases.Value(), e.value, 1e-5) << "t = " << e.t;
  }
  EXPECT_FLOAT_EQ(phases.CycleLength(lengths), 2.0f);
}

// A step ends on entering a fade, however far the time has passed that fade's end. The fade-out
// ends at 2.0, so at 5.0 its value is (2 - 5) / 0.5 = -6, well outside 0 to 1.
TEST(RandomPhases, LongFrameMakesOneChainAndValueIsNotClamped) {
  const RandomPhaseLengths lengths;
  RandomPhases phases(lengths);
  phases.Step(0.1f, lengths);
  phases.Step(5.0f, lengths);  // appearing -> visible -> disappearing in one step
  EXPECT_EQ(phases.State(), kStateDisappearing);
  EXPECT_FLOAT_EQ(phases.Value(), (2.0f - 5.0f) * 2.0f);
  phases.Step(5.0f, lengths);  // disappearing -> hidden -> appearing
  EXPECT_EQ(phases.State(), kStateAppearing);
}

// With no fade length to divide by, the fade-in reads 1 and the fade-out 0. Each still takes one
// Step: the visible phase ends at 1.0, yet 1.2 reports disappearing and hidden waits for the next
// call.
TEST(RandomPhases, ZeroFadesPassThroughFadeStatesForOneStep) {
  RandomPhaseLengths lengths;
  lengths.fadeIn = lengths.fadeOut = 0.0f;
  RandomPhases phases(lengths);
  const StepExpect script[] = {{0.1f, kStateAppearing, 1.0f}, {0.2f, kStateVisible, 1.0f},
                           {1.2f, kStateDisappearing, 0.0f}, {1.3f, kStateHidden, 0.0f}};
  for (const StepExpect& e : script) {
    phases.Step(e.t, lengths);
    EXPECT_EQ(phases.State(), e.state) << "t = " << e.t;
    EXPECT_FLOAT_EQ(phases.Value(), e.value) << "t = " << e.t;
  }
}

// Leaving the fade-out draws the hidden duration, then the next visible one,
// in that order and in the same step.
TEST(RandomPhases, HiddenThenVisibleDrawsInOneStep) {
  RandomPhaseLengths lengths;
  lengths.hiddenMax = 300;
  lengths.visibleMax = 500;
  SRand(1);
  RandomPhases phases(lengths);  // draws 41: visible 100 + 41 % 401 = 141
  EXPECT_FLOAT_EQ(phases.VisibleDuration(), 1.41f);
  // The fade-in ends at 0.5, the visible phase at 0.5 + 1.41 = 1.91 and the fade-out at 2.41; none
  // of these steps draws.
  for (float total : {0.1f, 0.6f, 2.0f}) phases.Step(total, lengths);
  ASSERT_EQ(phases.State(), kStateDisappearing);
  EXPECT_FLOAT_EQ(phases.PhaseEnd(), 2.41f);
  phases.Step(2.5f, lengths);  // draws 18467 (hidden 100 + 176), then 6334 (visible 100 + 319)
  EXPECT_EQ(phases.State(), kStateHidden);
  // The hidden phase runs from the planned end of the fade-out, 2.41, and not from the step's 2.5,
  // so late frames don't add up to drift.
  EXPECT_FLOAT_EQ(phases.PhaseEnd(), 2.41f + 2.76f);
  EXPECT_FLOAT_EQ(phases.VisibleDuration(), 4.19f);
  // This is the fourth number for seed 1, which proves that exactly three were drawn before it.
  EXPECT_EQ(Rand(), 26500);
}

TEST(RandomPhases, ResetRestartsCycleAndDrawsVisibleDuration) {
  RandomPhaseLengths lengths;
  lengths.visibleMin = 100;
  lengths.visibleMax = 300;
  SRand(1);
  RandomPhases phases(lengths);
  EXPECT_FLOAT_EQ(phases.VisibleDuration(), (100 + 41 % 201) * 0.01f);
  // This step draws nothing, so Reset takes the second number, 18467, and gets 100 + 176 = 276
  // hundredths.
  phases.Step(0.7f, lengths);
  phases.Reset(lengths);
  EXPECT_EQ(phases.State(), kStateHidden);
  EXPECT_EQ(phases.PhaseEnd(), 0.0f);
  EXPECT_FLOAT_EQ(phases.VisibleDuration(), (100 + 18467 % 201) * 0.01f);
}

// A key lists start, end, fadeInEnd, fadeOutStart. All rows go into one set, so a verdict depends
// on the keys already kept: {3, 4} is refused because of {1, 3}, while {7, 7} fits the gap between
// 6 and 8. Kept keys end up sorted by start.
TEST(TimeKeySet, RefusesOverlappingTouchingAndUnusableKeys) {
  TimeKeySet keys;
  struct Row {
    TimeKey key;
    bool kept;
  };
  const Row rows[] = {
      {{5, 6, 5, 6}, true},
      {{1, 3, 1.5f, 2.5f}, true},          // inserted before
      {{2, 4, 2, 4}, false},               // overlaps
      {{3, 4, 3, 4}, false},               // touches the end of the first
      {{8, 9, 9.5f, 9}, true},             // fade-in ends after fade-out starts: still finite
      {{NAN, 12, 11, 12}, false},          // times that are not numbers
      {{11, 12, 11, NAN}, false},
      {{11, 12, INFINITY, 12}, false},
      {{-INFINITY, INFINITY, 0, 0}, false},
      {{-3e38f, 3e38f, 0, 0}, false},      // finite times, but a length beyond any float
      {{7, 7, 7, 7}, true},                // a window of no length
  };
  for (const Row& r : rows)
    EXPECT_EQ(keys.Insert(r.key), r.kept) << r.key.start << " " << r.key.end << " " << r.key.fadeInEnd;
  ASSERT_EQ(keys.Size(), 4u);
  EXPECT_EQ(keys.Keys()[0].start, 1.0f);
  EXPECT_EQ(keys.Keys()[1].start, 5.0f);
  EXPECT_EQ(keys.Keys()[2].start, 7.0f);
  EXPECT_EQ(keys.Keys()[3].start, 8.0f);
}

// Fade points out of order follow the same formulas: the fade-in runs to its
// end, then the fade-out from its start.
TEST(KeyPhase, FadePointsOutOfOrder) {
  // At 5 the fade-out start, 4, has passed, but the fade-in to 6 wins: 5 / 6. At 7 the fade-out
  // counts from 4: (10 - 7) / (10 - 4) = 0.5.
  TimeKeySet keys;
  ASSERT_TRUE(keys.Insert({0, 10, 6, 4}));
  struct Row {
    float p;
    int32_t state;
    float value;
  };
  const Row rows[] = {{3, kStateAppearing, 0.5f},
                      {5, kStateAppearing, 5.0f / 6.0f},
                      {7, kStateDisappearing, 0.5f},
                      {10, kStateDisappearing, 0},
                      {11, kStateHidden, 0}};
  for (const Row& r : rows) {
    const KeyPhase phase = FindKeyPhase(keys, r.p);
    EXPECT_EQ(phase.visibility.state, r.state) << "p = " << r.p;
    EXPECT_FLOAT_EQ(phase.visibility.value, r.value) << "p = " << r.p;
  }
  EXPECT_FLOAT_EQ(FindKeyPhase(keys, 5).keyLength, 10);
  EXPECT_EQ(KeyVisibleProgress(FindKeyPhase(keys, 5), 5), 0.0f);
}

// keyLength belongs to the window around the position, else to the next one if it starts within 3
// s, else it is 0. The limit is inclusive: 17 is exactly 3 s before 20 and still gets 1. A
// window's end counts as inside it, as 6.0 shows.
TEST(KeyPhase, ScriptedPositions) {
  TimeKeySet keys;
  keys.Insert({1, 3, 1.5f, 2.5f});
  keys.Insert({5, 6, 5, 6});  // no fades
  keys.Insert({20, 21, 20, 21});
  struct Row {
    float p;
    int32_t state;
    float value, keyLength;
  };
  const Row rows[] = {
      {0.0f, kStateHidden, 0, 2},       // window within 3 s ahead: hidden, but its length
      {1.25f, kStateAppearing, 0.5f, 2}, {2.0f, kStateVisible, 1, 2}, {2.75f, kStateDisappearing, 0.5f, 2},
      {3.5f, kStateHidden, 0, 1},        {5.5f, kStateVisible, 1, 1},
      {6.0f, kStateDisappearing, 0, 1},  // fade-out of no length: 0, not NaN
      {7.0f, kStateHidden, 0, 0},        // next window more than 3 s ahead
      {17.0f, kStateHidden, 0, 1},       {25.0f, kStateHidden, 0, 0},
  };
  for (const Row& r : rows) {
    const KeyPhase phase = FindKeyPhase(keys, r.p);
    EXPECT_EQ(phase.visibility.state, r.state) << "p = " << r.p;
    EXPECT_FLOAT_EQ(phase.visibility.value, r.value) << "p = " << r.p;
    EXPECT_FLOAT_EQ(phase.keyLength, r.keyLength) << "p = " << r.p;
  }
  // Progress covers the fully visible part, here 1.5 to 2.5: (2.0 - 1.5) / 1.0 = 0.5.
  EXPECT_FLOAT_EQ(KeyVisibleProgress(FindKeyPhase(keys, 2.0f), 2.0f), 0.5f);
  EXPECT_EQ(KeyVisibleProgress(FindKeyPhase(keys, 1.25f), 1.25f), 0.0f);
  EXPECT_EQ(FindKeyPhase(TimeKeySet{}, 1.0f).visibility, (Visibility{kStateHidden, 0.0f}));
}

TEST(KeyPhase, CyclePositionWrapsAndZeroCycleStaysAtStart) {
  EXPECT_NEAR(AdvanceCyclePosition(9.9f, 0.2f, 10.0f), 0.1f, 1e-6);
  EXPECT_FLOAT_EQ(AdvanceCyclePosition(2.0f, 0.5f, 10.0f), 2.5f);
  EXPECT_EQ(AdvanceCyclePosition(2.0f, 0.5f, 0.0f), 0.0f);
}

// The master's change out of hidden at 1.0 plans the whole run: fade-in to 1.5, hold to 2.5,
// fade-out to 3.0. Appearing counts as coming out too, so the second run starts at 4.5 and ends at
// 4.5 + 0.5 + 1 + 0.5 = 6.5.
TEST(TriggerSchedule, PlaysOnceEachTimeMasterComesOutOfHiding) {
  const TriggerLengths lengths;  // no delay, 1 s hold, 0.5 s fades
  TriggerSchedule trigger;
  struct Row {
    float t;
    int32_t master;
    int32_t state;
    float value;
  };
  const Row rows[] = {
      {0.0f, kStateHidden, kStateHidden, 0},       {1.0f, kStateVisible, kStateHidden, 0},
      {1.25f, kStateVisible, kStateAppearing, 0.5f}, {2.0f, kStateVisible, kStateVisible, 1},
      {2.75f, kStateVisible, kStateDisappearing, 0.5f},
      {3.5f, kStateVisible, kStateHidden, 0},      // master stayed visible: no retrigger
      {4.0f, kStateHidden, kStateHidden, 0},       {4.5f, kStateAppearing, kStateHidden, 0},
      {4.75f, kStateVisible, kStateAppearing, 0.5f},
  };
  for (const Row& r : rows) {
    trigger.Step(r.t, r.master, lengths);
    EXPECT_EQ(trigger.At().state, r.state) << "t = " << r.t;
    EXPECT_FLOAT_EQ(trigger.At().value, r.value) << "t = " << r.t;
  }
  EXPECT_FLOAT_EQ(trigger.Start(), 4.5f);
  EXPECT_FLOAT_EQ(trigger.End(), 6.5f);
}

// The delay is drawn first, then the hold.
TEST(TriggerSchedule, DrawsTheDelayThenTheHold) {
  TriggerLengths lengths;
  lengths.delayMin = 100;
  lengths.delayMax = 300;
  lengths.holdMax = 500;
  TriggerSchedule trigger;
  SRand(1);
  // The master is shown hidden first, so that the next step is a change out of hiding.
  trigger.Step(0.0f, kStateHidden, lengths);
  trigger.Step(1.0f, kStateVisible, lengths);  // 41: delay 100 + 41; 18467: hold 100 + 21
  EXPECT_FLOAT_EQ(trigger.Start(), 2.41f);
  EXPECT_FLOAT_EQ(trigger.Full(), 2.91f);
  EXPECT_FLOAT_EQ(trigger.FadeOutStart(), 4.12f);
  EXPECT_FLOAT_EQ(trigger.End(), 4.62f);
  EXPECT_EQ(Rand(), 6334);
}

// Windows own their start but not their end: 1.0 is already idle, and 2.0 is active again with
// progress 0. A time of 10.5 lies in the active window from 10 to 11, so its progress is 0.5.
TEST(ChronoWindows, OneSecondOnOneSecondOff) {
  ChronoWindows windows;
  struct Row {
    float t;
    ChronoWindows::Position::Kind kind;
    float progress;
  };
  using P = ChronoWindows::Position;
  const Row rows[] = {{0.0f, P::kInActive, 0.0f},   {0.5f, P::kInActive, 0.5f}, {1.0f, P::kInIdle, 0},
                      {1.5f, P::kInIdle, 0},        {2.0f, P::kInActive, 0.0f}, {2.75f, P::kInActive, 0.75f},
                      {10.5f, P::kInActive, 0.5f},  // a jump across several windows
                      {13.2f, P::kInIdle, 0}};
  for (const Row& r : rows) {
    const P at = windows.Walk(r.t, 1.0f, 1.0f);
    EXPECT_EQ(at.kind, r.kind) << "t = " << r.t;
    EXPECT_FLOAT_EQ(at.progress, r.progress) << "t = " << r.t;
  }
}

TEST(ChronoWindows, UnusableLengths) {
  ChronoWindows windows;
  EXPECT_EQ(windows.Walk(3.0f, 0.0f, 0.0f).kind, ChronoWindows::Position::kUnshaped);
  EXPECT_EQ(windows.NextSwitch(), 3.0f);
  EXPECT_EQ(windows.Walk(3.0f, -1.0f, -5.0f).kind, ChronoWindows::Position::kUnshaped);
  EXPECT_EQ(windows.Walk(3.0f, NAN, INFINITY).kind, ChronoWindows::Position::kUnshaped);
  // Active 0: always idle once walked.
  EXPECT_EQ(windows.Walk(4.0f, 0.0f, 1.0f).kind, ChronoWindows::Position::kInIdle);
  // A negative idle length counts as none: active windows follow each other.
  ChronoWindows fresh;
  EXPECT_FLOAT_EQ(fresh.Walk(2.5f, 1.0f, -3.0f).progress, 0.5f);
}

// Stepping window by window would not finish at lengths like 1e-30 and times up to 3e38, so Walk
// has to skip ahead; the time limit catches a loop that doesn't.
TEST(ChronoWindows, HostileLengthsAndTimesReturnPromptly) {
  test::FinishesWithin(std::chrono::seconds(5), "chrono window walk", [] {
    const float lengths[][2] = {{1e-30f, 1e-30f}, {1e-9f, 1.0f}, {1.0f, 1e-9f}, {1e-3f, 1e-3f}, {3e38f, 3e38f}};
    const float times[] = {0.0f, 1.0f, 1e6f, 1e20f, 3e38f};
    for (const auto& l : lengths) {
      ChronoWindows windows;
      for (float t : times) {
        const ChronoWindows::Position at = windows.Walk(t, l[0], l[1]);
        ASSERT_FALSE(std::isnan(at.progress));
        ASSERT_GE(at.progress, 0.0f);
        ASSERT_LE(at.progress, 1.0f);
        // The next switch must lie beyond t even where floats are too coarse for t + length to
        // differ from t, as at 1e20 with 1 s windows.
        ASSERT_GT(windows.NextSwitch(), t);
      }
    }
  });
}

}  // namespace
}  // namespace zor
