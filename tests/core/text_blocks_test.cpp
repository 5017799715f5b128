/*
 * Reads hand-built byte records into the text parameter blocks, then checks the fields and the
 * bytes written back. Older versions are accepted on load and brought up to the current layout, so
 * a re-saved style block can be longer than what was read. Loading notifies sparingly: in the font
 * block a changed transparency reaches its listeners, while a changed face does not.
 */
#include "core/text/text_blocks.h"

#include <gtest/gtest.h>

#include "tests/support/counting_listener.h"
#include "tests/support/object_fixture.h"

namespace zor {
namespace {

using test::ByteFixture;
using test::CountingListener;

// Appends the font part of a record and returns the same fixture, so a caller can chain the fields
// that follow it.
ByteFixture& FontBlock(ByteFixture& f, uint32_t transparency) {
  return f.I32(1).Wide(u"Verdana").U32(48).I32(400).I32(1).U32(0x00FF00).U32(transparency);
}

TEST(TextBlocks, FontDataDefaultsAndRecord) {
  const FontData font;
  EXPECT_EQ(font, (FontData{32, 700, 0, u"Arial"}));
  ByteFixture f;
  f.I32(-12).U32(400).I32(1).Wide(u"Tahoma");
  FontData read;
  test::MemoryArchive in(f.Str());
  read.Load(in.archive);
  EXPECT_EQ(read, (FontData{-12, 400, 1, u"Tahoma"}));
  EXPECT_EQ(test::WrittenBytes([&](TQ_IOF_Archive& a) { read.Save(a); }), f.Str());
}

TEST(TextBlocks, StyleBlockVersionsAndSaveAsTwo) {
  for (int32_t version : {1, 2}) {
    ByteFixture f;
    f.I32(version).Wide(u"Hello");
    FontBlock(f, 50).I32(2).I32(0);
    // Version 2 adds one trailing value. A version-1 record ends before it, and the field then
    // reads 0.
    if (version > 1) f.I32(9);
    TextStyleBlock block;
    test::MemoryArchive in(f.Str());
    block.Load(in.archive);
    EXPECT_EQ(in.BytesLeft(), 0u);
    EXPECT_EQ(block.version, 2);
    EXPECT_EQ(block.text.value, u"Hello");
    EXPECT_EQ(block.font.face.value, u"Verdana");
    EXPECT_EQ(block.font.size.value, 48u);
    EXPECT_EQ(block.font.colour.colour.value, 0x00FF00u);
    // 50 percent transparency gives 255 - 127.5 = 127.5, cut to 127.
    EXPECT_EQ(block.font.colour.transparency.Alpha(), 127);
    EXPECT_EQ(block.verticalAlign.value, 2);
    EXPECT_EQ(block.extraValue.value, version > 1 ? 9 : 0);
    ByteFixture saved;
    // The expected bytes carry version 2 for both inputs, so a version-1 block gains the extra
    // value, written as 0.
    saved.I32(2).Wide(u"Hello");
    FontBlock(saved, 50).I32(2).I32(0).I32(version > 1 ? 9 : 0);
    EXPECT_EQ(test::WrittenBytes([&](TQ_IOF_Archive& a) { block.Save(a); }), saved.Str());

    TextStyleBlock copy;
    copy.CopyFrom(block);
    // The copied block must have a matching alpha too, not just the copied percentage.
    EXPECT_EQ(copy.font.colour.transparency.Alpha(), 127);
    EXPECT_EQ(copy.text.value, u"Hello");
  }
}

TEST(TextBlocks, FontBlockNotifiesOnlyAChangedTransparency) {
  for (uint32_t percent : {0u, 100u}) {
    TextFontBlock block;
    CountingListener transparency, face;
    block.colour.transparency.AddListener(&transparency);
    block.face.AddListener(&face);
    ByteFixture f;
    FontBlock(f, percent);
    test::MemoryArchive in(f.Str());
    block.Load(in.archive);
    // A new block already holds 0 percent, so loading 0 changes nothing and stays silent; 100 is a
    // change and notifies once.
    EXPECT_EQ(transparency.calls, percent == 0 ? 0 : 1);
    EXPECT_EQ(face.calls, 0);
    EXPECT_EQ(block.colour.transparency.Alpha(), percent == 0 ? 255 : 0);
    block.colour.transparency.RemoveListener(&transparency);
    block.face.RemoveListener(&face);
  }
}

TEST(TextBlocks, ParamGroupRecord) {
  ByteFixture f;
  f.I32(1).U32(0x101010).U32(50).U32(4);
  TextParamGroup group;
  test::MemoryArchive in(f.Str());
  group.Load(in.archive);
  EXPECT_EQ(group.enabled.value, 1);
  EXPECT_EQ(group.colour.transparency.Alpha(), 127);
  EXPECT_EQ(group.distance.value, 4u);
  EXPECT_EQ(test::WrittenBytes([&](TQ_IOF_Archive& a) { group.Save(a); }), f.Str());
}

TEST(TextBlocks, GlyphRecordsOfEachVersion) {
  ByteFixture f;
  f.U32(2);
  // A version-1 record with a version-1 point (not visible) and a version-2 point.
  f.I32(1).F32(1).F32(2).F32(3).U32(2);
  // The version-1 point ends after its four floats; the version-2 point below has one more byte,
  // for visibility.
  f.I32(1).U32(7).F32(0.5f).F32(0.25f).F32(1).F32(1);
  f.I32(2).U32(8).F32(1.5f).F32(1.25f).F32(2).F32(2).U8(1);
  // The width closes the version-1 record. It has no extra value, which therefore reads as 0.
  f.F32(30);
  // A version-2 record with no points: width and extra follow the count.
  f.I32(2).F32(0).F32(0).F32(0).U32(0).F32(12).F32(4);
  std::vector<GlyphPointRecord> records;
  test::MemoryArchive in(f.Str());
  ReadGlyphRecords(in.archive, records);
  EXPECT_EQ(in.BytesLeft(), 0u);
  ASSERT_EQ(records.size(), 2u);
  ASSERT_EQ(records[0].points.size(), 2u);
  // The last field is 2 for both points, although the first was stored under version 1.
  EXPECT_EQ(records[0].points[0], (GlyphPoint{7, 0.5f, 0.25f, 1, 1, false, 2}));
  EXPECT_EQ(records[0].points[1], (GlyphPoint{8, 1.5f, 1.25f, 2, 2, true, 2}));
  EXPECT_EQ(records[0].width, 30.0f);
  EXPECT_EQ(records[0].extra, 0.0f);
  EXPECT_EQ(records[0].offsetZ, 3.0f);
  EXPECT_EQ(records[1].extra, 4.0f);

  std::vector<GlyphPointRecord> again;
  const std::string saved = test::WrittenBytes([&](TQ_IOF_Archive& a) { WriteGlyphRecords(a, records); });
  test::MemoryArchive back(saved);
  ReadGlyphRecords(back.archive, again);
  EXPECT_EQ(again, records);
}

TEST(TextBlocks, HostileGlyphCountsAreRefused) {
  ByteFixture f;
  // Four bytes follow a count of 0xFFFFFFFF, so the read must end in an exception.
  f.U32(0xFFFFFFFF).I32(2);
  std::vector<GlyphPointRecord> records;
  test::MemoryArchive in(f.Str());
  EXPECT_ANY_THROW(ReadGlyphRecords(in.archive, records));
  ByteFixture g;
  // The same for the inner count: one record announces 0x7FFFFFFF points and a single float
  // follows.
  g.U32(1).I32(2).F32(0).F32(0).F32(0).U32(0x7FFFFFFF).F32(1);
  test::MemoryArchive in2(g.Str());
  EXPECT_ANY_THROW(ReadGlyphRecords(in2.archive, records));
}

}  // namespace
}  // namespace zor
