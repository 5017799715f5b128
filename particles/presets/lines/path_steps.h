#pragma once
// How finely a stored path is sampled.
#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace zor {

// Samples one path may be cut into, as many as the live particles of one
// system: stored paths of ten thousand nodes keep their full density, and
// a path's samples stay in proportion to the bytes its nodes take in the file.
inline constexpr size_t kMaxPathSamples = size_t(1) << 20;

// `steps` per segment for a path of `nodes` nodes, fewer when the path would
// pass kMaxPathSamples; at least 1.
inline int32_t BoundedPathSteps(size_t nodes, int32_t steps) {
  const size_t segments = std::max<size_t>(nodes, 2) - 1;
  return int32_t(std::clamp<size_t>(kMaxPathSamples / segments, 1, size_t(std::max(steps, 1))));
}

}  // namespace zor
