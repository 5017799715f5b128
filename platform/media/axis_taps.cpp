/*
 * Each destination centre is mapped into source space, the kernel's reach around it is walked,
 * positions past an edge are folded back into range, and the weights are divided by their sum.
 */
#include "platform/media/axis_taps.h"

#include <algorithm>
#include <cmath>

#include "platform/media/texture_filter.h"

namespace zor {
namespace {

int64_t EdgeIndex(int64_t i, int64_t size, bool mirror) {
  if (mirror) {
    const int64_t period = 2 * size;
    // The inner % can be negative, hence the added period: for size 4, -1 becomes 7 and mirrors to
    // 0, while 4 mirrors to 3.
    i = ((i % period) + period) % period;
    return i < size ? i : period - 1 - i;
  }
  return ((i % size) + size) % size;
}

}  // namespace

AxisTaps::AxisTaps(uint32_t src, uint32_t dst, uint32_t kernel, bool mirror) {
  const double scale = double(src) / double(dst);
  double radius = 1.0;
  // Shrinking widens the reach so that no source texel is skipped: from 4 to 2 the box radius is
  // 1, and texel 0 averages sources 0 and 1.
  if (kernel == tex_filter::kTriangle) radius = std::max(1.0, scale);
  if (kernel == tex_filter::kBox) radius = 0.5 * std::max(1.0, scale);
  first.reserve(dst + 1);
  for (uint32_t d = 0; d < dst; ++d) {
    first.push_back(uint32_t(index.size()));
    const double centre = (d + 0.5) * scale - 0.5;
    if (kernel == tex_filter::kPoint) {
      Add(EdgeIndex(int64_t(std::floor((d + 0.5) * scale)), src, mirror), 1.0);
      continue;
    }
    const size_t begin = index.size();
    double total = 0;
    for (auto s = int64_t(std::ceil(centre - radius)); s <= int64_t(std::floor(centre + radius)); ++s) {
      const double dist = std::abs(double(s) - centre);
      const double w = kernel == tex_filter::kBox ? (dist <= radius ? 1.0 : 0.0) : 1.0 - dist / radius;
      if (w <= 0) continue;
      Add(EdgeIndex(s, src, mirror), w);
      total += w;
    }
    // Keeps first[d + 1] above first[d] even if no position got a weight.
    if (index.size() == begin) {
      Add(EdgeIndex(std::llround(centre), src, mirror), 1.0);
      total = 1;
    }
    for (size_t k = begin; k < index.size(); ++k) weight[k] = float(weight[k] / total);
  }
  first.push_back(uint32_t(index.size()));
}

void AxisTaps::Add(int64_t i, double w) {
  index.push_back(uint32_t(i));
  weight.push_back(float(w));
}

}  // namespace zor
