#include <gtest/gtest.h>

#include "core/timing/legacy_time_line_control.h"
#include "core/timing/random_timeline.h"
#include "player/render/render_context.h"
#include "player/show/guid_map.h"
#include "tests/player/show_fakes.h"
#include "tests/support/byte_fixture.h"

namespace zor {
namespace {

using test::CountingConstructor;
using test::CountingObject;

const Guid kShared{0x11223344, 0x5566, 0x7788, {1, 2, 3, 4, 5, 6, 7, 8}};

std::unique_ptr<CountingConstructor> Read(const test::ByteFixture& f) {
  test::RegisterShowFakes();
  auto object = test::LoadWhole<TQ_ABObj_Constructor>(f.Str());
  return std::unique_ptr<CountingConstructor>(static_cast<CountingConstructor*>(object.release()));
}

TEST(SceneObjectLevels, VersionOneReadsOnlyTheName) {
  test::ByteFixture f;
  f.Level(u"CountingConstructor", 1).I32(7).Level(u"TQ_ABObj_Constructor", 1).Wide(u"cloud");
  const auto object = Read(f);
  EXPECT_EQ(object->own, 7);
  EXPECT_EQ(object->name, u"cloud");
  EXPECT_EQ(object->depth.value, 100u);
  EXPECT_EQ(object->timing.value, ZOR_SmartTiming::kContinuous);
  ASSERT_NE(object->Timeline(), nullptr);
  EXPECT_EQ(object->restartOnShow.value, 1);
}

// Versions 2 and 3 carry the timing as a legacy block; only version 3 has a
// depth before it.
TEST(SceneObjectLevels, VersionsTwoAndThreeConvertTheLegacyTimingBlock) {
  TQ_TimeLineControl legacy;
  legacy.kind.value = TQ_TimeLineControl::kRandom;
  legacy.timeMode.value = 2;
  legacy.hidden.min.value = 100;
  legacy.hidden.max.value = 300;
  legacy.visible.min.value = 400;
  legacy.visible.max.value = 900;
  for (const uint32_t version : {2u, 3u}) {
    test::ByteFixture f;
    f.Level(u"CountingConstructor", 1).I32(0).Level(u"TQ_ABObj_Constructor", version).Wide(u"rain");
    if (version == 3) f.U32(40);
    f.Bytes(test::Saved(legacy));
    const auto object = Read(f);
    EXPECT_EQ(object->name, u"rain") << version;
    EXPECT_EQ(object->depth.value, version == 3 ? 40u : 100u) << version;
    EXPECT_EQ(object->timing.value, ZOR_SmartTiming::kRandom) << version;
    EXPECT_EQ(object->timing.timeMode.value, 2) << version;
    const auto* random = dynamic_cast<const ZOR_RandomTimeLine*>(object->Timeline());
    ASSERT_NE(random, nullptr) << version;
    EXPECT_EQ(random->params.first.min.value, 100u);
    EXPECT_EQ(random->params.first.max.value, 300u);
    EXPECT_EQ(random->params.second.min.value, 400u);
    EXPECT_EQ(random->params.second.max.value, 900u);
  }
}

// The current layout by hand, field by field, so that a field read out of
// order shows; then the same object written by Save reads back equal.
TEST(SceneObjectLevels, VersionFourCarriesTheDataLevel) {
  ZOR_SmartTiming timing;
  test::ByteFixture f;
  f.Level(u"CountingConstructor", 1).I32(3).Level(u"TQ_ABObj_Constructor", 4).Wide(u"bird").U32(250);
  f.Level(u"ZOR_RenderObjData", 2).Wide(GuidToText(kShared)).Bytes(test::Saved(timing)).I32(0);
  const auto object = Read(f);
  EXPECT_EQ(object->name, u"bird");
  EXPECT_EQ(object->depth.value, 250u);
  EXPECT_EQ(object->guid, kShared);
  EXPECT_EQ(object->restartOnShow.value, 0);
  EXPECT_EQ(test::Saved(*object), f.Str());

  test::ByteFixture v1;  // a version-1 data level has no restart flag
  v1.Level(u"CountingConstructor", 1).I32(3).Level(u"TQ_ABObj_Constructor", 4).Wide(u"bird").U32(250);
  v1.Level(u"ZOR_RenderObjData", 1).Wide(GuidToText(kShared)).Bytes(test::Saved(timing));
  EXPECT_EQ(Read(v1)->restartOnShow.value, 1);
}

TEST(RenderObjects, EqualGuidsShareOneRenderObjectAndZeroGuidsNever) {
  CountingConstructor a, b, zero1, zero2;
  a.guid = b.guid = kShared;
  RenderObjList list;
  GuidSharingMap sharing;
  for (const CountingConstructor* c : {&a, &zero1, &b, &zero2}) c->GetOrCreateRenderObject(list, sharing);
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[0].Get(), list[2].Get());
  EXPECT_NE(list[1].Get(), list[3].Get());
  // The copy a zero-GUID object builds gets a fresh GUID; the stored one keeps zero.
  const Guid fresh = static_cast<TQ_ABObj&>(*list[1]).Constructor().guid;
  EXPECT_FALSE(fresh.IsNull());
  EXPECT_TRUE(zero1.guid.IsNull());
  EXPECT_EQ(GuidMap::Instance().Find(fresh), list[1].Get());
}

// Two render objects under one GUID: destroying either of them removes the
// entry, so the other is no longer found (and the map never names a freed one).
TEST(RenderObjects, DestroyingEitherOfTwoObjectsSharingAGuidRemovesTheEntry) {
  CountingConstructor c;
  c.guid = kShared;
  for (const bool olderFirst : {true, false}) {
    auto older = c.CreateRenderObject();
    auto newer = c.CreateRenderObject();
    EXPECT_EQ(GuidMap::Instance().Find(kShared), newer.get());
    EXPECT_EQ(GuidMap::Instance().FindTiming(kShared), &newer->GetTiming());
    (olderFirst ? older : newer).reset();
    EXPECT_EQ(GuidMap::Instance().Find(kShared), nullptr) << olderFirst;
    EXPECT_EQ(GuidMap::Instance().FindTiming(kShared), nullptr) << olderFirst;
    (olderFirst ? newer : older).reset();
    EXPECT_EQ(GuidMap::Instance().Find(kShared), nullptr) << olderFirst;
  }
}

// A scene object's bounds are the whole view of the current render context;
// its render object answers with its constructor's.
TEST(RenderObjects, BoundsAreTheWholeView) {
  RenderContext context;
  context.viewSize = {640, 480};
  context.MakeCurrent();
  CountingConstructor c;
  std::vector<RectF> rects{{1, 2, 3, 4}};
  ASSERT_TRUE(c.CollectBoundRects(rects));
  ASSERT_EQ(rects.size(), 2u);
  EXPECT_EQ(rects[1].x, 0);
  EXPECT_EQ(rects[1].y, 0);
  EXPECT_EQ(rects[1].width, 640);
  EXPECT_EQ(rects[1].height, 480);
  auto object = c.CreateRenderObject();
  context.viewSize = {320, 200};
  ASSERT_TRUE(object->CollectBoundRects(rects));
  ASSERT_EQ(rects.size(), 3u);
  EXPECT_EQ(rects[2].width, 320);
  EXPECT_EQ(rects[2].height, 200);
}

TEST(RenderObjects, GroupChainsThatLoopEndWithoutAGroup) {
  CountingConstructor a, b;
  a.guid = Guid{1, 0, 0, {}};
  b.guid = Guid{2, 0, 0, {}};
  a.parentGroup = b.guid;
  b.parentGroup = a.guid;
  auto ra = a.CreateRenderObject();
  auto rb = b.CreateRenderObject();
  // Copies carry no parent group; the stored objects point at each other.
  EXPECT_TRUE(ra->Constructor().parentGroup.IsNull());
  static_cast<CountingConstructor&>(ra->Constructor()).parentGroup = b.guid;
  static_cast<CountingConstructor&>(rb->Constructor()).parentGroup = a.guid;
  EXPECT_EQ(ra->Constructor().GetGroupNode(), nullptr);
}

TEST(RenderObjects, TimeStepsFollowVisibilityInTimeModeTwo) {
  CountingConstructor c;
  auto object = c.CreateRenderObject();
  auto& counting = static_cast<CountingObject&>(*object);
  object->AdvanceTime(1.0f);
  object->AdvanceTime(1.5f);
  EXPECT_FLOAT_EQ(counting.lastLocal, 1.5f);
  // A slide shown again starts its clock at 0: the local time moves back.
  object->AdvanceTime(0.0f);
  EXPECT_FLOAT_EQ(counting.lastLocal, 0.0f);

  ZOR_SmartTiming& timing = object->GetTiming();
  timing.timeMode.value = ZOR_SmartTiming::kTimeFollowsVisibility;
  timing.Current()->value = 0.0f;
  struct Hidden final : ZOR_ContinuesTimeLine {
    float Step(float t) override {
      value = 0.0f;
      return t;
    }
  };
  timing.SetTimeline(std::make_unique<Hidden>());
  object->AdvanceTime(2.0f);
  EXPECT_FLOAT_EQ(counting.lastLocal, 0.0f);  // frozen while invisible
  timing.flags = ZOR_SmartTiming::kUnscaledTimeFlag;
  object->AdvanceTime(3.0f);
  EXPECT_FLOAT_EQ(counting.lastLocal, 1.0f);
  EXPECT_EQ(counting.updates, 5);
}

}  // namespace
}  // namespace zor
