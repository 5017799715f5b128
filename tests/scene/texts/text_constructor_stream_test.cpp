// Stored forms of the text constructors, every version their readers tell apart.
#include <gtest/gtest.h>

#include "core/timing/random_timeline.h"
#include "scene/texts/scrolling_text_constructor.h"
#include "scene/texts/text_link_constructor.h"
#include "tests/scene/texts/text_constructor_records.h"

namespace zor::test {
namespace {

TEST(TextStream, ConstructorVersionThreeRoundTrips) {
  const std::string bytes = ConstructorBytes(3);
  const auto text = ReadAs<TQ_StaticTextConstructor>(bytes);
  ASSERT_TRUE(text);
  EXPECT_EQ(text->textValueB.value, 8);
  EXPECT_EQ(text->text.value, u"LINK");
  EXPECT_EQ(text->font.value, (FontData{40, 400, 1, u"Arial"}));
  EXPECT_EQ(text->pictureGuid, kTextGuid);
  EXPECT_EQ(text->pictureName, u"text.png");
  EXPECT_EQ(text->pictureFlag, 1);
  EXPECT_EQ(text->position.value, (Vec3{200, 150, 0}));
  EXPECT_EQ(text->WidthParam(), 101u);
  EXPECT_EQ(text->HeightParam(), 40u);
  EXPECT_EQ(Saved(*text), bytes);
  // A copy (its view edges follow the current view) keeps the text's own fields.
  const auto copy = text->Clone();
  const auto& copied = static_cast<const TQ_StaticTextConstructor&>(*copy);
  EXPECT_EQ(copied.pictureGuid, kTextGuid);
  EXPECT_EQ(copied.font.value, text->font.value);
  EXPECT_EQ(copied.WidthParam(), 101u);
}

// Version 2 stores no GUID: the object keeps the fresh one it was made with
// and writes version 3 with it.
TEST(TextStream, ConstructorVersionTwoKeepsItsFreshGuid) {
  const auto text = ReadAs<TQ_StaticTextConstructor>(ConstructorBytes(2));
  ASSERT_TRUE(text);
  EXPECT_FALSE(text->pictureGuid.IsNull());
  EXPECT_EQ(text->pictureFlag, 1);
  ByteFixture written;
  written.Level(u"TQ_StaticTextConstructor", 3).I32(7).I32(8).Wide(u"LINK").I32(40).U32(400).I32(1).Wide(u"Arial");
  written.Wide(GuidToText(text->pictureGuid)).Wide(u"").U8(1);
  const std::string base = ConstructorBytes(2);
  const size_t header = ByteFixture()
                            .Level(u"TQ_StaticTextConstructor", 2)
                            .I32(7)
                            .I32(8)
                            .Wide(u"LINK")
                            .I32(40)
                            .U32(400)
                            .I32(1)
                            .Wide(u"Arial")
                            .Size();
  EXPECT_EQ(Saved(*text), written.Str() + base.substr(header));
}

// Version 1 carries appear, disappear, visible and hidden milliseconds: a
// visible time makes a random timeline of hundredths; none keeps the
// timeline the base levels read.
TEST(TextStream, ConstructorVersionOneDurations) {
  const auto timed = ReadAs<TQ_StaticTextConstructor>(ConstructorBytes(1));
  ASSERT_TRUE(timed);
  const auto* random = dynamic_cast<const ZOR_RandomTimeLine*>(timed->Timeline());
  ASSERT_NE(random, nullptr);
  const RandomTimeLineParams& p = random->params;
  EXPECT_EQ((std::vector<uint32_t>{p.first.min.value, p.first.max.value, p.second.min.value, p.second.max.value,
                                   p.fadeIn.value, p.fadeOut.value}),
            (std::vector<uint32_t>{100, 100, 250, 250, 50, 30}));

  const auto plain = ReadAs<TQ_StaticTextConstructor>(ConstructorBytes(1, 0));
  ASSERT_TRUE(plain);
  EXPECT_EQ(dynamic_cast<const ZOR_RandomTimeLine*>(plain->Timeline()), nullptr);
  EXPECT_NE(plain->Timeline(), nullptr);
  // The durations install the timeline of the stored kind, which they keep:
  // a save writes back the kind the base levels hold.
  EXPECT_EQ(timed->timing.value, plain->timing.value);
  EXPECT_NE(timed->timing.value, ZOR_SmartTiming::kRandom);
}

TEST(TextStream, ScrollingConstructorVersions) {
  const std::string v2 = ScrollingConstructorBytes(2, 5, 3, 2.0f, 4.0f);
  const auto scrolling = ReadAs<TQ_ScrollingTextConstructor>(v2);
  ASSERT_TRUE(scrolling);
  EXPECT_EQ(scrolling->scrollPeriod.value, 5u);
  EXPECT_EQ(scrolling->scrollMode.value, 3);
  EXPECT_FLOAT_EQ(scrolling->verticalRepeat, 2.0f);
  EXPECT_FLOAT_EQ(scrolling->horizontalRepeat, 4.0f);
  EXPECT_FLOAT_EQ(scrolling->horizontalPhase, 1.0f / 3.0f);
  EXPECT_EQ(Saved(*scrolling), v2);
  const auto copy = scrolling->Clone();
  EXPECT_FLOAT_EQ(static_cast<const TQ_ScrollingTextConstructor&>(*copy).horizontalRepeat, 4.0f);

  // Version 1 stores no repeats: they stay 0 and are written as 0.
  const auto old = ReadAs<TQ_ScrollingTextConstructor>(ScrollingConstructorBytes(1, 5, 0));
  ASSERT_TRUE(old);
  EXPECT_EQ(old->verticalRepeat, 0.0f);
  EXPECT_EQ(old->horizontalRepeat, 0.0f);
  EXPECT_EQ(Saved(*old), ScrollingConstructorBytes(2, 5, 0, 0.0f, 0.0f));
}

TEST(TextStream, LinkConstructorRoundTrips) {
  const std::string bytes = LinkConstructorBytes(2);
  const auto link = ReadAs<TQ_TextLinkConstructor>(bytes);
  ASSERT_TRUE(link);
  EXPECT_EQ(link->targetSlide.value, 2u);
  EXPECT_EQ(Saved(*link), bytes);
  const auto copy = link->Clone();
  EXPECT_EQ(static_cast<const TQ_TextLinkConstructor&>(*copy).targetSlide.value, 2u);
}

}  // namespace
}  // namespace zor::test
