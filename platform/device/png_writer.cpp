/*
 * Checks that the pixel count matches the size, then unpacks each ARGB word into R, G, B, A bytes
 * for stb to write.
 */
#include "platform/device/png_writer.h"

#include <stb_image_write.h>

namespace zor::gfx {

bool WritePng(const std::string& path, int width, int height, const std::vector<uint32_t>& argb) {
  if (width <= 0 || height <= 0 || argb.size() != size_t(width) * size_t(height)) return false;
  std::vector<uint8_t> rgba(argb.size() * 4);
  for (size_t i = 0; i < argb.size(); ++i) {
    // Word 0x80FF4020 becomes bytes FF 40 20 80.
    rgba[4 * i + 0] = uint8_t(argb[i] >> 16);
    rgba[4 * i + 1] = uint8_t(argb[i] >> 8);
    rgba[4 * i + 2] = uint8_t(argb[i]);
    rgba[4 * i + 3] = uint8_t(argb[i] >> 24);
  }
  return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

}  // namespace zor::gfx
