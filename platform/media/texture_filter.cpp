#include "platform/media/texture_filter.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace zor {
namespace tex_filter {

uint32_t ResolvePictureFilter(uint32_t filter) {
  return filter == kDefault ? (kTriangle | kDither) : filter;
}

uint32_t ResolveMipFilter(uint32_t filter) { return filter == kDefault ? kBox : filter; }

}  // namespace tex_filter

namespace {

struct Tap {
  uint32_t index;
  float weight;
};

int64_t EdgeIndex(int64_t i, int64_t size, bool mirror) {
  if (mirror) {
    const int64_t period = 2 * size;
    i = ((i % period) + period) % period;
    return i < size ? i : period - 1 - i;
  }
  return ((i % size) + size) % size;
}

// For each destination texel along one axis, the source texels and weights.
std::vector<std::vector<Tap>> AxisTaps(uint32_t src, uint32_t dst, uint32_t kernel, bool mirror) {
  std::vector<std::vector<Tap>> taps(dst);
  const double scale = double(src) / double(dst);
  for (uint32_t d = 0; d < dst; ++d) {
    const double centre = (d + 0.5) * scale - 0.5;
    auto& out = taps[d];
    if (kernel == tex_filter::kPoint) {
      out.push_back({uint32_t(EdgeIndex(int64_t(std::floor((d + 0.5) * scale)), src, mirror)), 1});
      continue;
    }
    double radius = 1.0;
    if (kernel == tex_filter::kTriangle) radius = std::max(1.0, scale);
    if (kernel == tex_filter::kBox) radius = 0.5 * std::max(1.0, scale);
    const auto first = int64_t(std::ceil(centre - radius));
    const auto last = int64_t(std::floor(centre + radius));
    double total = 0;
    for (int64_t s = first; s <= last; ++s) {
      const double dist = std::abs(double(s) - centre);
      const double w = kernel == tex_filter::kBox ? (dist <= radius ? 1.0 : 0.0) : 1.0 - dist / radius;
      if (w <= 0) continue;
      out.push_back({uint32_t(EdgeIndex(s, src, mirror)), float(w)});
      total += w;
    }
    if (out.empty()) {
      out.push_back({uint32_t(EdgeIndex(int64_t(std::lround(centre)), src, mirror)), 1});
      total = 1;
    }
    for (Tap& t : out) t.weight = float(t.weight / total);
  }
  return taps;
}

Texel4 Weighted(const Texel4* base, size_t stride, const std::vector<Tap>& taps) {
  Texel4 sum;
  for (const Tap& t : taps) {
    const Texel4& v = base[t.index * stride];
    sum.r += v.r * t.weight;
    sum.g += v.g * t.weight;
    sum.b += v.b * t.weight;
    sum.a += v.a * t.weight;
  }
  return sum;
}

std::vector<Texel4> PlaceTopLeft(const std::vector<Texel4>& texels, uint32_t width, uint32_t height,
                                 uint32_t new_width, uint32_t new_height) {
  std::vector<Texel4> out(size_t(new_width) * new_height);
  const uint32_t w = std::min(width, new_width), h = std::min(height, new_height);
  for (uint32_t y = 0; y < h; ++y) {
    std::copy_n(texels.begin() + std::ptrdiff_t(size_t(y) * width), w,
                out.begin() + std::ptrdiff_t(size_t(y) * new_width));
  }
  return out;
}

}  // namespace

std::vector<Texel4> ResampleTexels(const std::vector<Texel4>& texels, uint32_t width,
                                   uint32_t height, uint32_t new_width, uint32_t new_height,
                                   uint32_t filter) {
  const uint32_t kernel = tex_filter::Kernel(filter);
  if (kernel == tex_filter::kNone) return PlaceTopLeft(texels, width, height, new_width, new_height);
  if (width == new_width && height == new_height) return texels;

  const auto across = AxisTaps(width, new_width, kernel, filter & tex_filter::kMirrorU);
  const auto down = AxisTaps(height, new_height, kernel, filter & tex_filter::kMirrorV);
  std::vector<Texel4> rows(size_t(new_width) * height);
  for (uint32_t y = 0; y < height; ++y) {
    const Texel4* src = texels.data() + size_t(y) * width;
    for (uint32_t x = 0; x < new_width; ++x) rows[size_t(y) * new_width + x] = Weighted(src, 1, across[x]);
  }
  std::vector<Texel4> out(size_t(new_width) * new_height);
  for (uint32_t y = 0; y < new_height; ++y) {
    for (uint32_t x = 0; x < new_width; ++x) {
      out[size_t(y) * new_width + x] = Weighted(rows.data() + x, new_width, down[y]);
    }
  }
  return out;
}

}  // namespace zor
