#pragma once
#include <cstdint>

namespace zor {

// The alternation of active and idle windows of a chrono control.
class ChronoWindows {
 public:
  static constexpr int32_t kActive = 0;
  static constexpr int32_t kIdle = 1;

  // Where t falls: in no window at all (both lengths 0: the control leaves
  // its parameter unshaped), in an idle window, or at `progress` 0..1 through
  // an active window. Lengths that are negative, NaN or infinite count as 0.
  struct Position {
    enum Kind { kUnshaped, kInIdle, kInActive } kind = kUnshaped;
    float progress = 0.0f;
  };
  Position Walk(float t, float activeLength, float idleLength);

  // A disabled control parks its windows at t, so that enabling it later
  // opens the first active window then.
  void Park(float t);
  void Reset() { Park(0.0f); }

  float NextSwitch() const { return nextSwitch_; }
  int32_t State() const { return state_; }

 private:
  void SkipWholeCycles(float t, double period);

  float nextSwitch_ = 0.0f;
  int32_t state_ = kIdle;
};

}  // namespace zor
