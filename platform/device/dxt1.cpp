#include "platform/device/dxt1.h"

#include "platform/media/dxt_blocks.h"

namespace zor::gfx {

// Decodes block by block into a full-size picture, dropping texels beyond its edges: a width of 5
// takes two blocks per row, and the second supplies only its first column. The caller guarantees
// enough input bytes.
std::vector<uint32_t> DecodeDxt1(const uint8_t* blocks, uint32_t width, uint32_t height) {
  std::vector<uint32_t> out(size_t(width) * height);
  const uint32_t bw = (width + 3) / 4, bh = (height + 3) / 4;
  uint32_t texels[16];
  for (uint32_t by = 0; by < bh; ++by) {
    for (uint32_t bx = 0; bx < bw; ++bx) {
      DecodeDxtBlock(DxtKind::Dxt1, blocks + (size_t(by) * bw + bx) * 8, texels);
      for (uint32_t i = 0; i < 16; ++i) {
        const uint32_t x = bx * 4 + i % 4, y = by * 4 + i / 4;
        if (x < width && y < height) out[size_t(y) * width + x] = texels[i];
      }
    }
  }
  return out;
}

}  // namespace zor::gfx
