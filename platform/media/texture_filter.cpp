#include "platform/media/texture_filter.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zor {
namespace tex_filter {

uint32_t ResolvePictureFilter(uint32_t filter) {
  return filter == kDefault ? (kTriangle | kDither) : filter;
}

uint32_t ResolveMipFilter(uint32_t filter) { return filter == kDefault ? kBox : filter; }

}  // namespace tex_filter

namespace {

int64_t EdgeIndex(int64_t i, int64_t size, bool mirror) {
  if (mirror) {
    const int64_t period = 2 * size;
    i = ((i % period) + period) % period;
    return i < size ? i : period - 1 - i;
  }
  return ((i % size) + size) % size;
}

// For each destination texel along one axis: the source texels it reads
// (taps first[d] .. first[d + 1] - 1 of index and weight).
struct AxisTaps {
  std::vector<uint32_t> first;
  std::vector<uint32_t> index;
  std::vector<float> weight;

  AxisTaps(uint32_t src, uint32_t dst, uint32_t kernel, bool mirror) {
    const double scale = double(src) / double(dst);
    double radius = 1.0;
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
      if (index.size() == begin) {
        Add(EdgeIndex(std::llround(centre), src, mirror), 1.0);
        total = 1;
      }
      for (size_t k = begin; k < index.size(); ++k) weight[k] = float(weight[k] / total);
    }
    first.push_back(uint32_t(index.size()));
  }

  void Add(int64_t i, double w) {
    index.push_back(uint32_t(i));
    weight.push_back(float(w));
  }
};

// The few most recent source rows, so that neighbouring output rows do not
// read the same row again.
class RowCache {
 public:
  RowCache(uint32_t width, const RowReader& read) : read_(read) {
    for (Slot& s : slots_) s.texels.resize(width);
  }
  const Texel4* Get(uint32_t y) {
    for (Slot& s : slots_) {
      if (s.y == int64_t(y)) return s.texels.data();
    }
    Slot& s = slots_[next_++ % kSlots];
    s.y = y;
    read_(y, s.texels.data());
    return s.texels.data();
  }

 private:
  static constexpr size_t kSlots = 8;
  struct Slot {
    int64_t y = -1;
    std::vector<Texel4> texels;
  };
  const RowReader& read_;
  Slot slots_[kSlots];
  size_t next_ = 0;
};

void AddScaled(Texel4* acc, const Texel4* row, float w, uint32_t n) {
  for (uint32_t x = 0; x < n; ++x) {
    acc[x].r += row[x].r * w;
    acc[x].g += row[x].g * w;
    acc[x].b += row[x].b * w;
    acc[x].a += row[x].a * w;
  }
}

void PlaceTopLeft(uint32_t width, uint32_t height, uint32_t new_width, uint32_t new_height,
                  const RowReader& read_row, const RowWriter& write_row) {
  std::vector<Texel4> src(width), out(new_width);
  const uint32_t w = std::min(width, new_width);
  for (uint32_t y = 0; y < new_height; ++y) {
    std::fill(out.begin(), out.end(), Texel4{});
    if (y < height) {
      read_row(y, src.data());
      std::copy_n(src.begin(), w, out.begin());
    }
    write_row(y, out.data());
  }
}

// Weights of one axis in fixed point: each destination texel's weights sum
// to exactly kOne.
constexpr int32_t kWeightBits = 12;
constexpr int32_t kOne = 1 << kWeightBits;

// Kept apart, with unaliased pointers, so that the compiler vectorises it.
void AddWeightedRow(int32_t* __restrict sum, const uint8_t* __restrict row, int32_t weight, size_t n) {
  for (size_t i = 0; i < n; ++i) sum[i] += int32_t(row[i]) * weight;
}

std::vector<int32_t> FixedWeights(const AxisTaps& taps) {
  std::vector<int32_t> fixed(taps.weight.size());
  for (size_t d = 0; d + 1 < taps.first.size(); ++d) {
    int32_t total = 0;
    size_t largest = taps.first[d];
    for (size_t k = taps.first[d]; k < taps.first[d + 1]; ++k) {
      fixed[k] = int32_t(std::lround(taps.weight[k] * kOne));
      total += fixed[k];
      if (fixed[k] > fixed[largest]) largest = k;
    }
    fixed[largest] += kOne - total;
  }
  return fixed;
}

}  // namespace

void ResampleArgb(const Image& source, Image& dest, uint32_t filter) {
  const uint32_t kernel = tex_filter::Kernel(filter);
  const uint32_t sw = source.width, dw = dest.width;
  const AxisTaps across(sw, dw, kernel, filter & tex_filter::kMirrorU);
  const AxisTaps down(source.height, dest.height, kernel, filter & tex_filter::kMirrorV);
  const std::vector<int32_t> across_w = FixedWeights(across), down_w = FixedWeights(down);
  const bool opaque = dest.format == PixelFormat::X8R8G8B8;
  std::vector<int32_t> column(size_t(sw) * 4);
  for (uint32_t y = 0; y < dest.height; ++y) {
    // Vertical first, over whole source rows: 8.8 fixed point per channel.
    std::fill(column.begin(), column.end(), 0);
    for (uint32_t k = down.first[y]; k < down.first[y + 1]; ++k) {
      AddWeightedRow(column.data(), source.bits.data() + size_t(down.index[k]) * source.Pitch(),
                     down_w[k], column.size());
    }
    for (int32_t& c : column) c = (c + (1 << (kWeightBits - 9))) >> (kWeightBits - 8);
    uint8_t* out = dest.bits.data() + size_t(y) * dest.Pitch();
    for (uint32_t x = 0; x < dw; ++x) {
      int32_t sum[4] = {0, 0, 0, 0};
      for (uint32_t k = across.first[x]; k < across.first[x + 1]; ++k) {
        const int32_t* texel = column.data() + size_t(across.index[k]) * 4;
        const int32_t w = across_w[k];
        for (int c = 0; c < 4; ++c) sum[c] += texel[c] * w;
      }
      for (int c = 0; c < 4; ++c) out[4 * x + c] = uint8_t((sum[c] + (1 << (kWeightBits + 7))) >> (kWeightBits + 8));
      if (opaque) out[4 * x + 3] = 0xFF;
    }
  }
}

void ResampleRows(uint32_t width, uint32_t height, uint32_t new_width, uint32_t new_height,
                  uint32_t filter, const RowReader& read_row, const RowWriter& write_row) {
  const uint32_t kernel = tex_filter::Kernel(filter);
  if (kernel == tex_filter::kNone) {
    PlaceTopLeft(width, height, new_width, new_height, read_row, write_row);
    return;
  }
  const AxisTaps across(width, new_width, kernel, filter & tex_filter::kMirrorU);
  const AxisTaps down(height, new_height, kernel, filter & tex_filter::kMirrorV);
  RowCache rows(width, read_row);
  std::vector<Texel4> column_sum(width), out(new_width);
  for (uint32_t y = 0; y < new_height; ++y) {
    std::fill(column_sum.begin(), column_sum.end(), Texel4{});
    for (uint32_t k = down.first[y]; k < down.first[y + 1]; ++k) {
      AddScaled(column_sum.data(), rows.Get(down.index[k]), down.weight[k], width);
    }
    for (uint32_t x = 0; x < new_width; ++x) {
      Texel4 sum;
      for (uint32_t k = across.first[x]; k < across.first[x + 1]; ++k) {
        const Texel4& t = column_sum[across.index[k]];
        const float w = across.weight[k];
        sum.r += t.r * w;
        sum.g += t.g * w;
        sum.b += t.b * w;
        sum.a += t.a * w;
      }
      out[x] = sum;
    }
    write_row(y, out.data());
  }
}

}  // namespace zor
