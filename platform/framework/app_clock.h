#pragma once
#include <cstdint>

namespace zor {

// The application clock: seconds, in double, since it was started. Tests can
// make it step by a fixed amount per frame instead of following real time.
class AppClock {
 public:
  void Start();
  double Time() const;
  // Called once per frame, after the frame has used Time().
  void FrameDone();
  // From now on Time() starts at 0 and advances by `step` per frame.
  void UseFixedStep(double step);
  // Keeps the time it stands at (0 if it was following real time) and from
  // now on advances by `step` per frame.
  void ChangeFixedStep(double step);

 private:
  uint64_t start_ = 0;
  bool fixed_ = false;
  double fixed_step_ = 0.0;
  double fixed_time_ = 0.0;
};

}  // namespace zor
