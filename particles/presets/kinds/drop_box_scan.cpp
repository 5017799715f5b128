#include "particles/presets/kinds/drop_box_scan.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zor {
namespace {

bool MissSideways(const DropBox& a, const DropBox& b) { return b.left > a.right || a.left > b.right; }

// The scan the strips stand in for, also taken when the boxes do not allow
// strips: a coordinate that is not finite, or tops out of order.
void PlainScan(std::span<const DropBox> boxes, const std::function<bool(size_t, size_t)>& touch) {
  for (size_t i = 0; i < boxes.size(); ++i) {
    const DropBox& a = boxes[i];
    for (size_t j = i + 1; j < boxes.size(); ++j) {
      const DropBox& b = boxes[j];
      if (b.top > a.bottom) break;
      if (MissSideways(a, b)) continue;
      if (!touch(i, j)) break;
    }
  }
}

bool Finite(const DropBox& b) {
  return std::isfinite(b.top) && std::isfinite(b.bottom) && std::isfinite(b.left) && std::isfinite(b.right);
}

}  // namespace

void ForEachTouchingPair(std::span<const DropBox> boxes, const std::function<bool(size_t, size_t)>& touch) {
  const size_t n = boxes.size();
  float lo = 0, hi = 0, widest = 0;
  for (size_t i = 0; i < n; ++i) {
    const DropBox& b = boxes[i];
    if (!Finite(b) || (i > 0 && b.top < boxes[i - 1].top)) return PlainScan(boxes, touch);
    const float l = std::min(b.left, b.right), r = std::max(b.left, b.right);
    lo = i == 0 ? l : std::min(lo, l);
    hi = i == 0 ? r : std::max(hi, r);
    widest = std::max(widest, r - l);
  }
  if (n < 2 || !std::isfinite(hi - lo) || !std::isfinite(widest)) return PlainScan(boxes, touch);

  // Vertical strips at least as wide as the widest drop, so a drop lies in at
  // most three. Two spans that meet share the strip of the larger of their
  // left ends (strip numbers never decrease along x), so the scan of i need
  // only look at the strips of its own span. The wider spans of boxes whose
  // left and right are swapped cover every span their test lets through.
  const size_t most = n;
  float width = std::max(widest, (hi - lo) / float(most));
  if (!(width > 0)) width = 1;
  const size_t strips = std::min(size_t((hi - lo) / width), most) + 1;
  const auto strip = [&](float x) { return std::min(size_t((x - lo) / width), strips - 1); };
  const auto first = [&](const DropBox& b) { return strip(std::min(b.left, b.right)); };
  const auto last = [&](const DropBox& b) { return strip(std::max(b.left, b.right)); };

  // Each strip's boxes in order, one array for all strips.
  std::vector<size_t> start(strips + 1, 0);
  for (const DropBox& b : boxes)
    for (size_t s = first(b); s <= last(b); ++s) ++start[s + 1];
  for (size_t s = 0; s < strips; ++s) start[s + 1] += start[s];
  std::vector<size_t> members(start[strips]);
  std::vector<size_t> fill(start.begin(), start.end() - 1);
  for (size_t j = 0; j < n; ++j)
    for (size_t s = first(boxes[j]); s <= last(boxes[j]); ++s) members[fill[s]++] = j;

  // next[s]: the first member of strip s after the current i (i only grows).
  std::vector<size_t> next(start.begin(), start.end() - 1);
  std::vector<size_t> at;
  for (size_t i = 0; i < n; ++i) {
    const DropBox& a = boxes[i];
    const size_t s0 = first(a), s1 = last(a);
    at.clear();
    for (size_t s = s0; s <= s1; ++s) {
      while (next[s] < start[s + 1] && members[next[s]] <= i) ++next[s];
      at.push_back(next[s]);
    }
    // The strips' members merged in order; a box in two strips is taken once.
    for (;;) {
      size_t j = n;
      for (size_t s = s0; s <= s1; ++s) {
        const size_t k = at[s - s0];
        if (k < start[s + 1] && !(boxes[members[k]].top > a.bottom)) j = std::min(j, members[k]);
      }
      if (j == n) break;
      for (size_t s = s0; s <= s1; ++s) {
        size_t& k = at[s - s0];
        if (k < start[s + 1] && members[k] == j) ++k;
      }
      if (MissSideways(a, boxes[j])) continue;
      if (!touch(i, j)) break;
    }
  }
}

}  // namespace zor
