/*
 * Checks which playlist entry is started next, by feeding event codes straight to the order, with
 * no audio graph or files.
 */
#include "player/audio/playlist_order.h"

#include <gtest/gtest.h>

#include <vector>

namespace zor {
namespace {

// The tracks started: one at the start, then one per graph event.
std::vector<int> Started(size_t count, const std::vector<int>& events) {
  PlaylistOrder order;
  std::vector<int> started;
  // Tests whether an index came back, not its value, so entry 0 is recorded; an empty list yields
  // nothing.
  if (auto i = order.Start(count)) started.push_back(static_cast<int>(*i));
  for (int code : events) {
    if (auto i = order.OnGraphEvent(code)) started.push_back(static_cast<int>(*i));
  }
  return started;
}

TEST(PlaylistOrder, PlaysInOrderAndWraps) {
  const int end = PlaylistOrder::kEventComplete;
  const struct {
    const char* what;
    size_t count;
    std::vector<int> events;
    std::vector<int> started;
  } cases[] = {
      {"empty", 0, {end, end}, {}},
      {"one entry repeats", 1, {end, end}, {0, 0, 0}},
      {"three entries wrap", 3, {end, end, end, end}, {0, 1, 2, 0, 1}},
      {"other codes and no event are ignored", 2, {-1, 2, 3, end, 0}, {0, 1}},
  };
  for (const auto& c : cases) EXPECT_EQ(Started(c.count, c.events), c.started) << c.what;
}

TEST(PlaylistOrder, StartingAgainBeginsWithTheFirst) {
  PlaylistOrder order;
  order.Start(3);
  order.OnGraphEvent(PlaylistOrder::kEventComplete);
  // `current()` is one past the entry last started: 1 was started here, so it reads 2.
  EXPECT_EQ(order.current(), 2u);
  EXPECT_EQ(order.Start(3), 0u);
  EXPECT_EQ(order.current(), 1u);
}

}  // namespace
}  // namespace zor
