#pragma once
#include <cstdint>

namespace zor {

// Largest picture side accepted from bytes, and largest texture side made.
constexpr uint32_t kMaxPictureSide = 8192;
constexpr uint32_t kMaxTextureSide = 8192;

struct PictureSize {
  uint32_t width = 0;
  uint32_t height = 0;
};

constexpr bool PictureSizeAllowed(uint32_t width, uint32_t height) {
  return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide;
}

}  // namespace zor
