#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "core/guid.h"
#include "core/params/listeners.h"
#include "core/params/media_float.h"
#include "core/params/undo_ctrl.h"
#include "tests/support/byte_fixture.h"

namespace zor {
namespace {

using test::ByteFixture;
using test::MemoryArchive;
using test::WriteArchive;

// Records every change it hears about.
struct Probe : MediaControl {
  int calls = 0;
  int detaches = 0;
  MediaControl* lastSender = reinterpret_cast<MediaControl*>(1);
  void OnChange(MediaControl* sender) override {
    ++calls;
    lastSender = sender;
  }
  void Detach() override { ++detaches; }
};

TEST(MediaParam, SettingComparesFirstAndSkipsTheSender) {
  MediaParamT<int32_t> p;
  EXPECT_EQ(p.value, 0);  // a new parameter holds zero
  Probe a, b;
  p.AddListener(&a);
  p.AddListener(&b);
  p.AddListener(&a);
  EXPECT_FALSE(p.SetValue(0));
  EXPECT_EQ(a.calls, 0);
  EXPECT_TRUE(p.SetValue(5, &a));
  EXPECT_EQ(a.calls, 0);  // the listener that made the change is never told
  EXPECT_EQ(b.calls, 1);
  p.SetValue(6);
  EXPECT_EQ(a.calls, 2);  // registered twice, told twice
  p.RemoveListener(&a);
  p.SetValue(7);
  EXPECT_EQ(a.calls, 2);
  EXPECT_EQ(p.UndoController().Snapshot(), 7);
  p.RemoveListener(&b);
}

TEST(MediaParam, FloatEqualityTreatsNaNAsAlwaysDifferent) {
  MediaParamT<float> p(NAN);
  Probe probe;
  p.AddListener(&probe);
  EXPECT_TRUE(p.SetValue(NAN));
  EXPECT_EQ(probe.calls, 1);
  p.RemoveListener(&probe);
}

TEST(MediaParam, LoadForms) {
  const std::string bytes = ByteFixture().U32(3).U32(3).U32(4).U32(4).U32(4).Str();
  MemoryArchive m(bytes);
  MediaParamT<uint32_t> p(3);
  Probe probe;
  p.AddListener(&probe);
  p.LoadNotifying(m.archive);  // unchanged: nobody told
  EXPECT_EQ(probe.calls, 0);
  p.LoadAlwaysNotifying(m.archive);
  EXPECT_EQ(probe.calls, 1);
  p.LoadRaw(m.archive);
  EXPECT_EQ(p.value, 4u);
  EXPECT_EQ(probe.calls, 1);
  EXPECT_EQ(p.UndoController().Snapshot(), 3u);  // a raw load leaves the snapshot
  p.LoadNotifying(m.archive);                   // same value again: silent
  EXPECT_EQ(probe.calls, 1);
  p.value = 0;
  p.LoadNotifying(m.archive);
  EXPECT_EQ(probe.calls, 2);
  WriteArchive w;
  p.Save(w.archive);
  EXPECT_EQ(w.Bytes(), ByteFixture().U32(4).Str());
  p.RemoveListener(&probe);
}

TEST(MediaParam, PointsAndGuidsAreStoredAsBareValues) {
  MediaParamT<Vec3> point;
  MediaParamT<Guid> id;
  Guid g;
  g.data1 = 0x12345678;
  const std::string bytes = ByteFixture().F32(1).F32(2).F32(3).Wide(GuidToText(g)).F32(9).Str();
  MemoryArchive m(bytes);
  point.LoadNotifying(m.archive);
  id.LoadNotifying(m.archive);
  EXPECT_EQ(point.value, (Vec3{1, 2, 3}));
  EXPECT_EQ(id.value, g);
  EXPECT_THROW(point.LoadRaw(m.archive), StreamFormatError);  // a point cut short
  EXPECT_EQ(point.value, (Vec3{1, 2, 3}));
  WriteArchive w;
  point.Save(w.archive);
  id.Save(w.archive);
  EXPECT_EQ(w.Bytes(), bytes.substr(0, bytes.size() - 4));
}

TEST(MediaParam, CopyTakesTheValueOnly) {
  MediaParamT<zor_string> p(u"abc");
  Probe probe;
  p.AddListener(&probe);
  MediaParamT<zor_string> copy(p);
  EXPECT_EQ(copy.value, u"abc");
  ASSERT_EQ(copy.Listeners().size(), 1u);
  EXPECT_EQ(copy.Listeners()[0], &copy.UndoController());
  EXPECT_EQ(copy.UndoController().Snapshot(), u"abc");
  p.RemoveListener(&probe);
}

TEST(MediaParam, DestructionOrderIsSafeEitherWay) {
  struct Owner {
    int hits = 0;
    void Hit() { ++hits; }
  } owner;
  auto param = std::make_unique<MediaParamT<uint32_t>>();
  auto first = std::make_unique<SmartCalbackCtrl<Owner>>(&Owner::Hit, &owner, param.get());
  Probe plain;
  param->AddListener(&plain);
  param->SetValue(1);
  EXPECT_EQ(owner.hits, 1);
  param.reset();  // the parameter dies first: listeners detached, the undo controller not
  EXPECT_EQ(plain.detaches, 1);
  EXPECT_EQ(first->Param(), nullptr);
  first.reset();  // and later does not touch it
  auto param2 = std::make_unique<MediaParamT<uint32_t>>();
  {
    SmartCalbackCtrl<Owner> second(&Owner::Hit, &owner, param2.get());
  }
  EXPECT_EQ(param2->Listeners().size(), 1u);  // the listener that died first unhooked itself
}

TEST(MediaParam, CallbackListsConnectAndClear) {
  struct Owner {
    int hits = 0;
    uint32_t seen = 0;
    void Hit() { ++hits; }
    void See(uint32_t v) { seen = v; }
  } owner;
  MediaParamT<uint32_t> p(8);
  {
    ParamCallbackList<Owner> list(&owner);
    list.Connect(&Owner::Hit, &p);
    list.ConnectWithValue(&Owner::See, &p);
    EXPECT_EQ(owner.hits, 0);  // a plain callback is not called at once
    EXPECT_EQ(owner.seen, 8u);  // a value callback is
    p.SetValue(9);
    EXPECT_EQ(owner.hits, 1);
    EXPECT_EQ(owner.seen, 9u);
    EXPECT_EQ(p.Listeners().size(), 3u);
  }
  EXPECT_EQ(p.Listeners().size(), 1u);
  auto* owned = new Owner;
  ParamCallbackList<Owner> owning(owned, true);  // deletes its owner (checked by ASan)
  owning.Connect(&Owner::Hit, &p);
}

TEST(MediaFloatStep, NudgesByWholeUnits) {
  ZOR_MediaFloat f(2.0f);
  Probe probe;
  f.AddListener(&probe);
  f.Step(0, nullptr);
  EXPECT_EQ(f.value, 3.0f);
  f.Step(1, nullptr);
  f.Step(1, nullptr);
  EXPECT_EQ(f.value, 1.0f);
  f.Step(2, nullptr);
  EXPECT_EQ(probe.calls, 3);
  f.value = 16777216.0f;
  f.Step(0, nullptr);
  EXPECT_EQ(f.value, 16777216.0f);
  EXPECT_EQ(probe.calls, 3);
  f.RemoveListener(&probe);
}

// Pushes on every user-made change, as an editor's recorder would.
struct PushingRecorder : UndoRecorder {
  int records = 0;
  void Record(UndoCtrl& controller, MediaControl*) override {
    ++records;
    controller.PushState();
  }
};

TEST(UndoCtrl, WorkedSequence) {
  PushingRecorder recorder;
  UndoRecorder::Install(&recorder);
  Probe user, other;
  MediaParamT<int32_t> p(1);  // A = 1
  p.AddListener(&other);
  p.SetValue(2, &user);  // B
  EXPECT_EQ(p.UndoController().History(), std::list<int32_t>{1});
  p.UndoController().Undo();
  EXPECT_EQ(p.value, 1);
  EXPECT_EQ(other.calls, 2);
  p.UndoController().Undo();  // at the end: nothing moves
  EXPECT_EQ(p.value, 1);
  p.UndoController().Redo();
  EXPECT_EQ(p.value, 2);
  p.UndoController().Redo();  // at the first entry: nothing moves
  EXPECT_EQ(p.value, 2);
  p.SetValue(4, &user);  // D
  EXPECT_EQ(p.UndoController().History(), (std::list<int32_t>{2, 1}));
  EXPECT_EQ(p.UndoController().Snapshot(), 4);
  p.SetValue(5);  // code changes are never recorded
  EXPECT_EQ(recorder.records, 2);
  // Two undos and a push drop the two undone states first.
  p.UndoController().Undo();
  p.UndoController().Undo();
  p.UndoController().PushState();
  EXPECT_EQ(p.UndoController().History().size(), 1u);
  for (int i = 0; i < 21; ++i) p.SetValue(100 + i, &user);
  EXPECT_EQ(p.UndoController().History().size(), 20u);
  UndoRecorder::Install(nullptr);
  p.RemoveListener(&other);
}

TEST(UndoCtrl, UndoWithEmptyHistoryRestoresASilentlyStoredValue) {
  MediaParamT<uint32_t> p(3);
  p.value = 9;  // raw store: the snapshot still says 3
  p.UndoController().Undo();
  EXPECT_EQ(p.value, 3u);
}

TEST(UndoCtrl, SharedObjectsAreExchangedNotCopied) {
  struct Obj {
    virtual ~Obj() = default;
  };
  PushingRecorder recorder;
  UndoRecorder::Install(&recorder);
  Probe user;
  MediaParamT<TQ_SafePtr<Obj>> p;
  EXPECT_FALSE(p.value);
  TQ_SafePtr<Obj> a(new Obj);
  p.SetValue(a, &user);
  EXPECT_EQ(a.UseCount(), 3);  // a, value, snapshot
  p.UndoController().Undo();
  EXPECT_FALSE(p.value);
  p.UndoController().Redo();
  EXPECT_TRUE(SameObject(p.value, a));
  UndoRecorder::Install(nullptr);
}

}  // namespace
}  // namespace zor
