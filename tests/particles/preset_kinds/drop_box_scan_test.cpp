// The touching-pair scan of rain drops: whatever the boxes, it makes the same
// calls in the same order as the scan that compares each drop with every
// later one until the boxes start below it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "core/random.h"
#include "particles/presets/kinds/drop_box_scan.h"

namespace zor::test {
namespace {

using Calls = std::vector<std::pair<size_t, size_t>>;

// Ends the later drops of an i now and then, as a merge does.
bool Answer(size_t i, size_t j) { return (i * 7 + j * 3) % 5 != 0; }

Calls Reference(const std::vector<DropBox>& boxes) {
  Calls calls;
  for (size_t i = 0; i < boxes.size(); ++i) {
    for (size_t j = i + 1; j < boxes.size(); ++j) {
      const DropBox &a = boxes[i], &b = boxes[j];
      if (b.top > a.bottom) break;
      if (b.left > a.right || a.left > b.right) continue;
      calls.emplace_back(i, j);
      if (!Answer(i, j)) break;
    }
  }
  return calls;
}

Calls Scanned(const std::vector<DropBox>& boxes) {
  Calls calls;
  ForEachTouchingPair(boxes, [&calls](size_t i, size_t j) {
    calls.emplace_back(i, j);
    return Answer(i, j);
  });
  return calls;
}

// n drops of radius 0.5 to 1.5 times `radius` over a w x h pane, by top.
std::vector<DropBox> Pane(size_t n, float w, float h, float radius) {
  std::vector<DropBox> boxes(n);
  for (DropBox& b : boxes) {
    const float x = RandUnit() * w, y = RandUnit() * h, r = radius * (0.5f + RandUnit());
    b = {y - r, y + r, x - r, x + r};
  }
  std::stable_sort(boxes.begin(), boxes.end(), [](const DropBox& a, const DropBox& b) { return a.top < b.top; });
  return boxes;
}

TEST(DropBoxScanTest, MakesThePlainScansCallsInItsOrder) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  const struct {
    const char* what;
    std::vector<DropBox> (*boxes)();
  } cases[] = {
      {"a wide crowded pane", [] { return Pane(3000, 1100, 1100, 10); }},
      {"a tall narrow pane", [] { return Pane(800, 30, 4000, 10); }},
      {"one very wide drop among small ones",
       [] {
         auto b = Pane(400, 400, 400, 10);
         b[5].left = -1000, b[5].right = 1000;
         return b;
       }},
      {"left and right swapped",
       [] {
         auto b = Pane(400, 300, 300, 12);
         for (size_t i = 0; i < b.size(); i += 3) std::swap(b[i].left, b[i].right);
         return b;
       }},
      {"every drop at one place", [] { return std::vector<DropBox>(50, DropBox{0, 0, 0, 0}); }},
      {"a drop far off", [] {
         auto b = Pane(300, 200, 200, 10);
         b.back().left = b.back().right = 3e38f;
         return b;
       }},
      {"a position that is not a number",
       [] {
         auto b = Pane(300, 200, 200, 10);
         b[40].left = kNaN;
         b[90].bottom = kNaN;
         return b;
       }},
      {"an infinite drop", [] {
         auto b = Pane(300, 200, 200, 10);
         b[7].right = kInf;
         return b;
       }},
      {"tops out of order", [] {
         auto b = Pane(300, 200, 200, 10);
         std::swap(b[10], b[200]);
         return b;
       }},
      {"no drops", [] { return std::vector<DropBox>{}; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SRand(5);
    const std::vector<DropBox> boxes = c.boxes();
    const Calls expected = Reference(boxes);
    EXPECT_EQ(Scanned(boxes), expected);
  }
  SRand(5);
  EXPECT_GT(Reference(Pane(3000, 1100, 1100, 10)).size(), 1000u) << "the crowded pane has touching drops";
}

}  // namespace
}  // namespace zor::test
