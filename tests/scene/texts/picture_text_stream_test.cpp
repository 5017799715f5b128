// Stored forms of the picture text, the 3D text and the animated font: every
// version their levels tell apart, read from bytes written value by value and
// written back in the newest form.
#include <gtest/gtest.h>

#include "core/io/stream_error.h"
#include "core/timing/random_timeline.h"
#include "scene/texts/animated_font.h"
#include "scene/texts/picture_text.h"
#include "scene/texts/text_3d.h"
#include "tests/scene/texts/picture_text_fixtures.h"

namespace zor::test {
namespace {

TEST(TextStream, PictureTextReadsEveryMemberAndWritesItBack) {
  ByteFixture f;
  // The object's own fields come first and the shared text level follows; the timeline's bytes are
  // written by the function passed in.
  PictureTextBody(f, RandomTimeline);
  TextLevel(f);
  const auto text = ReadAs<ZOR_2DTex>(f);
  ASSERT_TRUE(text);
  EXPECT_EQ(text->effectLink.id, 901);
  EXPECT_EQ(text->placement.corners[3].value, (Vec3{110, 60, 0}));
  // Transparency is stored as a percentage and read as an alpha byte, cut down to a whole number:
  // 40 gives 255 x 0.6 = 153, and 50 gives 127.5, hence the 127 of the shadow below.
  EXPECT_EQ(text->styleGroup1.colour.transparency.Alpha(), 153);
  EXPECT_EQ(text->shadow.distance.value, 3u);
  EXPECT_EQ(text->shadow.colour.transparency.Alpha(), 127);
  EXPECT_NEAR(text->shadowDirection.direction.y, 1.0f, 1e-6f) << "the vector follows the angle read";
  ASSERT_EQ(text->textPictures.value.links.size(), 3u);
  EXPECT_EQ(text->textPictures.value.links[2]->path, u"back.png");
  EXPECT_EQ(text->fillPicture.value.links.size(), 1u);
  // The result fields are derived from the stored numbers, so these checks show that reading a
  // value also refreshes what the drawing uses.
  EXPECT_FLOAT_EQ(text->fillScale.result, 0.5f);
  EXPECT_FLOAT_EQ(text->speed.result, 1.5f);
  EXPECT_EQ(text->colour3.colour.value, 0x445566u);
  EXPECT_EQ(text->appearMode.value, 2);
  EXPECT_EQ(text->disappearMode.value, 7);
  auto* timeline = dynamic_cast<ZOR_RandomTimeLine*>(text->ownTimeline.Get());
  ASSERT_NE(timeline, nullptr);
  EXPECT_EQ(text->style.text.value, u"Hi");
  EXPECT_EQ(text->style.horizontalAlign.value, 2);
  // The bytes were already in the newest form, so comparing the whole string also covers fields
  // not checked one by one above.
  EXPECT_EQ(Saved(*text), f.Str());
}

TEST(TextStream, PictureTextStyleBlockOfVersionOneTakesNoExtraValue) {
  ByteFixture v1;
  PictureTextBody(v1, RandomTimeline);
  TextLevel(v1, 1);
  const auto text = ReadAs<ZOR_2DTex>(v1);
  ASSERT_TRUE(text);
  EXPECT_EQ(text->style.verticalAlign.value, 1);
  EXPECT_EQ(text->style.extraValue.value, 0);
  // Written as version 2: the extra value follows as 0.
  ByteFixture expected;
  PictureTextBody(expected, RandomTimeline);
  // The level itself stays at version 1; the 2 that follows it is the version of the style block,
  // and the closing 0 of the next line is the value that version adds.
  expected.Level(u"ZOR_Text", 1).I32(2).Wide(u"Hi").I32(1).Wide(u"Arial").U32(24).I32(700).I32(0);
  expected.U32(0x3050F0).U32(20).I32(1).I32(2).I32(0);
  Tail(expected, u"text");
  EXPECT_EQ(Saved(*text), expected.Str());
}

TEST(TextStream, PictureTextOwnTimelineRules) {
  // A new picture text has a random timeline of its own.
  ZOR_2DTex fresh;
  EXPECT_NE(dynamic_cast<ZOR_RandomTimeLine*>(fresh.ownTimeline.Get()), nullptr);

  // A timeline name no registry holds refuses the project, as does a cut one.
  ByteFixture unknown;
  // The object is found by the name of its level, so the unknown name stops the load before any
  // timeline field can be read.
  PictureTextBody(unknown, [](ByteFixture& f) { f.Level(u"ZOR_NoSuchTimeLine", 1); });
  TextLevel(unknown);
  EXPECT_THROW(LoadWhole<TQ_ABObj_Constructor>(unknown.Str()), StreamFormatError);
  ByteFixture cut;
  // The stream ends after one timeline value, with no text level behind it, so the reader runs out
  // of bytes inside the timeline.
  PictureTextBody(cut, [](ByteFixture& f) { f.Level(u"ZOR_RandomTimeLine", 1).U32(150); });
  EXPECT_THROW(LoadWhole<TQ_ABObj_Constructor>(cut.Str()), StreamFormatError);
}

TEST(TextStream, Text3DOfEachVersionWithItsMeshWrittenBackByteForByte) {
  const GlyphMeshRecord mesh(3);
  // Version 1 ends before the arc fields, which then stay at 0. Both versions are saved as version
  // 2, so the expected bytes are built from a version 2 body in either case.
  for (uint32_t version : {1u, 2u}) {
    SCOPED_TRACE(version);
    ByteFixture f;
    Text3DBody(f, version, mesh);
    TextLevel(f);
    const auto text = ReadAs<ZOR_3DTex>(f);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->position.value, (Vec3{320, 240, 0}));
    EXPECT_FLOAT_EQ(text->depth.result, 0.101f);
    EXPECT_EQ(text->lightAzimuth.value, 30u);
    EXPECT_EQ(text->textMotion.value, 1);
    EXPECT_FLOAT_EQ(text->textAmplitude.result, 12.0f);
    EXPECT_FLOAT_EQ(text->textSpeed.result, 90.0f);
    EXPECT_FLOAT_EQ(text->letterSpeed.result, 1.5f);
    EXPECT_FLOAT_EQ(text->letterDelay.result, 0.25f);
    EXPECT_FLOAT_EQ(text->letterPeriod.result, 1.0f);
    ASSERT_TRUE(text->mesh);
    EXPECT_EQ(text->mesh->record.FaceCount(), 3u);
    ASSERT_EQ(text->letterBounds.size(), 3u);
    EXPECT_EQ(text->letterMatrices.size(), 3u);
    // Letter 2 starts at x = 20 and is 8 wide, so its last corner is at 28.
    EXPECT_EQ(text->letterBounds[2][3], (Vec3{28, 10, 0}));
    EXPECT_FLOAT_EQ(text->arcAngle.result, version >= 2 ? 120.0f : 0.0f);
    EXPECT_EQ(text->arcSide.value, version >= 2 ? 1 : 0);
    ByteFixture written;
    Text3DBody(written, 2, mesh);
    if (version == 1) {
      // The arc fields are written as 0 in place of 120 and 1.
      std::string bytes = written.Str();
      // The arc angle and side are the last two four-byte fields of the body. The patch therefore
      // has to come before the text level is appended, or it would overwrite that level's tail.
      const size_t arc = bytes.size() - 8;
      bytes.replace(arc, 8, std::string(8, '\0'));
      written = ByteFixture().Bytes(bytes);
    }
    TextLevel(written);
    EXPECT_EQ(Saved(*text), written.Str());
  }
}

// Hostile mesh records: one longer than the stream refuses the project; one
// the device could not draw is read past and leaves the text without a mesh.
TEST(TextStream, Text3DHostileMeshRecords) {
  // The first three records keep a length that matches their header, which is why the shorter
  // stride also shrinks the vertex data by 20 / 24. The vertex counts of the refused ones test the
  // size arithmetic: 0x40000000 x 24 and 0x10000 x 0x10000 are both multiples of 2^32, so a
  // product held in 32 bits would be 0 and the record would seem to fit.
  const struct {
    const char* what;
    void (*spoil)(GlyphMeshRecord&);
    bool refused;
  } cases[] = {
      {"stride not the format's", [](GlyphMeshRecord& m) { m.stride = 20, m.vertexFloats.resize(m.vertexFloats.size() * 20 / 24); }, false},
      {"32-bit index option", [](GlyphMeshRecord& m) { m.options = 1; }, false},
      {"index past the vertices", [](GlyphMeshRecord& m) { m.indices[1] = 40; }, false},
      {"more vertices than bytes", [](GlyphMeshRecord& m) { m.vertices = 0x40000000; }, true},
      {"face count beyond the stream", [](GlyphMeshRecord& m) { m.faces = 0xFFFFFFFF; }, true},
      {"vertex bytes past 32 bits", [](GlyphMeshRecord& m) { m.vertices = 0x10000, m.stride = 0x10000; }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GlyphMeshRecord mesh(2);
    c.spoil(mesh);
    ByteFixture f;
    Text3DBody(f, 2, mesh);
    TextLevel(f);
    if (c.refused) {
      EXPECT_THROW(LoadWhole<TQ_ABObj_Constructor>(f.Str()), StreamFormatError);
      continue;
    }
    const auto text = ReadAs<ZOR_3DTex>(f);
    ASSERT_TRUE(text);
    // The text itself survives with no mesh, so code that draws or measures it has to allow for a
    // null one.
    EXPECT_FALSE(text->mesh);
    EXPECT_EQ(text->letterBounds.size(), 2u) << "the fields after the record are read in place";
    EXPECT_EQ(text->style.text.value, u"Hi");
  }
}

TEST(TextStream, Text3DWithoutAMeshWritesAnEmptyRecordAndLetterCountsAreBounded) {
  ZOR_3DTex text;
  // A text that never had a mesh must still write a record the reader accepts, or a saved project
  // could not be opened again.
  const std::string bytes = Saved(text);
  const auto back = LoadWhole<TQ_ABObj_Constructor>(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(Saved(*back), bytes);

  GlyphMeshRecord mesh(1);
  ByteFixture f;
  Text3DBody(f, 2, mesh);
  // No text level is appended here, so offsets can be counted from the end: 8 bytes of arc fields,
  // then 48 for the one letter's four corners of three floats, then the 4 of the count.
  std::string spoilt = f.Str();
  // The letter count sits after the mesh record and the 48 bytes of bounds.
  const size_t count = spoilt.size() - 8 - 48 - 4;
  // Little-endian, these bytes read 0x0FFFFFFF, some 268 million letters of 48 bytes each. The
  // count has to be checked against the stream before any list is sized by it.
  spoilt.replace(count, 4, std::string("\xFF\xFF\xFF\x0F", 4));
  EXPECT_THROW(LoadWhole<TQ_ABObj_Constructor>(spoilt), StreamFormatError);
}

TEST(TextStream, AnimatedFontKeepsTheFirstEntryOfARepeatedCharacter) {
  ByteFixture table;
  // Each entry is a character, a picture name and two numbers. 'A' comes again with other values,
  // and the later entry must not replace the first.
  table.U32(3).U16(u'A').Wide(u"a_glyph").I32(1).I32(2).U16(u'B').Wide(u"b_glyph").I32(3).I32(4);
  table.U16(u'A').Wide(u"late").I32(9).I32(9);
  ByteFixture f;
  TexturedLevel(AnimatedFontBody(f, table));
  const auto font = ReadAs<TQ_AnimatedFont>(f);
  ASSERT_TRUE(font);
  EXPECT_EQ(font->text.value, u"AB");
  EXPECT_FLOAT_EQ(font->frameSpeed.result, 2.0f);
  EXPECT_FLOAT_EQ(font->scale.result, 1.5f);
  EXPECT_EQ(font->layoutValue3.value, 3u);
  EXPECT_EQ(font->layoutFlag.value, 1);
  // Three entries were stored but two are held; the repeated one is still read through, so the
  // fields after the table stay in place.
  ASSERT_EQ(font->glyphTable.size(), 2u);
  EXPECT_EQ(font->glyphTable.at(u'A'), (FontGlyphEntry{u"a_glyph", 1, 2}));
  ASSERT_EQ(font->glyphLinks.size(), 2u);
  EXPECT_EQ(font->glyphLinks[1]->id, 302);
  EXPECT_EQ(font->position.value, (Vec3{100, 50, 0}));

  // The saved table counts the entries kept, 2 and not 3, so the output differs from the input and
  // is compared with a table written without the repeat.
  ByteFixture kept;
  kept.U32(2).U16(u'A').Wide(u"a_glyph").I32(1).I32(2).U16(u'B').Wide(u"b_glyph").I32(3).I32(4);
  ByteFixture written;
  TexturedLevel(AnimatedFontBody(written, kept));
  EXPECT_EQ(Saved(*font), written.Str());
}

}  // namespace
}  // namespace zor::test
