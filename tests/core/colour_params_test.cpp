/*
 * Checks the colour parameter groups: transparency turned into alpha, HSB values turned into a
 * colour, and colour tables looked up by list or by gradient. Changes travel through listeners, so
 * a derived colour follows its components only once it listens to them. The record tests load
 * hand-built bytes, check the fields and expect saving to return the same bytes.
 */
#include "core/colour/colour_params.h"

#include <gtest/gtest.h>

#include "tests/support/counting_listener.h"
#include "tests/support/object_fixture.h"

namespace zor {
namespace {

using test::ByteFixture;

using test::CountingListener;

// Alpha is the truncated remainder of 255: 50 percent gives 127.5, stored as 127. Percentages
// above 100 stay at 0 and must not wrap round in the 8-bit result.
TEST(ColourParams, TransparencyGivesAlpha) {
  struct Row {
    uint32_t percent;
    uint8_t alpha;
  };
  for (const Row& r : {Row{0, 255}, Row{50, 127}, Row{100, 0}, Row{101, 0}, Row{1000, 0}}) {
    TransparentColorParam c;
    EXPECT_EQ(c.colour.value, 0xFFFFFFu);
    c.transparency.SetValue(r.percent);
    EXPECT_EQ(c.transparency.Alpha(), r.alpha) << r.percent;
  }
}

TEST(ColourParams, HsbFollowsItsOwnValues) {
  SmartColorHSB hsb;
  // Must come before the values are set, since the colour is recomputed by notification from its
  // components.
  hsb.ListenToOwnValues();
  hsb.SetValues(0, 100, 100);
  EXPECT_EQ(hsb.colour, (RgbaF{1, 0, 0, 1}));
  hsb.hue.SetValue(120);
  EXPECT_EQ(hsb.colour, (RgbaF{0, 1, 0, 1}));
  // Hue 120 and brightness 100 are kept, so removing the saturation gives white and not black.
  hsb.saturation.SetValue(0);
  EXPECT_EQ(hsb.colour, (RgbaF{1, 1, 1, 1}));
}

TEST(ColourParams, Defaults) {
  const ColorListParams list;
  EXPECT_EQ(list.colours.value, (std::vector<uint32_t>{0xFFFFFF, 0}));
  EXPECT_EQ(list.colours.currentIndex.value, 1);
  EXPECT_EQ(list.transparency.Alpha(), 255);
  const ColorArrayParams table;
  EXPECT_EQ(table.colours.value.second, (std::vector<uint32_t>{0xFFFFFF}));
  EXPECT_EQ(table.gradient.value.first, 2);
  EXPECT_EQ(table.gradient.value.second.size(), 3u);
}

TEST(ColourParams, ColorAtByMode) {
  ColorArrayParams table;
  // With two entries the position is scaled by 2 and truncated: 0.49 gives 0.98, entry 0, while
  // 0.5 gives entry 1.
  table.colours.value.second = {0xFFFFFF, 0x000000};
  EXPECT_EQ(table.ColorAt(0.49f), 0xFFFFFFu);
  EXPECT_EQ(table.ColorAt(0.5f), 0u);
  EXPECT_EQ(table.ColorAt(2.0f), 0u);  // clamped, no error
  table.colours.value.second.clear();
  EXPECT_EQ(table.ColorAt(0.5f), 0u);
  table.mode.value = ColorArrayParams::kGradient;
  // Uses the default three stops: 0.25 lies halfway between 0xFF and 0x7F, so each channel is (255
  // + 127) / 2 = 191, or 0xBF.
  EXPECT_EQ(table.ColorAt(0.25f), 0xBFBFBFu);
  EXPECT_EQ(table.ColorAt(0.5f), 0x7F7F7Fu);
  EXPECT_EQ(table.ColorAt(1.0f), 0u);
}

// Stores a count of 3 and its colours, then mode 2, random position 1 and the transparency.
ByteFixture ListRecord(uint32_t transparency) {
  ByteFixture f;
  f.I32(1).U32(3).U32(0x0000FF).U32(0x00FF00).U32(0xFF0000).I32(2).I32(1).U32(transparency);
  return f;
}

// A new list already has transparency 0, so a record holding 0 causes no call and one holding 50
// causes exactly one.
TEST(ColourParams, ListRecordNotifiesOnlyAChangedTransparency) {
  for (uint32_t percent : {0u, 50u}) {
    ColorListParams list;
    CountingListener listener;
    list.transparency.AddListener(&listener);
    const ByteFixture f = ListRecord(percent);
    test::MemoryArchive in(f.Str());
    list.Load(in.archive);
    EXPECT_EQ(in.BytesLeft(), 0u);
    EXPECT_EQ(list.colours.value, (std::vector<uint32_t>{0x0000FF, 0x00FF00, 0xFF0000}));
    EXPECT_EQ(list.mode.value, 2);
    EXPECT_EQ(list.randomPosition.value, 1);
    EXPECT_EQ(listener.calls, percent == 0 ? 0 : 1);
    EXPECT_EQ(list.transparency.Alpha(), percent == 0 ? 255 : 127);
    EXPECT_EQ(test::WrittenBytes([&](TQ_IOF_Archive& a) { list.Save(a); }), f.Str());
    // The listener is destroyed before the list, so it is removed first to leave no dangling
    // pointer in the list.
    list.transparency.RemoveListener(&listener);
  }
}

// The holder starts empty, and LoadBlock has to create the table in it before reading the fields.
TEST(ColourParams, ArrayBlockMakesTheTableWhenMissing) {
  ByteFixture f;
  f.I32(1).I32(1).U32(1).U32(0x123456).I32(1).U32(2).F32(0.0f).U32(0x0000FF).F32(1.0f).U32(0xFF0000);
  TQ_SafePtr<ColorArrayParams> holder;
  test::MemoryArchive in(f.Str());
  ColorArrayParams::LoadBlock(in.archive, holder);
  EXPECT_EQ(in.BytesLeft(), 0u);
  ASSERT_TRUE(holder);
  EXPECT_EQ(holder->mode.value, 1);
  EXPECT_EQ(holder->colours.value.second, (std::vector<uint32_t>{0x123456}));
  EXPECT_EQ(holder->ColorAt(0.5f), 0x7F007Fu);
  EXPECT_EQ(test::WrittenBytes([&](TQ_IOF_Archive& a) { ColorArrayParams::SaveBlock(a, holder); }), f.Str());
}

// The record claims 0x10000000 stops of 8 bytes each, 2 GiB in all, but only one more float
// follows. Loading has to throw and not trust the count.
TEST(ColourParams, HostileStopCountIsRefused) {
  ByteFixture f;
  f.I32(1).I32(1).U32(0).I32(1).U32(0x10000000).F32(0);
  TQ_SafePtr<ColorArrayParams> holder;
  test::MemoryArchive in(f.Str());
  EXPECT_ANY_THROW(ColorArrayParams::LoadBlock(in.archive, holder));
}

}  // namespace
}  // namespace zor
