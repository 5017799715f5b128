/*
 * Checks how the player's window gets its title, size and place. Resource packs built in memory,
 * and the player's installed one, go through ReadWindowSpec; FitClientToScreen then has to shrink
 * a client size to the usable screen and CentreOn to place it. Those two take plain sizes, so
 * their cases need neither a window nor a real screen.
 */
#include "platform/window/window_size.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/resources/resource_pack.h"

namespace zor {
void InstallPlayerResources();
namespace {

// strlen stops before the terminator, so the stored bytes carry no closing zero.
std::vector<uint8_t> Text(const char* s) { return std::vector<uint8_t>(s, s + std::strlen(s)); }

TEST(WindowSize, ClientSizeComesFromTheStringTable) {
  // Entries 6, 7 and 8 become title, width and height. Reading a number skips leading blanks,
  // accepts a sign and stops at the first character that is no digit, so "  +640px" gives 640; a
  // negative value comes through unclamped.
  const auto bytes = WriteResourcePack({
      {"STRING", 6, "", Text("Evening Show")},
      {"STRING", 7, "", Text("  +640px")},
      {"STRING", 8, "", Text("-12")},
  });
  const auto pack = ResourcePack::FromBytes(bytes);
  ASSERT_TRUE(pack);
  const WindowSpec spec = ReadWindowSpec(*pack);
  EXPECT_EQ(spec.title, u"Evening Show");
  EXPECT_EQ(spec.client, (PixelSize{640, -12}));

  const auto empty = ResourcePack::FromBytes(WriteResourcePack({}));
  ASSERT_TRUE(empty);
  const WindowSpec none = ReadWindowSpec(*empty);
  EXPECT_EQ(none.title, u"");
  EXPECT_EQ(none.client, (PixelSize{0, 0}));
}

TEST(WindowSize, ThePlayersOwnTableGives460By215) {
  InstallPlayerResources();
  ASSERT_TRUE(OwnResources());
  const WindowSpec spec = ReadWindowSpec(*OwnResources());
  EXPECT_EQ(spec.client, (PixelSize{460, 215}));
  EXPECT_FALSE(spec.title.empty());
}

TEST(WindowSize, FitsTheUsableScreenWithTheAspectKept) {
  struct Case {
    PixelSize wanted, screen, fitted;
  };
  const Case cases[] = {
      {{460, 215}, {1920, 1040}, {460, 215}},  // fits as it is
      {{460, 215}, {460, 215}, {460, 215}},    // exactly the screen
      {{460, 215}, {400, 1000}, {400, 186}},   // narrower: 400 * 215 / 460 = 186.96
      {{460, 215}, {1000, 100}, {213, 100}},   // lower: 100 * 460 / 215 = 213.95
      {{460, 215}, {400, 100}, {215, 100}},    // both, in turn: 400x186, then 100 * 400 / 186
      {{460, 215}, {0, 0}, {0, 0}},            // no screen at all
      // Single precision: 9999 * 7001 = 69999999 rounds to 70000000 in float,
      // so the height is 7000 where double arithmetic would give 6999.
      {{10000, 7001}, {9999, 100000}, {9999, 7000}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FitClientToScreen(c.wanted, c.screen), c.fitted)
        << c.wanted.width << "x" << c.wanted.height << " on " << c.screen.width << "x"
        << c.screen.height;
}

TEST(WindowSize, CentresWithIntegerHalves) {
  // Half of the room left over, fractions dropped: (1920 - 460) / 2 = 730 and (1040 - 215) / 2 =
  // 412.5, kept as 412.
  EXPECT_EQ(CentreOn({460, 215}, {1920, 1040}), (PixelSize{730, 412}));
  EXPECT_EQ(CentreOn({401, 200}, {1000, 501}), (PixelSize{299, 150}));
  EXPECT_EQ(CentreOn({100, 100}, {100, 100}), (PixelSize{0, 0}));
}

}  // namespace
}  // namespace zor
