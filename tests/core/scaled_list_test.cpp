/*
 * Exercises numbers that derive a result from a stored value, lists that keep a current index, and
 * the step commands of a list. SetValue runs the listeners in order, with the recomputation ahead
 * of listeners added later, so those see the new result. Raw loads and direct writes to a field
 * bypass this and leave the result as it was. Added listeners are local objects registered by
 * address, so the tests remove them before they go out of scope.
 */
#include <gtest/gtest.h>

#include "core/params/scaled_number.h"
#include "core/params/smart_list.h"
#include "tests/support/byte_fixture.h"
#include "tests/support/counting_listener.h"

namespace zor {
namespace {

using Counter = test::CountingListener;

TEST(ScaledNumber, ResultsFollowTheValue) {
  TimeParam t(150);
  EXPECT_EQ(t.result, 1.5f);
  ZOR_Angle a;
  EXPECT_EQ(a.result, 0.0f);
  a.SetValue(90);
  EXPECT_EQ(a.result, 1.57079637f);  // float(90) x 0.017453292f, rounded once
  // The result is value * scale + offset, cut to the target type: 50 gives 50 * -2.55 + 255 =
  // 127.5, stored as 127.
  UINTSclaleTo<uint8_t> alpha(0, -2.55f, 255.0f);
  struct Case {
    uint32_t value;
    uint8_t expected;
  };
  // 101 and more percent would wrap to an opaque byte; the result stays in 0..255.
  for (const Case& c : {Case{0, 255}, Case{50, 127}, Case{100, 0}, Case{101, 0}, Case{0xFFFFFFFF, 0}}) {
    alpha.SetValue(c.value);
    EXPECT_EQ(alpha.result, c.expected) << c.value;
  }
  // The offset alone exceeds a byte, so the result is pinned to 255 instead of wrapping to 0.
  UINTSclaleTo<uint8_t> big(0, 1.0f, 256.7f);
  EXPECT_EQ(big.result, 255);
  // 16777217 is 2^24 + 1, the first whole number a float cannot hold.
  UINTSclaleTo<float> precise(16777217);
  EXPECT_EQ(precise.result, 16777216.0f);  // rounded to float before scaling
}

TEST(ScaledNumber, ListenersSeeTheNewResultAndRawLoadsLeaveItStale) {
  TimeParam t;
  struct Reader : MediaControl {
    TimeParam* t;
    float seen = -1;
    void OnChange(MediaControl*) override { seen = t->result; }
  } reader;
  reader.t = &t;
  t.AddListener(&reader);
  ASSERT_EQ(t.Listeners().size(), 3u);  // undo, recompute, then owners' listeners
  t.SetValue(200);
  EXPECT_EQ(reader.seen, 2.0f);
  // Two values are queued. The raw load takes 300 and notifies nobody, so the result still belongs
  // to 200; the notifying load then takes 400 and gives 4.0.
  test::MemoryArchive m(test::ByteFixture().U32(300).U32(400).Str());
  t.LoadRaw(m.archive);
  EXPECT_EQ(t.result, 2.0f);
  t.LoadNotifying(m.archive);
  EXPECT_EQ(t.result, 4.0f);
  t.RemoveListener(&reader);
}

TEST(ScaledNumber, CopyKeepsScaleAndHasItsOwnListeners) {
  UINTSclaleTo<float> a(10, 0.5f, 1.0f);
  Counter c;
  a.AddListener(&c);
  UINTSclaleTo<float> b(a);
  EXPECT_EQ(b.result, 6.0f);
  // The copy has its own two built-in listeners; the counter added to the source is not carried
  // over.
  EXPECT_EQ(b.Listeners().size(), 2u);
  b.SetValue(20);
  EXPECT_EQ(b.result, 11.0f);
  EXPECT_EQ(c.calls, 0);
  a.scale = 2.0f;  // no recompute until the next notification
  EXPECT_EQ(a.result, 6.0f);
  a.Recompute();
  EXPECT_EQ(a.result, 21.0f);
  a.RemoveListener(&c);
  MediaFloat<uint32_t> flow(4, 0.25f);
  EXPECT_EQ(flow.result, 1.0f);
}

TEST(SmartAngle, RotationDirectionAndTransposeFollowTheDegrees) {
  ZOR_SmartAngle angle;
  EXPECT_EQ(angle.direction, (Vec4{1, 0, 0, 0}));
  angle.SetValue(90);
  EXPECT_EQ(angle.radians, 90.0f * 3.1415927f / 180.0f);
  EXPECT_NEAR(angle.direction.x, 0.0f, 1e-6f);
  // The direction is (cos, -sin) of the angle, so 90 degrees points along negative y.
  EXPECT_NEAR(angle.direction.y, -1.0f, 1e-6f);
  EXPECT_EQ(angle.direction.z, 0.0f);
  EXPECT_EQ(angle.rotationTransposed, MatrixRotationZ(angle.radians));
  test::MemoryArchive m(test::ByteFixture().U32(180).Str());
  angle.LoadNotifying(m.archive);
  EXPECT_NEAR(angle.direction.x, -1.0f, 1e-6f);
  const ZOR_SmartAngle copy(angle);
  EXPECT_EQ(copy.rotation, angle.rotation);
  EXPECT_EQ(copy.Listeners().size(), 2u);
}

TEST(SmartVector, AddMovesTheIndexAndNotifiesBoth) {
  ZOR_SmartVector<uint32_t> v;
  // An empty list has no current element, shown as -1; adding makes the new element current, so
  // two adds end at index 1.
  EXPECT_EQ(v.currentIndex.value, -1);
  Counter list, index;
  v.AddListener(&list);
  v.currentIndex.AddListener(&index);
  v.Add(5);
  v.Add(6);
  EXPECT_EQ(v.currentIndex.value, 1);
  EXPECT_EQ(list.calls, 2);
  EXPECT_EQ(index.calls, 2);
  ZOR_SmartVector<uint32_t> copy(v);
  EXPECT_EQ(copy.value, (std::vector<uint32_t>{5, 6}));
  EXPECT_EQ(copy.currentIndex.value, 1);
  test::MemoryArchive m(test::ByteFixture().U32(2).U32(7).U32(8).Str());
  copy.LoadRaw(m.archive);
  EXPECT_EQ(copy.value, (std::vector<uint32_t>{7, 8}));
  v.RemoveListener(&list);
  v.currentIndex.RemoveListener(&index);
}

TEST(SmartVector, SharedElementsCompareByIdentity) {
  struct Node {
    virtual ~Node() = default;
  };
  ZOR_SmartVectorPtr<Node> v;
  TQ_SafePtr<Node> n(new Node);
  v.Add(n);
  std::vector<TQ_SafePtr<Node>> same{n};
  // The vector is a different one but holds the same pointer, so SetValue reports no change. A
  // second Node counts as different even though its content is the same.
  EXPECT_FALSE(v.SetValue(same));
  std::vector<TQ_SafePtr<Node>> other{TQ_SafePtr<Node>(new Node)};
  EXPECT_TRUE(v.SetValue(other));
}

TEST(SmartArray, InsertAtMakesTheElementCurrent) {
  ZOR_SmartArray<uint32_t> a;
  EXPECT_EQ(a.value.first, -1);
  a.Append(1);
  a.Append(2);
  a.Append(3);
  // Attached after the three appends, so the count of 2 below covers the two inserts alone.
  Counter c;
  a.AddListener(&c);
  EXPECT_EQ(a.InsertAt(0, 9), 0);
  EXPECT_EQ(a.value.second, (std::vector<uint32_t>{9, 1, 2, 3}));
  EXPECT_EQ(a.value.first, 0);
  EXPECT_EQ(a.InsertAt(99, 4), 4);  // beyond the end: appended
  EXPECT_EQ(c.calls, 2);
  a.RemoveListener(&c);
}

// Three items that can be moved; counts every command it hears about.
struct ThreeItems : AListMediaParam {
  std::vector<int> items{10, 20, 30};
  int itemCommands = 0;
  // Returns 1 when the item moved, and the current index then follows it; 0 at the end of the list
  // leaves both alone.
  int32_t MoveUp(int32_t i) override {
    if (i <= 0) return 0;
    std::swap(items[i], items[i - 1]);
    return 1;
  }
  int32_t MoveDown(int32_t i) override {
    if (i >= Count() - 1) return 0;
    std::swap(items[i], items[i + 1]);
    return 1;
  }
  int32_t Count() const override { return static_cast<int32_t>(items.size()); }
  void Clear() override { items.clear(); }
  void RemoveAt(int32_t i) override { items.erase(items.begin() + i); }
  void ItemCommand(int32_t) override { ++itemCommands; }
};

TEST(ListCommands, MovesStopAtTheEndsAndOutOfRangeItemsAreLeftAlone) {
  ThreeItems list;
  Counter c;
  list.AddListener(&c);
  // Numbers from 0 up select an item, negative ones act on the current item: -3 moves it up and -4
  // moves it down.
  list.Step(0, nullptr);
  list.Step(-3, nullptr);
  EXPECT_EQ(list.current, 0);
  list.Step(2, nullptr);
  list.Step(-4, nullptr);
  EXPECT_EQ(list.current, 2);
  list.Step(-3, nullptr);
  EXPECT_EQ(list.current, 1);
  EXPECT_EQ(list.items, (std::vector<int>{10, 30, 20}));
  list.Step(7, nullptr);  // selecting has no range test
  EXPECT_EQ(list.current, 7);
  for (int command : {-2, -3, -4, -5}) list.Step(command, nullptr);  // and nothing acts on it
  EXPECT_EQ(list.items, (std::vector<int>{10, 30, 20}));
  EXPECT_EQ(list.itemCommands, 0);
  list.Step(2, nullptr);
  list.Step(-2, nullptr);
  // Item 2 was the last of three; after command -2 the current index is 1.
  EXPECT_EQ(list.current, 1);
  // Six single steps, four in the loop and two after it make 12, including those that changed
  // nothing.
  EXPECT_EQ(c.calls, 12);  // every command notifies
  list.RemoveListener(&c);
}

}  // namespace
}  // namespace zor
