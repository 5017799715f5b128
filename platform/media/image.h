#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/media/pixel_bytes.h"
#include "platform/media/pixel_format.h"

namespace zor {

// One texel as four floats: unsigned formats in 0..1 (r, g, b, a), signed
// formats in -1..1 (u in r, v in g, b and a 1).
struct Texel4 {
  float r = 0, g = 0, b = 0, a = 0;
};

// A picture in memory: one mip level of a texture, rows packed without
// padding, texels as pixel_format.h describes them.
struct Image {
  PixelFormat format = PixelFormat::Unknown;
  uint32_t width = 0;
  uint32_t height = 0;
  PixelBytes bits;

  // Null image when the format is unsupported or the size is empty.
  static Image Make(PixelFormat format, uint32_t width, uint32_t height);
  // The same with texels left as they are, for an image about to be written
  // whole (a resample's destination).
  static Image MakeUninitialised(PixelFormat format, uint32_t width, uint32_t height);

  bool Empty() const { return bits.empty(); }
  uint32_t Pitch() const { return width * BytesPerTexel(format); }
  // The 0xAARRGGBB word of texel (x, y); only for the 32-bit colour formats.
  uint32_t Argb(uint32_t x, uint32_t y) const;
  void SetArgb(uint32_t x, uint32_t y, uint32_t argb);

  // Row y as `width` texels, and back (values in this image's range).
  void ReadRow(uint32_t y, Texel4* out) const;
  void WriteRow(uint32_t y, const Texel4* in);
  std::vector<Texel4> ToTexels() const;
  void FromTexels(const std::vector<Texel4>& texels);
};

// Maps texel values between the unsigned (0..1) and the signed (-1..1) range
// when a conversion changes signedness: s = 2u - 1, u = (s + 1) / 2.
void ConvertTexelRange(Texel4* texels, size_t count, PixelFormat from, PixelFormat to);

// The 32-bit colour formats share one memory layout.
bool IsArgbLayout(PixelFormat format);

}  // namespace zor
