#pragma once
// The pairs of touching drops on a pane, found without comparing every drop
// with every later one.
#include <cstddef>
#include <functional>
#include <span>

namespace zor {

// A drop's extent on the pane.
struct DropBox {
  float top, bottom, left, right;
};

// Calls touch(i, j) for the pairs a plain scan of `boxes` (ordered by top)
// visits, in its order: for each i in turn, the later boxes j, from i + 1 on,
// until one starts below the bottom of i; a j whose left-right span misses
// that of i is passed over, and touch returning false ends the j's of this i.
// Only boxes that share a strip of the pane with i are looked at, so a pane
// n drops wide costs about n times less than the plain scan. touch may change
// anything but the boxes.
void ForEachTouchingPair(std::span<const DropBox> boxes, const std::function<bool(size_t, size_t)>& touch);

}  // namespace zor
