// Stored forms of the static, scrolling and link texts: read from bytes laid
// out field by field and written back unchanged.
#include <gtest/gtest.h>

#include "scene/texts/scrolling_text.h"
#include "scene/texts/text_link.h"
#include "tests/scene/texts/text_records.h"

namespace zor::test {
namespace {

TEST(TextStream, StaticTextReadsEveryMemberAndWritesThemBack) {
  const std::string bytes = StaticTextBytes();
  const auto text = ReadAs<TQ_StaticText>(bytes);
  ASSERT_TRUE(text);
  EXPECT_EQ(text->text.value, u"HELLO");
  EXPECT_EQ(text->fontFace.value, u"Arial");
  EXPECT_EQ(text->fontSize.value, 24u);
  EXPECT_EQ(text->fontValue2.value, -1);
  EXPECT_EQ(text->textColour.value, 0x00112233u);
  EXPECT_EQ(text->styleValue3.value, 3);
  EXPECT_EQ(text->outlineColour.value, 0x00778899u);
  EXPECT_EQ(text->shadow.enabled.value, 1);
  EXPECT_EQ(text->shadow.colour.colour.value, 0x00203040u);
  // Percent and angle go through their parameters: alpha and vector follow.
  EXPECT_EQ(text->shadow.colour.transparency.Alpha(), 153);
  EXPECT_NEAR(text->shadowDirection.direction.x, 0.0f, 1e-6f);
  EXPECT_FLOAT_EQ(text->shadowDirection.direction.y, 1.0f);
  EXPECT_EQ(text->thirdColour.colour.value, 0x00ABCDEFu);
  EXPECT_EQ(text->thirdColour.transparency.Alpha(), 0);
  EXPECT_EQ(text->extraAmount2.value, 6u);
  EXPECT_EQ(text->placement.corners[3].value, (Vec3{110, 70, 0}));
  EXPECT_EQ(Saved(*text), bytes);
  // A copy keeps every member and the derived values.
  const auto copy = text->Clone();
  EXPECT_EQ(Saved(*copy), bytes);
  EXPECT_EQ(static_cast<TQ_StaticText&>(*copy).shadow.colour.transparency.Alpha(), 153);
}

// Every version reads the same fields; the writer writes version 1.
TEST(TextStream, UnknownTextVersionsReadAsTheFirst) {
  const auto text = ReadAs<TQ_StaticText>(StaticTextBytes(9));
  ASSERT_TRUE(text);
  EXPECT_EQ(Saved(*text), StaticTextBytes(1));
}

TEST(TextStream, ScrollingAndLinkTextsPutTheirFieldFirst) {
  for (int32_t mode : {0, 3}) {
    const std::string bytes = ScrollingTextBytes(mode);
    const auto scrolling = ReadAs<TQ_ScrollingTex>(bytes);
    ASSERT_TRUE(scrolling);
    EXPECT_EQ(scrolling->scrollMode.value, mode);
    EXPECT_EQ(scrolling->text.value, u"HELLO");
    EXPECT_EQ(Saved(*scrolling), bytes);
    EXPECT_EQ(Saved(*scrolling->Clone()), bytes);
  }
  const std::string bytes = TextLinkBytes(4);
  const auto link = ReadAs<TQ_TextLink>(bytes);
  ASSERT_TRUE(link);
  EXPECT_EQ(link->targetSlide.value, 4u);
  EXPECT_EQ(link->shadow.distance.value, 3u);
  EXPECT_EQ(Saved(*link), bytes);
  EXPECT_EQ(Saved(*link->Clone()), bytes);
}

TEST(TextStream, CutTextRefusesTheStream) {
  const std::string bytes = TextLinkBytes(1);
  for (size_t keep : {size_t(30), bytes.size() / 2, bytes.size() - 1}) {
    SCOPED_TRACE(keep);
    EXPECT_THROW(LoadWhole<TQ_ABObj_Constructor>(bytes.substr(0, keep)), StreamFormatError);
  }
}

}  // namespace
}  // namespace zor::test
