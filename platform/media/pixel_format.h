#pragma once
#include <cstdint>

namespace zor {

constexpr uint32_t MakeFourCC(char a, char b, char c, char d) {
  return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 |
         uint32_t(uint8_t(d)) << 24;
}

// Texture formats, numbered as Direct3D 9 numbers them.
enum class PixelFormat : uint32_t {
  Unknown = 0,
  A8R8G8B8 = 21,
  X8R8G8B8 = 22,
  A8 = 28,
  V8U8 = 60,
  V16U16 = 64,
  DXT1 = MakeFourCC('D', 'X', 'T', '1'),
};

// How a format's texels are held in memory. DXT1 is kept decoded, as
// A8R8G8B8 words whose alpha is 0 or 255; its blocks are never stored.
//   A8R8G8B8, X8R8G8B8, DXT1: one little-endian 0xAARRGGBB word (X8: alpha 255)
//   A8: one byte; V8U8: signed u, signed v; V16U16: signed 16-bit u, v.
uint32_t BytesPerTexel(PixelFormat format);
bool IsSupported(PixelFormat format);
bool IsSignedFormat(PixelFormat format);

}  // namespace zor
