/*
 * Builds a single-level DDS file in one buffer: the pixel format is looked up as flags and masks,
 * the header fields are put at their fixed offsets, and the image bytes follow unchanged. The
 * masks for every format written here are ones that ReadDds maps back to the same format.
 */
#include "platform/media/dds_writer.h"

#include <cstring>

namespace zor {
namespace {

constexpr uint32_t kHeaderBytes = 4 + 124;
constexpr uint32_t kCaps = 0x1, kHeight = 0x2, kWidth = 0x4, kPitch = 0x8, kPixelFormat = 0x1000;
constexpr uint32_t kOutAlphaPixels = 0x1, kOutAlpha = 0x2, kOutRgb = 0x40, kOutBumpDuDv = 0x80000;
constexpr uint32_t kCapsTexture = 0x1000;

struct Layout {
  uint32_t flags, bits, r, g, b, a;
};

bool LayoutOf(PixelFormat format, Layout& out) {
  switch (format) {
    case PixelFormat::A8R8G8B8: out = {kOutRgb | kOutAlphaPixels, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000}; return true;
    case PixelFormat::X8R8G8B8: out = {kOutRgb, 32, 0xFF0000, 0xFF00, 0xFF, 0}; return true;
    case PixelFormat::A8: out = {kOutAlpha, 8, 0, 0, 0, 0xFF}; return true;
    // ReadBump accepts du/dv only with exactly these masks, here and for V16U16, so the two must
    // change together.
    case PixelFormat::V8U8: out = {kOutBumpDuDv, 16, 0x00FF, 0xFF00, 0, 0}; return true;
    case PixelFormat::V16U16: out = {kOutBumpDuDv, 32, 0x0000FFFF, 0xFFFF0000, 0, 0}; return true;
    default: return false;
  }
}

// Writes in the machine's byte order, which has to be little-endian for DDS; the caller keeps at +
// 4 within the buffer.
void Put32(std::vector<uint8_t>& out, size_t at, uint32_t v) { std::memcpy(out.data() + at, &v, 4); }

}  // namespace

std::vector<uint8_t> WriteDds(const Image& image) {
  Layout layout;
  if (image.Empty() || !LayoutOf(image.format, layout)) return {};
  // Zero filling matters: fields not set below, such as the FourCC and the cube map and volume
  // caps, must read as absent.
  std::vector<uint8_t> out(kHeaderBytes + image.bits.size(), 0);
  std::memcpy(out.data(), "DDS ", 4);
  Put32(out, 4, 124);
  Put32(out, 8, kCaps | kHeight | kWidth | kPitch | kPixelFormat);
  Put32(out, 12, image.height);
  Put32(out, 16, image.width);
  Put32(out, 20, image.Pitch());
  Put32(out, 4 + 72, 32);
  Put32(out, 4 + 76, layout.flags);
  Put32(out, 4 + 84, layout.bits);
  Put32(out, 4 + 88, layout.r);
  Put32(out, 4 + 92, layout.g);
  Put32(out, 4 + 96, layout.b);
  Put32(out, 4 + 100, layout.a);
  Put32(out, 4 + 104, kCapsTexture);
  std::memcpy(out.data() + kHeaderBytes, image.bits.data(), image.bits.size());
  return out;
}

}  // namespace zor
