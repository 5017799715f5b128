#include "core/timing/chrono_windows.h"

#include <algorithm>
#include <cmath>

namespace zor {
namespace {

float UsableLength(float length) { return std::isfinite(length) && length > 0.0f ? length : 0.0f; }

// Window by window up to this many cycles behind; further back, whole cycles
// are skipped at once.
constexpr double kWalkCycles = 64.0;
// Hard bound on single window steps, for lengths too small to move a large
// float at all.
constexpr int kMaxSteps = 4096;

}  // namespace

void ChronoWindows::Park(float t) {
  nextSwitch_ = t;
  state_ = kIdle;
}

void ChronoWindows::SkipWholeCycles(float t, double period) {
  const double behind = static_cast<double>(t) - nextSwitch_;
  if (behind <= kWalkCycles * period) return;
  const double cycles = std::floor(behind / period) - 1.0;
  nextSwitch_ = static_cast<float>(nextSwitch_ + cycles * period);
}

ChronoWindows::Position ChronoWindows::Walk(float t, float activeLength, float idleLength) {
  const float active = UsableLength(activeLength);
  const float idle = UsableLength(idleLength);
  if (active == 0.0f && idle == 0.0f) {
    Park(t);
    return {Position::kUnshaped, 0.0f};
  }
  SkipWholeCycles(t, static_cast<double>(active) + idle);
  for (int steps = 0; t >= nextSwitch_; ++steps) {
    if (steps == kMaxSteps) {
      // The lengths cannot move the switch time past t: end this window just after t.
      nextSwitch_ = std::nextafter(t, INFINITY);
      break;
    }
    if (state_ == kActive) {
      nextSwitch_ += idle;
      state_ = kIdle;
    } else {
      nextSwitch_ += active;
      state_ = kActive;
    }
  }
  if (state_ == kIdle || active == 0.0f) return {Position::kInIdle, 0.0f};
  // Within [0, 1] whenever the switch time is finite; pinned there for windows
  // whose end overflowed the float range.
  return {Position::kInActive, std::clamp(1.0f - (nextSwitch_ - t) / active, 0.0f, 1.0f)};
}

}  // namespace zor
