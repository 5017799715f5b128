/*
 * Keeps texels as packed bytes, row after row without padding, and converts them to and from float
 * texels. Make sets the format, the size and a byte block to match; the other methods rely on
 * those three agreeing. ToTexels and FromTexels go through the same per-format byte layouts in
 * opposite directions, and ConvertTexelRange is the separate step between them when signed and
 * unsigned formats meet.
 */
#include "platform/media/surface.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zor {
namespace {

uint8_t ToUnorm8(float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
// Scaling by 127 gives -127 to 127, so -128 is never written.
int8_t ToSnorm8(float v) { return int8_t(std::lround(std::clamp(v, -1.0f, 1.0f) * 127.0f)); }
int16_t ToSnorm16(float v) { return int16_t(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f)); }
// The lowest stored value lies just beyond -1 (-128 / 127 is about -1.008), hence the lower bound.
float FromSnorm(int v, float max) { return std::max(float(v) / max, -1.0f); }

}  // namespace

bool IsArgbLayout(PixelFormat format) {
  return format == PixelFormat::A8R8G8B8 || format == PixelFormat::X8R8G8B8 ||
         format == PixelFormat::DXT1;
}

Surface Surface::Make(PixelFormat format, uint32_t width, uint32_t height) {
  Surface s;
  // An unsupported format or a zero side gives a default Surface, not an error.
  if (!IsSupported(format) || width == 0 || height == 0) return s;
  s.format = format;
  s.width = width;
  s.height = height;
  s.bits.assign(size_t(width) * height * BytesPerTexel(format), 0);
  if (format == PixelFormat::X8R8G8B8) {
    // Byte 3 of each little-endian word is alpha, which X8R8G8B8 keeps at 255.
    for (size_t i = 3; i < s.bits.size(); i += 4) s.bits[i] = 0xFF;
  }
  return s;
}

// Only for the four-byte ARGB layouts, with x and y inside the surface: neither is checked.
uint32_t Surface::Argb(uint32_t x, uint32_t y) const {
  uint32_t v;
  std::memcpy(&v, &bits[(size_t(y) * width + x) * 4], 4);
  return v;
}

void Surface::SetArgb(uint32_t x, uint32_t y, uint32_t argb) {
  std::memcpy(&bits[(size_t(y) * width + x) * 4], &argb, 4);
}

std::vector<Texel4> Surface::ToTexels() const {
  const size_t n = size_t(width) * height;
  std::vector<Texel4> out(n);
  const uint8_t* p = bits.data();
  for (size_t i = 0; i < n; ++i) {
    Texel4& t = out[i];
    switch (format) {
      case PixelFormat::A8R8G8B8:
      case PixelFormat::X8R8G8B8:
      case PixelFormat::DXT1:
        // The bytes lie in the order blue, green, red, alpha, so red is read from offset 2.
        t = {p[4 * i + 2] / 255.0f, p[4 * i + 1] / 255.0f, p[4 * i] / 255.0f, p[4 * i + 3] / 255.0f};
        break;
      case PixelFormat::A8:
        t = {0, 0, 0, p[i] / 255.0f};
        break;
      case PixelFormat::V8U8:
        t = {FromSnorm(int8_t(p[2 * i]), 127), FromSnorm(int8_t(p[2 * i + 1]), 127), 1, 1};
        break;
      case PixelFormat::V16U16: {
        int16_t uv[2];
        std::memcpy(uv, p + 4 * i, 4);
        t = {FromSnorm(uv[0], 32767), FromSnorm(uv[1], 32767), 1, 1};
        break;
      }
      case PixelFormat::Unknown:
        break;
    }
  }
  return out;
}

void Surface::FromTexels(const std::vector<Texel4>& texels) {
  // A list of the wrong length is allowed: surplus texels are ignored, and a short list leaves the
  // remaining bytes unchanged.
  const size_t n = std::min(texels.size(), size_t(width) * height);
  uint8_t* p = bits.data();
  for (size_t i = 0; i < n; ++i) {
    const Texel4& t = texels[i];
    switch (format) {
      case PixelFormat::A8R8G8B8:
      case PixelFormat::X8R8G8B8:
      case PixelFormat::DXT1: {
        uint8_t a = format == PixelFormat::X8R8G8B8 ? 0xFF : ToUnorm8(t.a);
        // DXT1 alpha is cut at 128: 0.5 rounds to 128 and becomes 255, while 0.49 gives 125 and
        // becomes 0. Texels cut to 0 also lose their colour.
        if (format == PixelFormat::DXT1) a = a >= 128 ? 0xFF : 0;
        const bool transparent = format == PixelFormat::DXT1 && a == 0;
        p[4 * i] = transparent ? 0 : ToUnorm8(t.b);
        p[4 * i + 1] = transparent ? 0 : ToUnorm8(t.g);
        p[4 * i + 2] = transparent ? 0 : ToUnorm8(t.r);
        p[4 * i + 3] = a;
        break;
      }
      case PixelFormat::A8:
        p[i] = ToUnorm8(t.a);
        break;
      case PixelFormat::V8U8:
        p[2 * i] = uint8_t(ToSnorm8(t.r));
        p[2 * i + 1] = uint8_t(ToSnorm8(t.g));
        break;
      case PixelFormat::V16U16: {
        const int16_t uv[2] = {ToSnorm16(t.r), ToSnorm16(t.g)};
        std::memcpy(p + 4 * i, uv, 4);
        break;
      }
      case PixelFormat::Unknown:
        break;
    }
  }
}

void ConvertTexelRange(std::vector<Texel4>& texels, PixelFormat from, PixelFormat to) {
  const bool from_signed = IsSignedFormat(from);
  if (from_signed == IsSignedFormat(to)) return;
  for (Texel4& t : texels) {
    if (from_signed) {
      t = {(t.r + 1) * 0.5f, (t.g + 1) * 0.5f, (t.b + 1) * 0.5f, t.a};
    } else {
      // Maps 0..1 to -1..1, so 0.5 becomes 0. Blue and alpha become 1, as ToTexels gives for
      // signed formats.
      t = {t.r * 2 - 1, t.g * 2 - 1, 1, 1};
    }
  }
}

}  // namespace zor
