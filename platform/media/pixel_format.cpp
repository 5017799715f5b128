/*
 * Gives the bytes one texel takes in memory and derives support from it: a format whose size comes
 * out as 0, such as Unknown, counts as unsupported.
 */
#include "platform/media/pixel_format.h"

namespace zor {

uint32_t BytesPerTexel(PixelFormat format) {
  switch (format) {
    case PixelFormat::A8R8G8B8:
    case PixelFormat::X8R8G8B8:
    case PixelFormat::DXT1:
    case PixelFormat::V16U16:
      return 4;
    case PixelFormat::V8U8:
      return 2;
    case PixelFormat::A8:
      return 1;
    case PixelFormat::Unknown:
      break;
  }
  return 0;
}

bool IsSupported(PixelFormat format) { return BytesPerTexel(format) != 0; }

bool IsSignedFormat(PixelFormat format) {
  return format == PixelFormat::V8U8 || format == PixelFormat::V16U16;
}

}  // namespace zor
