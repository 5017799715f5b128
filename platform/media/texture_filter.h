#pragma once
#include <cstdint>
#include <functional>

#include "platform/media/image.h"

namespace zor {

// Filter values as the picture loader takes them: the low byte picks the
// kernel, the high bits add edge and dither flags.
namespace tex_filter {
constexpr uint32_t kNone = 1;
constexpr uint32_t kPoint = 2;
constexpr uint32_t kLinear = 3;
constexpr uint32_t kTriangle = 4;
constexpr uint32_t kBox = 5;
constexpr uint32_t kMirrorU = 0x10000;
constexpr uint32_t kMirrorV = 0x20000;
constexpr uint32_t kMirrorW = 0x40000;
constexpr uint32_t kMirror = kMirrorU | kMirrorV | kMirrorW;
constexpr uint32_t kDither = 0x80000;
// "Default" for a size, a mip count, a filter or a mip filter.
constexpr uint32_t kDefault = 0xFFFFFFFF;

// kDefault resolves to triangle (with dither) for pictures, box for mips.
uint32_t ResolvePictureFilter(uint32_t filter);
uint32_t ResolveMipFilter(uint32_t filter);
constexpr uint32_t Kernel(uint32_t filter) { return filter & 0xFF; }
}  // namespace tex_filter

// Source rows are read on demand (`read_row` fills `width` texels of row y)
// and finished rows handed out in order (`write_row` gets `new_width` texels).
using RowReader = std::function<void(uint32_t y, Texel4* out)>;
using RowWriter = std::function<void(uint32_t y, const Texel4* row)>;

// Resamples a width x height grid to new_width x new_height with the kernel
// of `filter` (point, linear, triangle or box). Texels beyond an edge wrap
// around, or mirror when the filter has that axis's mirror flag. Kernel kNone
// copies the grid into the top left of the new one and leaves the rest
// transparent black.
void ResampleRows(uint32_t width, uint32_t height, uint32_t new_width, uint32_t new_height,
                  uint32_t filter, const RowReader& read_row, const RowWriter& write_row);

}  // namespace zor
