#pragma once
#include <cstdint>
#include <vector>

namespace zor {

// For each destination texel along one axis of a resample: the source texels
// it reads (taps first[d] .. first[d + 1] - 1 of index and weight), with
// weights that sum to 1. Kernels and edge handling as texture_filter.h
// describes them; every texel has at least one tap.
struct AxisTaps {
  std::vector<uint32_t> first;
  std::vector<uint32_t> index;
  std::vector<float> weight;

  AxisTaps(uint32_t src, uint32_t dst, uint32_t kernel, bool mirror);

 private:
  void Add(int64_t i, double w);
};

}  // namespace zor
