/*
 * Stores one picture level as packed bytes and translates its rows to and from float texels.
 * Reading and writing a row hold the per-format knowledge, and the whole-image calls just repeat
 * them. Values follow the image's own range, so moving between signed and unsigned formats also
 * needs the range conversion at the end. DXT1 images are held here as decoded 32-bit words with
 * one-bit alpha, not as blocks.
 */
#include "platform/media/image.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace zor {
namespace {

// Rounds to nearest after clamping; faster than lround in the row loops.
uint8_t ToUnorm8(float v) { return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
// Halves round away from zero: -0.5 at 127 is -63.5 and becomes -64. The lowest result is -max, so
// -128 is never produced.
int32_t ToSnorm(float v, float max) {
  const float s = std::clamp(v, -1.0f, 1.0f) * max;
  return int32_t(s < 0 ? s - 0.5f : s + 0.5f);
}
// The clamp is for the one stored value below -max: -128 / 127 would fall just under -1.
float FromSnorm(int v, float max) { return std::max(float(v) / max, -1.0f); }

// Built once on first use; byte values then turn into floats by lookup instead of a division.
const std::array<float, 256>& UnormTable() {
  static const auto table = [] {
    std::array<float, 256> t{};
    for (int i = 0; i < 256; ++i) t[i] = float(i) / 255.0f;
    return t;
  }();
  return table;
}

// An image of that shape with the bytes `allocate` gives; the null image
// when the format is unsupported or the size is empty.
template <class Allocate>
Image Shaped(PixelFormat format, uint32_t width, uint32_t height, Allocate allocate) {
  Image s;
  if (!IsSupported(format) || width == 0 || height == 0) return s;
  s.format = format;
  s.width = width;
  s.height = height;
  s.bits = allocate(size_t(width) * height * BytesPerTexel(format));
  return s;
}

}  // namespace

bool IsArgbLayout(PixelFormat format) {
  return format == PixelFormat::A8R8G8B8 || format == PixelFormat::X8R8G8B8 ||
         format == PixelFormat::DXT1;
}

Image Image::MakeUninitialised(PixelFormat format, uint32_t width, uint32_t height) {
  return Shaped(format, width, height, PixelBytes::Uninitialised);
}

Image Image::Make(PixelFormat format, uint32_t width, uint32_t height) {
  Image s = Shaped(format, width, height, [](size_t size) { return PixelBytes(size); });
  // The unused byte is kept at 0xFF so that these texels read as opaque. For a null image `bits`
  // is empty and the loop does nothing.
  if (format == PixelFormat::X8R8G8B8) {
    const uint32_t opaque_black = 0xFF000000u;
    uint8_t* p = s.bits.data();
    for (size_t i = 0; i < s.bits.size(); i += 4) std::memcpy(p + i, &opaque_black, 4);
  }
  return s;
}

// No bounds check: x and y must lie inside the image. Going through memcpy avoids a misaligned or
// wrongly typed access to the byte buffer.
uint32_t Image::Argb(uint32_t x, uint32_t y) const {
  uint32_t v;
  std::memcpy(&v, bits.data() + (size_t(y) * width + x) * 4, 4);
  return v;
}

void Image::SetArgb(uint32_t x, uint32_t y, uint32_t argb) {
  std::memcpy(bits.data() + (size_t(y) * width + x) * 4, &argb, 4);
}

// `out` must have room for `width` texels. An Unknown format leaves it untouched.
void Image::ReadRow(uint32_t y, Texel4* out) const {
  const uint8_t* p = bits.data() + size_t(y) * Pitch();
  const auto& unorm = UnormTable();
  switch (format) {
    case PixelFormat::A8R8G8B8:
    case PixelFormat::X8R8G8B8:
    case PixelFormat::DXT1:
      // The 0xAARRGGBB word lies in memory as blue, green, red, alpha, hence the reversed indices.
      for (uint32_t x = 0; x < width; ++x, p += 4) out[x] = {unorm[p[2]], unorm[p[1]], unorm[p[0]], unorm[p[3]]};
      break;
    case PixelFormat::A8:
      for (uint32_t x = 0; x < width; ++x) out[x] = {0, 0, 0, unorm[p[x]]};
      break;
    case PixelFormat::V8U8:
      for (uint32_t x = 0; x < width; ++x, p += 2) {
        out[x] = {FromSnorm(int8_t(p[0]), 127), FromSnorm(int8_t(p[1]), 127), 1, 1};
      }
      break;
    case PixelFormat::V16U16:
      for (uint32_t x = 0; x < width; ++x, p += 4) {
        int16_t uv[2];
        std::memcpy(uv, p, 4);
        out[x] = {FromSnorm(uv[0], 32767), FromSnorm(uv[1], 32767), 1, 1};
      }
      break;
    case PixelFormat::Unknown:
      break;
  }
}

void Image::WriteRow(uint32_t y, const Texel4* in) {
  uint8_t* p = bits.data() + size_t(y) * Pitch();
  switch (format) {
    case PixelFormat::A8R8G8B8:
    case PixelFormat::X8R8G8B8:
      for (uint32_t x = 0; x < width; ++x, p += 4) {
        p[0] = ToUnorm8(in[x].b);
        p[1] = ToUnorm8(in[x].g);
        p[2] = ToUnorm8(in[x].r);
        // Whatever alpha comes in is replaced, which keeps the rule that the unused byte is 0xFF.
        p[3] = format == PixelFormat::X8R8G8B8 ? 0xFF : ToUnorm8(in[x].a);
      }
      break;
    case PixelFormat::DXT1:  // one-bit alpha; transparent texels are black
      for (uint32_t x = 0; x < width; ++x, p += 4) {
        // The threshold is the one EncodeDxt1Block uses, so a texel made opaque here stays opaque
        // when encoded. Alpha 0.5 gives 128 and counts as opaque.
        const bool opaque = ToUnorm8(in[x].a) >= 128;
        p[0] = opaque ? ToUnorm8(in[x].b) : 0;
        p[1] = opaque ? ToUnorm8(in[x].g) : 0;
        p[2] = opaque ? ToUnorm8(in[x].r) : 0;
        p[3] = opaque ? 0xFF : 0;
      }
      break;
    case PixelFormat::A8:
      for (uint32_t x = 0; x < width; ++x) p[x] = ToUnorm8(in[x].a);
      break;
    case PixelFormat::V8U8:
      for (uint32_t x = 0; x < width; ++x, p += 2) {
        // Only r and g are stored; b and a are lost and read back as 1.
        p[0] = uint8_t(int8_t(ToSnorm(in[x].r, 127)));
        p[1] = uint8_t(int8_t(ToSnorm(in[x].g, 127)));
      }
      break;
    case PixelFormat::V16U16:
      for (uint32_t x = 0; x < width; ++x, p += 4) {
        const int16_t uv[2] = {int16_t(ToSnorm(in[x].r, 32767)), int16_t(ToSnorm(in[x].g, 32767))};
        std::memcpy(p, uv, 4);
      }
      break;
    case PixelFormat::Unknown:
      break;
  }
}

std::vector<Texel4> Image::ToTexels() const {
  std::vector<Texel4> out(size_t(width) * height);
  for (uint32_t y = 0; y < height; ++y) ReadRow(y, out.data() + size_t(y) * width);
  return out;
}

void Image::FromTexels(const std::vector<Texel4>& texels) {
  // Too few texels leave the image as it was; surplus ones are ignored.
  if (texels.size() < size_t(width) * height) return;
  for (uint32_t y = 0; y < height; ++y) WriteRow(y, texels.data() + size_t(y) * width);
}

void ConvertTexelRange(Texel4* texels, size_t count, PixelFormat from, PixelFormat to) {
  const bool from_signed = IsSignedFormat(from);
  if (from_signed == IsSignedFormat(to)) return;
  for (size_t i = 0; i < count; ++i) {
    Texel4& t = texels[i];
    if (from_signed) {
      t = {(t.r + 1) * 0.5f, (t.g + 1) * 0.5f, (t.b + 1) * 0.5f, t.a};
    } else {
      // Signed formats have two channels, so blue and alpha are set to the constant 1 that ReadRow
      // gives for them.
      t = {t.r * 2 - 1, t.g * 2 - 1, 1, 1};
    }
  }
}

}  // namespace zor
