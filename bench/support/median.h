#pragma once
// The middle of a set of measurements: one slow or fast block on a shared
// machine does not move it.
#include <algorithm>
#include <cstddef>
#include <vector>

namespace zor::bench {

// The median of `values` (the upper one of an even count); 0 when empty.
inline double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  const auto middle = values.begin() + std::ptrdiff_t(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

}  // namespace zor::bench
