/*
 * Checks conversion between UTF-8 and UTF-16 both ways, with damaged input replaced rather than
 * rejected, and the reading of an integer from the start of a string.
 */
#include "core/zor_string.h"

#include <gtest/gtest.h>

namespace zor {
namespace {

TEST(ZorString, Utf8RoundTripIncludingSurrogatePairs) {
  const std::string text = "Tolvessa \xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\x86";
  const zor_string wide = FromUtf8(text);
  EXPECT_EQ(wide, u"Tolvessa été € 🎆");
  EXPECT_EQ(ToUtf8(wide), text);
}

TEST(ZorString, InvalidSequencesBecomeReplacementCharacters) {
  // The literal is split so that b isn't read as another hex digit of the escape.
  EXPECT_EQ(FromUtf8("a\xFF" "b"), u"a\uFFFDb");
  EXPECT_EQ(FromUtf8("\xC3"), u"\uFFFD");            // truncated at the end
  EXPECT_EQ(FromUtf8("\xC0\xAF"), u"\uFFFD\uFFFD");  // overlong
  EXPECT_EQ(ToUtf8(std::u16string(1, char16_t{0xD800})), "\xEF\xBF\xBD");  // lone surrogate
}

// Reading skips leading white space, stops at the first non-digit and clamps on overflow.
TEST(ZorString, LeadingIntReadsLikeTheWindowsRuntime) {
  struct Case {
    const char16_t* text;
    int32_t value;
  } cases[] = {{u"460", 460},     {u"  215", 215},  {u"-12x", -12},        {u"+7", 7},
               {u"abc", 0},       {u"", 0},         {u"\t\n 3 4", 3},       {u"99999999999", INT32_MAX},
               {u"-99999999999", INT32_MIN}};
  for (const Case& c : cases) EXPECT_EQ(LeadingInt(c.text), c.value) << ToUtf8(c.text);
}

}  // namespace
}  // namespace zor
