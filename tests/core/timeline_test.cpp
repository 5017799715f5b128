/*
 * Drives timelines through scripted times and checks state, value and clock, then loads and saves
 * their records. Step takes an absolute time and a clock adds the difference from the step before,
 * so results depend on the order of calls. A ZOR_SmartTiming keeps timelines by kind and its value
 * selects the current one. A dependent timeline finds its master through the current
 * TimingDirectory, a role MapDirectory takes here. Legacy records are read into TQ_TimeLineControl
 * and then converted into a ZOR_SmartTiming.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "core/io/class_names.h"
#include "core/random.h"
#include "core/timing/depended_timeline.h"
#include "core/timing/legacy_time_line_control.h"
#include "core/timing/manual_timeline.h"
#include "core/timing/random_timeline.h"
#include "core/timing/smart_timing.h"
#include "core/timing/timing_directory.h"
#include "tests/support/bounded_run.h"
#include "tests/support/counting_listener.h"
#include "tests/support/object_fixture.h"

namespace zor {
namespace {

using test::ByteFixture;

struct Expect {
  float t;
  int32_t state;
  float value;
};

// Steps one timeline through the script without resetting it, so a row is reached from the clock
// position the earlier rows left behind.
void RunScript(ZOR_Timing& timeline, std::initializer_list<Expect> script) {
  for (const Expect& e : script) {
    timeline.Step(e.t);
    EXPECT_EQ(timeline.GetState(), e.state) << "t = " << e.t;
    EXPECT_NEAR(timeline.GetValue(), e.value, 1e-5) << "t = " << e.t;
  }
}

// A GUID map for tests.
class MapDirectory : public TimingDirectory {
 public:
  // Becomes the current directory for its lifetime. The map does not own its timings. The tests
  // declare the directory first, so it is destroyed after the timelines that look things up in it.
  MapDirectory() { SetCurrentTimingDirectory(this); }
  ~MapDirectory() override { SetCurrentTimingDirectory(nullptr); }
  ZOR_SmartTiming* FindTiming(const Guid& id) override {
    const auto it = map.find(id);
    return it == map.end() ? nullptr : it->second;
  }
  std::map<Guid, ZOR_SmartTiming*> map;
};

Guid Id(uint32_t n) { return Guid{n, 0, 0, {}}; }

TEST(Timeline, RegistryHoldsTheFourKinds) {
  for (const char16_t* name : {u"ZOR_ContinuesTimeLine", u"ZOR_RandomTimeLine", u"ZOR_ManualTimeLine", u"ZOR_DependedTimeLine"}) {
    EXPECT_TRUE(ZOR_Timing::CreateByClassName(name)) << ToUtf8(name);
    EXPECT_TRUE(IsStoredClassName(ClassFamily::kTimeline, name));
  }
  // The base name occurs in the records as their last level, but no object can be created from it.
  EXPECT_FALSE(ZOR_Timing::CreateByClassName(u"ZOR_Timing"));
}

TEST(Timeline, ContinuousStaysVisibleAndOnlyMovesItsClock) {
  ZOR_ContinuesTimeLine timeline;
  RunScript(timeline, {{0.0f, kStateVisible, 1}, {0.1f, kStateVisible, 1}, {50.0f, kStateVisible, 1}});
  // The steps add 0, 0.1 and 0.2, which makes 0.3.
  EXPECT_FLOAT_EQ(timeline.clock.totalTime, 0.3f);  // the jump to 50 s moves at most 0.2 s
}

TEST(Timeline, RandomScriptedRunOnItsClock) {
  ZOR_RandomTimeLine timeline;  // 1 s ranges, 0.5 s fades, clock starting from 0
  EXPECT_EQ(timeline.GetState(), kStateHidden);
  EXPECT_EQ(timeline.GetValue(), 1.0f);
  // The fade-in value is the time into the fade over 0.5 s, so 0.1 s reads 0.2. Going back to 0.4
  // adds nothing, but the next step to 0.6 adds 0.2 again, so the clock runs 0.2 ahead of t from
  // there. At t = 1.4 the total is 1.6, which is 0.1 s into the fade-out: 1 - 0.1 / 0.5 = 0.8.
  RunScript(timeline, {{0.0f, kStateHidden, 1.0f},
                       {0.1f, kStateAppearing, 0.2f},
                       {0.3f, kStateAppearing, 0.6f},
                       {0.5f, kStateAppearing, 1.0f},
                       {0.6f, kStateVisible, 1.0f},
                       {0.4f, kStateVisible, 1.0f},  // time going back moves nothing
                       {0.6f, kStateVisible, 1.0f},
                       {0.8f, kStateVisible, 1.0f},
                       {1.0f, kStateVisible, 1.0f},
                       {1.2f, kStateVisible, 1.0f},
                       {1.3f, kStateVisible, 1.0f},  // total 1.5: the visible phase ends here
                       {1.4f, kStateDisappearing, 0.8f}});
  // The 1 s visible phase and the two 0.5 s fades add up to 2 s.
  EXPECT_FLOAT_EQ(timeline.GetCycleLength(), 2.0f);
  timeline.Reset();
  EXPECT_EQ(timeline.GetState(), kStateHidden);
  EXPECT_FLOAT_EQ(timeline.GetValue(), 0.8f);  // the value is kept
}

TEST(Timeline, RandomDrawsDurationsFromTheProgramGenerator) {
  SRand(1);
  ZOR_RandomTimeLine timeline;
  timeline.params.second.max.value = 300;  // visible 1..3 s from here on
  timeline.params.first.max.value = 200;   // hidden 1..2 s
  timeline.Reset();                        // draws 41
  // The range 100 to 300 has 201 values, so a draw of 41 gives 141 hundredths, or 1.41 s.
  EXPECT_FLOAT_EQ(timeline.Phases().VisibleDuration(), (100 + 41 % 201) * 0.01f);
  // 18467 is the second number after SRand(1). The reset has therefore drawn for the visible phase
  // alone, although the hidden range was widened too.
  EXPECT_EQ(Rand(), 18467);  // one draw so far: the constructor's range had max == min
}

TEST(Timeline, ManualScriptedRunLoopsItsCycle) {
  ZOR_ManualTimeLine timeline;
  // A key holds start, end, end of the fade-in and start of the fade-out. This one is hidden
  // before 0.2, fades in until 0.4, is visible until 0.6 and fades out until 0.8, so 0.3 and 0.7
  // both read half.
  timeline.keys.Insert({0.2f, 0.8f, 0.4f, 0.6f});
  timeline.SetCycleLength(100);  // 1 s
  EXPECT_FLOAT_EQ(timeline.cycleLength.result, 1.0f);
  RunScript(timeline, {{0.1f, kStateHidden, 0},
                       {0.3f, kStateAppearing, 0.5f},
                       {0.5f, kStateVisible, 1},
                       {0.7f, kStateDisappearing, 0.5f},
                       {0.9f, kStateHidden, 0},
                       {1.1f, kStateHidden, 0},  // position 0.1 again
                       {1.3f, kStateAppearing, 0.5f}});
  EXPECT_NEAR(timeline.position, 0.3f, 1e-5);
  // This is the span of the key, 0.8 - 0.2, and not the 1 s after which the position wraps.
  EXPECT_FLOAT_EQ(timeline.GetCycleLength(), 0.6f);
  timeline.Step(1.5f);
  // Position 0.5 lies halfway through the visible phase from 0.4 to 0.6.
  EXPECT_NEAR(timeline.GetPhaseProgress(), 0.5f, 1e-5);
}

TEST(Timeline, ManualWithoutKeysOrCycleStaysHiddenAndFinite) {
  ZOR_ManualTimeLine empty;
  RunScript(empty, {{0.1f, kStateHidden, 0}, {5.0f, kStateHidden, 0}});
  ZOR_ManualTimeLine noCycle;
  // The fades have no length and the key covers 0 to 1, so position 0 is visible at full value.
  noCycle.keys.Insert({0.0f, 1.0f, 0.0f, 1.0f});
  noCycle.SetCycleLength(0);
  RunScript(noCycle, {{0.1f, kStateVisible, 1}, {0.3f, kStateVisible, 1}});
  // With a cycle of zero there is nothing to wrap by, and the position stays at 0 rather than
  // becoming NaN.
  EXPECT_EQ(noCycle.position, 0.0f);
}

TEST(Timeline, DependentMirrorsWhateverKindItsMasterUses) {
  MapDirectory directory;
  ZOR_SmartTiming master;
  directory.map[Id(7)] = &master;
  ZOR_DependedTimeLine follower;
  EXPECT_EQ(follower.GetState(), kStateHidden);  // no master yet
  follower.masterId.SetValue(Id(7));             // a change resolves it
  EXPECT_EQ(follower.Master(), &master);
  EXPECT_EQ(follower.GetState(), kStateVisible);
  master.SetValue(ZOR_SmartTiming::kManual);  // the master switches kind
  // The manual timeline just selected has no keys, so it is hidden with value 0, and the follower
  // shows the same.
  EXPECT_EQ(follower.GetState(), kStateHidden);
  EXPECT_EQ(follower.GetValue(), 0.0f);
  directory.map.clear();  // the master's render object went away
  // Master() must follow the directory: once the entry is gone it gives null, not the pointer
  // found earlier.
  EXPECT_EQ(follower.Master(), nullptr);
  EXPECT_EQ(follower.GetState(), kStateHidden);
}

TEST(Timeline, DependentTriggeredByMasterComingOutOfHiding) {
  MapDirectory directory;
  ZOR_SmartTiming master;
  master.SetValue(ZOR_SmartTiming::kManual);
  // The cast relies on the line before, which made the manual timeline current.
  auto* keyed = static_cast<ZOR_ManualTimeLine*>(master.Current());
  keyed->keys.Insert({0.2f, 0.4f, 0.2f, 0.4f});
  directory.map[Id(1)] = &master;
  ZOR_DependedTimeLine follower;
  follower.mode.value = ZOR_DependedTimeLine::kTriggered;
  // Writing the field directly notifies nobody, so the master has to be resolved by the explicit
  // call below. SetValue would have done it by itself.
  follower.masterId.value = Id(1);
  follower.ResolveDependencies();
  // The master steps first, so the follower sees the master's state for the same time t. In the
  // other order the trigger would start one frame late.
  const auto frame = [&](float t) {
    master.Current()->Step(t);
    follower.Step(t);
  };
  frame(0.1f);
  frame(0.3f);  // master visible: fade-in 0.3 .. 0.8, hold to 1.8, fade-out to 2.3
  EXPECT_FLOAT_EQ(follower.Trigger().Start(), 0.3f);
  EXPECT_FLOAT_EQ(follower.Trigger().End(), 2.3f);
  frame(0.55f);
  EXPECT_EQ(follower.GetState(), kStateAppearing);
  // 0.25 s of the 0.5 s fade-in have passed since the start at 0.3.
  EXPECT_NEAR(follower.GetValue(), 0.5f, 1e-5);
  // A jump of 1.5 s. The trigger works from the given time, not from a clock limited to 0.2 s per
  // step, so 2.05 falls in the fade-out from 1.8 to 2.3.
  frame(2.05f);
  EXPECT_EQ(follower.GetState(), kStateDisappearing);
}

TEST(Timeline, MirrorLoopsReadHiddenPromptly) {
  MapDirectory directory;
  ZOR_SmartTiming a, b;
  auto mirror = [](ZOR_SmartTiming& s, uint32_t masterId) {
    s.SetValue(ZOR_SmartTiming::kDependent);
    auto* d = static_cast<ZOR_DependedTimeLine*>(s.Current());
    d->masterId.SetValue(Id(masterId));
    return d;
  };
  directory.map[Id(1)] = &a;
  directory.map[Id(2)] = &b;
  // While a is linked, b still runs the timeline it was made with; the next call closes the loop.
  ZOR_DependedTimeLine* da = mirror(a, 2);
  mirror(b, 1);
  // A lookup that chased the masters around the loop would not return, so the calls run under a
  // time limit.
  test::FinishesWithin(std::chrono::seconds(5), "a loop of mirrored timelines", [&] {
    EXPECT_EQ(da->GetState(), kStateHidden);
    EXPECT_EQ(da->GetValue(), 0.0f);
    da->Step(1.0f);
  });
  ZOR_SmartTiming self;
  directory.map[Id(3)] = &self;
  ZOR_DependedTimeLine* own = mirror(self, 3);
  // A timeline that names its own selector as master gets none.
  EXPECT_EQ(own->Master(), nullptr);
}

// The defaults become hundredths through a single-precision product, then
// truncated: 0.29 s is 29 hundredths (a double product would give 28).
TEST(SmartTiming, FirstRandomTimelineTakesTheDefaultsInHundredths) {
  struct Row {
    float fadeIn, show, fadeOut;
    uint32_t in, visible, out;
  };
  const Row rows[] = {
      {0.29f, 1.13f, 0.57f, 29, 113, 57},
      {-1.0f, 1e30f, NAN, 0, 0xFFFFFFFFu, 0},  // out of range: pinned
  };
  for (const Row& r : rows) {
    ZOR_SmartTiming timing;
    // The defaults are set before the switch, because the random timeline takes them over when its
    // kind is first selected.
    timing.fadeInDefault = r.fadeIn;
    timing.showDefault = r.show;
    timing.fadeOutDefault = r.fadeOut;
    timing.SetValue(ZOR_SmartTiming::kRandom);
    auto* random = dynamic_cast<ZOR_RandomTimeLine*>(timing.Current());
    ASSERT_TRUE(random);
    EXPECT_EQ(random->params.fadeIn.value, r.in) << r.fadeIn;
    EXPECT_EQ(random->params.fadeOut.value, r.out) << r.fadeOut;
    // The show default goes into both ends of the visible range, so the duration is fixed until
    // someone widens it.
    EXPECT_EQ(random->params.second.max.value, r.visible) << r.show;
    EXPECT_EQ(random->params.second.min.value, r.visible) << r.show;
  }
}

TEST(SmartTiming, SwitchingKindsKeepsEachKindsTimeline) {
  ZOR_SmartTiming timing;
  ASSERT_TRUE(timing.Current());
  EXPECT_EQ(timing.Current()->GetState(), kStateVisible);
  timing.SetValue(ZOR_SmartTiming::kRandom);
  auto* random = dynamic_cast<ZOR_RandomTimeLine*>(timing.Current());
  ASSERT_TRUE(random);
  EXPECT_EQ(random->params.fadeIn.value, 50u);
  EXPECT_EQ(random->params.fadeOut.value, 50u);
  EXPECT_EQ(random->params.second.min.value, 100u);
  EXPECT_EQ(random->params.second.max.value, 100u);
  // Moves the random timeline into its fade-in. Finding that state again after the switches shows
  // that the object was kept and not reset.
  random->Step(0.1f);
  timing.SetValue(ZOR_SmartTiming::kContinuous);
  timing.SetValue(ZOR_SmartTiming::kRandom);
  EXPECT_EQ(timing.Current(), random);
  EXPECT_EQ(random->GetState(), kStateAppearing);
  // Setting an unknown kind falls back to continuous, whereas loading one keeps the number as
  // stored.
  timing.SetValue(9);  // no such kind
  EXPECT_EQ(timing.value, ZOR_SmartTiming::kContinuous);
  EXPECT_TRUE(timing.Current()->GetState() == kStateVisible);

  ZOR_SmartTiming copy(timing);
  // The copy points to the same timeline objects as its source, so a step through one is seen
  // through the other.
  EXPECT_EQ(copy.Current(), timing.Current());
  EXPECT_EQ(copy.KindHolder(1).Get(), random);
}

// The example record: class name, version, six u32 values, then the base level.
ByteFixture RandomRecord() {
  ByteFixture f;
  // The values are the hidden range, the visible range, fade-in and fade-out, all in hundredths of
  // a second.
  f.Level(u"ZOR_RandomTimeLine", 1).U32(150).U32(250).U32(300).U32(400).U32(25).U32(75).Level(u"ZOR_Timing", 1);
  return f;
}

TEST(TimelineRecords, RandomExampleIsNinetySixBytes) {
  const ByteFixture f = RandomRecord();
  // The six values take 24 bytes and the two levels the other 72.
  ASSERT_EQ(f.Size(), 96u);
  RegisterTimelineClasses();
  auto timeline = test::LoadWhole<ZOR_Timing>(f.Str());
  auto* random = dynamic_cast<ZOR_RandomTimeLine*>(timeline.get());
  ASSERT_TRUE(random);
  const RandomTimeLineParams& p = random->params;
  EXPECT_EQ(p.first.min.value, 150u);
  EXPECT_EQ(p.first.max.value, 250u);
  EXPECT_EQ(p.second.min.value, 300u);
  EXPECT_EQ(p.second.max.value, 400u);
  EXPECT_FLOAT_EQ(p.fadeIn.result, 0.25f);  // notified: seconds follow
  EXPECT_FLOAT_EQ(p.fadeOut.result, 0.75f);
  EXPECT_EQ(test::Saved(*random), f.Str());
}

TEST(TimelineRecords, EveryKindAndVersion) {
  RegisterTimelineClasses();
  ByteFixture continuous;
  continuous.Level(u"ZOR_ContinuesTimeLine", 1).Level(u"ZOR_Timing", 1);
  // A continuous timeline stores no values of its own, so its record is just the two levels.
  EXPECT_EQ(test::Saved(*test::LoadWhole<ZOR_Timing>(continuous.Str())), continuous.Str());

  ByteFixture manual;
  // A cycle of 500 hundredths, then the number of keys that follow.
  manual.Level(u"ZOR_ManualTimeLine", 1).U32(500).U32(3);
  manual.F32(1).F32(2).F32(1.5f).F32(1.5f);
  manual.F32(1.5f).F32(3).F32(2).F32(2.5f);  // overlaps the first: dropped
  manual.F32(4).F32(5).F32(4).F32(5);
  manual.Level(u"ZOR_Timing", 1);
  auto m = test::LoadWhole<ZOR_Timing>(manual.Str());
  auto* keyed = dynamic_cast<ZOR_ManualTimeLine*>(m.get());
  ASSERT_TRUE(keyed);
  EXPECT_FLOAT_EQ(keyed->cycleLength.result, 5.0f);
  ASSERT_EQ(keyed->keys.Size(), 2u);
  EXPECT_EQ(keyed->keys.Keys()[1], (TimeKey{4, 5, 4, 5}));

  const Guid master{0x12345678, 0x9ABC, 0xDEF0, {1, 2, 3, 4, 5, 6, 7, 8}};
  ByteFixture dependent2;
  // Version 2 stores the mode and six durations after the master's GUID; version 1 goes straight
  // from the GUID to the base level.
  dependent2.Level(u"ZOR_DependedTimeLine", 2).Wide(GuidToText(master)).I32(1);
  dependent2.U32(10).U32(20).U32(30).U32(40).U32(50).U32(60).Level(u"ZOR_Timing", 1);
  auto d2 = test::LoadWhole<ZOR_Timing>(dependent2.Str());
  auto* dep = dynamic_cast<ZOR_DependedTimeLine*>(d2.get());
  ASSERT_TRUE(dep);
  EXPECT_EQ(dep->masterId.value, master);
  EXPECT_EQ(dep->mode.value, 1);
  EXPECT_EQ(dep->params.second.max.value, 40u);
  EXPECT_FLOAT_EQ(dep->params.fadeOut.result, 0.6f);
  EXPECT_EQ(dep->Master(), nullptr);  // reading resolves nothing
  EXPECT_EQ(test::Saved(*dep), dependent2.Str());

  ByteFixture dependent1;
  dependent1.Level(u"ZOR_DependedTimeLine", 1).Wide(GuidToText(master)).Level(u"ZOR_Timing", 1);
  auto d1 = test::LoadWhole<ZOR_Timing>(dependent1.Str());
  dep = dynamic_cast<ZOR_DependedTimeLine*>(d1.get());
  ASSERT_TRUE(dep);
  // What a version-1 record does not store keeps its default: mode 0, no hidden time and 1 s
  // visible.
  EXPECT_EQ(dep->mode.value, 0);
  EXPECT_EQ(dep->params.first.max.value, 0u);
  EXPECT_EQ(dep->params.second.min.value, 100u);
}

TEST(TimelineRecords, SelectorLoadsTimelineAsCurrentAndResetsIt) {
  ByteFixture f;
  // Kind, time mode and flags come first, then the complete record of the timeline, which names
  // its own class.
  f.I32(1).I32(2).U32(0x21);
  f.Str();
  ByteFixture record = RandomRecord();
  f.Bytes(record.Str());
  ZOR_SmartTiming timing;
  ZOR_Timing* continuous = timing.Current();
  test::MemoryArchive in(f.Str());
  // The version is passed in because these bytes start after the selector's own level, which a
  // save does write.
  timing.Load(in.archive, 1);
  EXPECT_EQ(in.BytesLeft(), 0u);
  EXPECT_EQ(timing.value, 1);
  EXPECT_EQ(timing.timeMode.value, 2);
  EXPECT_EQ(timing.flags, 0x21u);
  auto* random = dynamic_cast<ZOR_RandomTimeLine*>(timing.Current());
  ASSERT_TRUE(random);
  EXPECT_EQ(timing.KindHolder(1).Get(), random);
  EXPECT_EQ(random->clock.lastTime, 0.0f);  // reset
  timing.SetValue(0);
  // Loading replaced the timeline of kind 1 alone; kind 0 still has the one made by the
  // constructor.
  EXPECT_EQ(timing.Current(), continuous);

  ByteFixture saved;
  // A save writes the current timeline and no other, so the random one loaded above does not
  // appear here.
  saved.Level(u"ZOR_SmartTiming", 1).I32(0).I32(2).U32(0x21).Level(u"ZOR_ContinuesTimeLine", 1).Level(u"ZOR_Timing", 1);
  EXPECT_EQ(test::Saved(timing), saved.Str());
}

// A kind outside 0..3 is kept as stored (a re-save writes it back); the
// timeline read with it is current, but kept for no kind.
TEST(TimelineRecords, SelectorKindOutOfRangeIsKeptWithTheTimelineReadWithIt) {
  for (const int32_t kind : {-5, 4, 7}) {
    SCOPED_TRACE(kind);
    ByteFixture f;
    f.I32(kind).I32(0).U32(0).Bytes(RandomRecord().Str());
    ZOR_SmartTiming timing;
    ZOR_Timing* const made = timing.Current();
    test::MemoryArchive in(f.Str());
    timing.Load(in.archive, 1);
    EXPECT_EQ(in.BytesLeft(), 0u);
    EXPECT_EQ(timing.value, kind);
    auto* random = dynamic_cast<ZOR_RandomTimeLine*>(timing.Current());
    ASSERT_TRUE(random);
    EXPECT_EQ(random->clock.lastTime, 0.0f);  // reset
    // The timeline made by the constructor stays under kind 0, and the loaded one is not filed
    // under kind 1 although it is a random timeline.
    EXPECT_EQ(timing.KindHolder(0).Get(), made);
    EXPECT_FALSE(timing.KindHolder(1));
    const std::string saved = test::Saved(timing);
    ByteFixture head;
    head.Level(u"ZOR_SmartTiming", 1).I32(kind).I32(0).U32(0).Level(u"ZOR_RandomTimeLine", 1);
    // The comparison stops after the class level: it covers the stored kind and the class of the
    // timeline, not its durations.
    EXPECT_EQ(saved.substr(0, head.Size()), head.Str());
  }
}

// Builds the part of a legacy record after its level: kind, time mode, six durations in hundredths
// and one key. The cycle length follows from version 2 on.
ByteFixture LegacyBody(int32_t kind, bool withCycle) {
  ByteFixture f;
  f.I32(kind).I32(2).U32(100).U32(100).U32(100).U32(100).U32(50).U32(50);
  f.U32(1).F32(1).F32(2).F32(1.25f).F32(1.75f);
  if (withCycle) f.U32(400);
  return f;
}

TEST(LegacyTimeLineControl, ConvertsEachKind) {
  struct Case {
    int32_t kind;
    uint32_t version;
    int32_t selectorKind;
  };
  // The kind is taken over as stored and nobody is told; a kind without a
  // timeline of its own here leaves the object on the one it was made with.
  for (const Case& c : {Case{0, 2, 0}, Case{1, 2, 1}, Case{2, 1, 2}, Case{2, 2, 2}, Case{3, 2, 0}, Case{-1, 2, 0},
                        Case{7, 2, 0}}) {
    TQ_TimeLineControl record;
    test::MemoryArchive in(LegacyBody(c.kind, c.version >= 2).Str());
    record.ReadBody(in.archive, c.version);
    EXPECT_EQ(in.BytesLeft(), 0u);
    ZOR_SmartTiming timing;
    ZOR_Timing* const made = timing.Current();
    test::CountingListener listener;
    timing.AddListener(&listener);
    record.ConvertInto(timing);
    timing.RemoveListener(&listener);
    EXPECT_EQ(listener.calls, 0) << c.kind;
    // The value and the current timeline are checked apart, since for kind 3 the value reads 3
    // while the continuous timeline stays current.
    EXPECT_EQ(timing.value, c.kind) << c.kind;
    EXPECT_EQ(timing.Current(), timing.KindHolder(c.selectorKind).Get()) << c.kind;
    if (c.selectorKind == 0 && c.kind != 0) {
      EXPECT_EQ(timing.Current(), made) << c.kind;
    }
    EXPECT_EQ(timing.timeMode.value, 2);
    if (c.kind == 3) {  // a re-save writes the kind back, with the timeline the object has
      ByteFixture saved;
      saved.Level(u"ZOR_SmartTiming", 1).I32(3).I32(2).U32(0).Level(u"ZOR_ContinuesTimeLine", 1).Level(u"ZOR_Timing", 1);
      EXPECT_EQ(test::Saved(timing), saved.Str());
    }
    if (c.kind == 1) {
      auto* random = dynamic_cast<ZOR_RandomTimeLine*>(timing.Current());
      ASSERT_TRUE(random);
      EXPECT_FLOAT_EQ(random->params.fadeIn.result, 0.5f);
      EXPECT_EQ(random->params.second.max.value, 100u);
    }
    if (c.kind == 2) {
      auto* manual = dynamic_cast<ZOR_ManualTimeLine*>(timing.Current());
      ASSERT_TRUE(manual);
      // 400 hundredths are 4 s. A version-1 body has no cycle length and ends up with 10 s.
      EXPECT_FLOAT_EQ(manual->cycleLength.result, c.version >= 2 ? 4.0f : 10.0f);
      EXPECT_EQ(manual->keys.Size(), 1u);
    }
  }
  TQ_TimeLineControl record;
  ByteFixture saved;
  // Reading the body consumes no level, but saving puts one in front with version 2, so the
  // expected bytes are longer than the input.
  saved.Level(u"TQ_TimeLineControl", 2).Bytes(LegacyBody(0, true).Str());
  test::MemoryArchive in(LegacyBody(0, true).Str());
  record.ReadBody(in.archive, 2);
  EXPECT_EQ(test::Saved(record), saved.Str());
}

}  // namespace
}  // namespace zor
