#pragma once
#include <cstdint>

namespace zor {

// State codes shared by every timeline kind and every reader of a timeline.
enum TimelineState : int32_t {
  kStateVisible = 0,
  kStateHidden = 1,
  kStateAppearing = 2,
  kStateDisappearing = 3,
};

// A state with its visibility: 1 visible, 0 hidden, rising or falling in fades.
struct Visibility {
  int32_t state = kStateHidden;
  float value = 0.0f;
  friend bool operator==(const Visibility&, const Visibility&) = default;
};

}  // namespace zor
