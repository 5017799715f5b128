#pragma once
// The sections of a ribbon between its placing and its quads, a column per
// quantity, and the miters of all of them worked out four at a time: the
// roots and divisions of a ribbon are most of its cost, and four lanes take
// the time of one.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zor {

// Width and alpha (0..255) of a ribbon at one place along it.
struct RibbonShape {
  float width;
  float alpha;
};

struct RibbonSections {
  // At least `count` rows; grown to the longest ribbon and kept, so that a
  // rebuild allocates nothing.
  void Reserve(size_t count);

  // Where each section lies and the direction it points.
  std::vector<float> x, y, z, tx, ty, tz;
  // Its distance back from the ribbon's `to` end; v once mitered.
  std::vector<float> along;
  std::vector<RibbonShape> shapes;
  // Half the width across the bend from the section before it, and whether
  // it lies apart from that one (all bits set) or on it (0).
  std::vector<float> half;
  std::vector<int32_t> apart;
};

// For every section 1 .. count - 1 against the one before it: `half` and
// `apart` as MiterHalfWidth gives them, to the bit; `along` becomes v, as
// LineSettings::RepeatV gives it.
void MiterOnPrevious(RibbonSections& s, size_t count, float repeat);

}  // namespace zor
