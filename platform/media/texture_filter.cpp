/*
 * Resamples a grid of texels row by row, pulling source rows through a reader and passing finished
 * rows to a writer from top to bottom. Each output row is built in two passes: weighted source
 * rows are first summed into one row of source width, then that row is filtered across to the new
 * width. Only a few source rows are held at a time, so the whole picture never has to exist as
 * floats.
 */
#include "platform/media/texture_filter.h"

#include <algorithm>
#include <vector>

#include "platform/media/axis_taps.h"

namespace zor {
namespace tex_filter {

uint32_t ResolvePictureFilter(uint32_t filter) {
  return filter == kDefault ? (kTriangle | kDither) : filter;
}

uint32_t ResolveMipFilter(uint32_t filter) { return filter == kDefault ? kBox : filter; }

}  // namespace tex_filter

namespace {

// The few most recent source rows, so that neighbouring output rows do not
// read the same row again.
class RowCache {
 public:
  RowCache(uint32_t width, const RowReader& read) : read_(read) {
    for (Slot& s : slots_) s.texels.resize(width);
  }
  const Texel4* Get(uint32_t y) {
    // Unused slots hold -1 in a 64-bit field, which no unsigned 32-bit row number can equal.
    for (Slot& s : slots_) {
      if (s.y == int64_t(y)) return s.texels.data();
    }
    // Slots are reused in the order they were filled, whatever was read last: the ninth distinct
    // row replaces the first. A returned pointer therefore holds its row only until its slot comes
    // round again.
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
  // Held by reference, so the reader must outlive the cache.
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
    // Rows below the source are never requested from the reader; they go out as the cleared row.
    if (y < height) {
      read_row(y, src.data());
      std::copy_n(src.begin(), w, out.begin());
    }
    write_row(y, out.data());
  }
}

}  // namespace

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
    // The taps of output row y are the entries from first[y] up to, but not including, first[y +
    // 1]; the across pass reads its own lists the same way.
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
