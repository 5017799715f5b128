/*
 * Checks the braced hexadecimal text of a Guid in both directions: writing, parsing back, and
 * refusing malformed text. Writing gives upper-case digits, while parsing takes either case and
 * reports failure as an empty optional.
 */
#include "core/guid.h"

#include <gtest/gtest.h>

namespace zor {
namespace {

TEST(Guid, TextFormMatchesWindowsLayout) {
  Guid g;
  g.data1 = 0xFC4E11FD;
  g.data2 = 0x5193;
  g.data3 = 0x4726;
  // The first two bytes form the fourth text group (BE4E) and the other six the fifth.
  g.data4 = {0xBE, 0x4E, 0xFC, 0x16, 0x6E, 0x3E, 0x43, 0x5C};
  EXPECT_EQ(GuidToText(g), u"{FC4E11FD-5193-4726-BE4E-FC166E3E435C}");
  EXPECT_EQ(GuidFromText(u"{fc4e11fd-5193-4726-be4e-fc166e3e435c}"), g);
  EXPECT_EQ(GuidToText(Guid{}), u"{00000000-0000-0000-0000-000000000000}");
}

TEST(Guid, NewIdentifiersRoundTripAndDiffer) {
  const Guid a = Guid::New(), b = Guid::New();
  EXPECT_NE(a, b);
  EXPECT_FALSE(a.IsNull());
  EXPECT_EQ(GuidToText(a).size(), kGuidTextLength);
  EXPECT_EQ(GuidFromText(GuidToText(a)), a);
}

TEST(Guid, MalformedTextIsRejected) {
  // Near misses of one well-formed identifier, so a failure points to the rule that was not
  // enforced.
  const char16_t* bad[] = {
      u"",
      u"FC4E11FD-5193-4726-BE4E-FC166E3E435C",    // no braces
      u"{FC4E11FD-5193-4726-BE4E-FC166E3E435}",   // short
      u"{FC4E11FD-5193-4726-BE4E-FC166E3E435CC}", // long
      u"{FC4E11FD+5193-4726-BE4E-FC166E3E435C}",  // wrong separator
      u"{FC4E11FD-5193-4726-BE4E-FC166E3E435G}",  // not hex
      u"{FC4E11FD-5193-4726-BE4EF-C166E3E435C}",  // dash misplaced
      u"(FC4E11FD-5193-4726-BE4E-FC166E3E435C)",
  };
  for (const char16_t* text : bad) EXPECT_FALSE(GuidFromText(text).has_value()) << ToUtf8(text);
}

}  // namespace
}  // namespace zor
