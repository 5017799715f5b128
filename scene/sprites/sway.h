#pragma once
// The lean of a swaying sprite (grass blades, flowers) about its foot.
#include <algorithm>
#include <cmath>

namespace zor::sway {

inline constexpr float kHalfTurn = 3.1415927f;
inline constexpr float kQuarterTurn = kHalfTurn / 2.0f;
// A sway of 90 degrees or more would lean the sprite out to infinity: the
// angle stops a degree short.
inline constexpr float kMaxDegrees = 89.0f;

// tan(theta) for theta = sin(phase) x amplitude degrees.
inline float Lean(float phase, float amplitudeDegrees) {
  const float theta = std::clamp(std::sin(phase) * amplitudeDegrees, -kMaxDegrees, kMaxDegrees);
  return std::tan(theta * kHalfTurn / 180.0f);
}

}  // namespace zor::sway
