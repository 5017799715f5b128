#include "platform/device/dxt1.h"

namespace zor::gfx {

namespace {

struct Rgba {
  uint8_t r, g, b, a;
};

Rgba Expand565(uint16_t c) {
  const uint32_t r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
  return {uint8_t(r << 3 | r >> 2), uint8_t(g << 2 | g >> 4), uint8_t(b << 3 | b >> 2), 255};
}

Rgba Mix(Rgba a, Rgba b, int wa, int wb, int d) {
  return {uint8_t((a.r * wa + b.r * wb) / d), uint8_t((a.g * wa + b.g * wb) / d),
          uint8_t((a.b * wa + b.b * wb) / d), 255};
}

}  // namespace

std::vector<uint8_t> DecodeDxt1(const uint8_t* blocks, uint32_t width, uint32_t height) {
  std::vector<uint8_t> out(size_t(width) * height * 4);
  const uint32_t bw = (width + 3) / 4, bh = (height + 3) / 4;
  for (uint32_t by = 0; by < bh; ++by) {
    for (uint32_t bx = 0; bx < bw; ++bx) {
      const uint8_t* b = blocks + (size_t(by) * bw + bx) * 8;
      const uint16_t c0 = uint16_t(b[0] | b[1] << 8), c1 = uint16_t(b[2] | b[3] << 8);
      Rgba palette[4] = {Expand565(c0), Expand565(c1)};
      if (c0 > c1) {
        palette[2] = Mix(palette[0], palette[1], 2, 1, 3);
        palette[3] = Mix(palette[0], palette[1], 1, 2, 3);
      } else {
        palette[2] = Mix(palette[0], palette[1], 1, 1, 2);
        palette[3] = {0, 0, 0, 0};
      }
      const uint32_t bits = uint32_t(b[4]) | uint32_t(b[5]) << 8 | uint32_t(b[6]) << 16 |
                            uint32_t(b[7]) << 24;
      for (uint32_t py = 0; py < 4; ++py) {
        for (uint32_t px = 0; px < 4; ++px) {
          const uint32_t x = bx * 4 + px, y = by * 4 + py;
          if (x >= width || y >= height) continue;
          const Rgba c = palette[(bits >> (2 * (py * 4 + px))) & 3];
          uint8_t* o = &out[(size_t(y) * width + x) * 4];
          o[0] = c.r, o[1] = c.g, o[2] = c.b, o[3] = c.a;
        }
      }
    }
  }
  return out;
}

}  // namespace zor::gfx
