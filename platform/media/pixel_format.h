#pragma once
#include <cstdint>

#include "platform/device/d3d_types.h"

namespace zor {

// Texture formats, numbered as the device numbers them: a cast converts.
enum class PixelFormat : uint32_t {
  Unknown = gfx::D3DFMT_UNKNOWN,
  A8R8G8B8 = gfx::D3DFMT_A8R8G8B8,
  X8R8G8B8 = gfx::D3DFMT_X8R8G8B8,
  A8 = gfx::D3DFMT_A8,
  V8U8 = gfx::D3DFMT_V8U8,
  V16U16 = gfx::D3DFMT_V16U16,
  DXT1 = gfx::D3DFMT_DXT1,
};

// How a format's texels are held in memory. DXT1 is kept decoded, as
// A8R8G8B8 words whose alpha is 0 or 255; its blocks are never stored.
//   A8R8G8B8, X8R8G8B8, DXT1: one little-endian 0xAARRGGBB word (X8: alpha 255)
//   A8: one byte; V8U8: signed u, signed v; V16U16: signed 16-bit u, v.
uint32_t BytesPerTexel(PixelFormat format);
bool IsSupported(PixelFormat format);
bool IsSignedFormat(PixelFormat format);

}  // namespace zor
