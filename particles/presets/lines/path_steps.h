#pragma once
// How finely a stored path is sampled.
#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace zor {

// Samples one path may be cut into: a few hundred stored nodes at full
// density would otherwise let a small file ask for millions of samples.
inline constexpr size_t kMaxPathSamples = 65536;

// `steps` per segment for a path of `nodes` nodes, fewer when the path would
// pass kMaxPathSamples; at least 1.
inline int32_t BoundedPathSteps(size_t nodes, int32_t steps) {
  const size_t segments = std::max<size_t>(nodes, 2) - 1;
  return int32_t(std::clamp<size_t>(kMaxPathSamples / segments, 1, size_t(std::max(steps, 1))));
}

}  // namespace zor
