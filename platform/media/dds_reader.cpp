/*
 * Parses a DDS header held in memory and turns the top level behind it into an Image. ReadDdsSize
 * does all the checks on signature, sizes and caps, and ReadDds runs it first, so the later header
 * reads stay in bounds. The pixel format then picks one of three readers: compressed blocks, bump
 * pairs copied as they are, or masked texels converted one by one. Each reader checks the data
 * length before it makes an image.
 */
#include "platform/media/dds_reader.h"

#include <bit>
#include <cstring>

#include "platform/media/dxt_blocks.h"
#include "platform/media/picture_limits.h"

namespace zor {
namespace {

constexpr size_t kHeaderEnd = 4 + 124;
constexpr uint32_t kPfAlphaPixels = 0x1, kPfAlpha = 0x2, kPfFourCC = 0x4, kPfRgb = 0x40,
                   kPfLuminance = 0x20000, kPfBumpDuDv = 0x80000;
constexpr uint32_t kCaps2CubeMap = 0x200, kCaps2Volume = 0x200000;

uint32_t Read32(std::span<const uint8_t> b, size_t at) {
  uint32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

struct PixelLayout {
  uint32_t flags, fourcc, bits, r, g, b, a;
};

// One channel of a masked texel, scaled to 0..255.
uint32_t Channel(uint32_t texel, uint32_t mask) {
  // A zero mask has to leave here: countr_zero would give 32, too far to shift, and max would be
  // 0, a division by zero.
  if (mask == 0) return 0;
  const uint32_t shift = std::countr_zero(mask);
  const uint64_t max = uint64_t(mask) >> shift;
  const uint64_t v = (texel & mask) >> shift;
  // Rounds to nearest: for mask 0xF800 a field of 16 gives (16 * 255 + 15) / 31 = 132, and the
  // full 31 gives 255. The product needs 64 bits when the mask is wide.
  return uint32_t((v * 255 + max / 2) / max);
}

std::optional<Image> ReadBlocks(std::span<const uint8_t> data, uint32_t w, uint32_t h,
                                  DxtKind kind) {
  // Partial blocks at the right and bottom are stored whole, so 5 x 5 texels take 2 x 2 blocks.
  const size_t bw = (size_t(w) + 3) / 4, bh = (size_t(h) + 3) / 4;
  const size_t block_bytes = DxtBlockBytes(kind);
  if (data.size() / block_bytes < bw * bh) return std::nullopt;
  Image s = Image::Make(kind == DxtKind::Dxt1 ? PixelFormat::DXT1 : PixelFormat::A8R8G8B8, w, h);
  DecodeDxtImage(kind, data.data(), bw * block_bytes, s);
  return s;
}

std::optional<Image> ReadBump(std::span<const uint8_t> data, uint32_t w, uint32_t h,
                                const PixelLayout& pf) {
  PixelFormat format;
  // Only these masks match the memory order of the two formats, which is what lets the texels be
  // copied without conversion.
  if (pf.bits == 16 && pf.r == 0x00FF && pf.g == 0xFF00) {
    format = PixelFormat::V8U8;
  } else if (pf.bits == 32 && pf.r == 0x0000FFFF && pf.g == 0xFFFF0000) {
    format = PixelFormat::V16U16;
  } else {
    return std::nullopt;
  }
  if (data.size() / BytesPerTexel(format) < size_t(w) * h) return std::nullopt;
  Image s = Image::Make(format, w, h);
  std::memcpy(s.bits.data(), data.data(), s.bits.size());
  return s;
}

std::optional<Image> ReadMasked(std::span<const uint8_t> data, uint32_t w, uint32_t h,
                                  const PixelLayout& pf) {
  // Keeps bytes within 1..4, so that it can divide the data size and a texel fits the 32-bit word
  // it is copied into.
  if (pf.bits != 8 && pf.bits != 16 && pf.bits != 24 && pf.bits != 32) return std::nullopt;
  const uint32_t bytes = pf.bits / 8;
  const size_t count = size_t(w) * h;
  if (data.size() / bytes < count) return std::nullopt;
  const bool alpha_only = (pf.flags & kPfAlpha) && !(pf.flags & (kPfRgb | kPfLuminance));
  // An alpha flag with an empty mask counts as no alpha; otherwise every texel would come out
  // transparent.
  const bool has_alpha = (pf.flags & (kPfAlphaPixels | kPfAlpha)) && pf.a != 0;
  const bool luminance = pf.flags & kPfLuminance;
  if (!alpha_only && !(pf.flags & (kPfRgb | kPfLuminance))) return std::nullopt;
  const PixelFormat format = alpha_only  ? PixelFormat::A8
                             : has_alpha ? PixelFormat::A8R8G8B8
                                         : PixelFormat::X8R8G8B8;
  Image s = Image::Make(format, w, h);
  for (size_t i = 0; i < count; ++i) {
    // Cleared for each texel because narrower ones fill only the low bytes, and the rest must not
    // reach the masks.
    uint32_t texel = 0;
    std::memcpy(&texel, data.data() + i * bytes, bytes);
    if (alpha_only) {
      s.bits[i] = uint8_t(Channel(texel, pf.a));
      continue;
    }
    const uint32_t r = Channel(texel, pf.r);
    // Luminance pictures carry their grey in the red mask, which is spread over all three
    // channels.
    const uint32_t g = luminance ? r : Channel(texel, pf.g);
    const uint32_t b = luminance ? r : Channel(texel, pf.b);
    const uint32_t a = has_alpha ? Channel(texel, pf.a) : 255;
    const uint32_t argb = a << 24 | r << 16 | g << 8 | b;
    std::memcpy(&s.bits[i * 4], &argb, 4);
  }
  return s;
}

}  // namespace

bool LooksLikeDds(std::span<const uint8_t> bytes) {
  return bytes.size() >= 4 && std::memcmp(bytes.data(), "DDS ", 4) == 0;
}

std::optional<PictureSize> ReadDdsSize(std::span<const uint8_t> bytes) {
  // The length test comes before any Read32, which checks no bounds itself.
  if (!LooksLikeDds(bytes) || bytes.size() < kHeaderEnd) return std::nullopt;
  if (Read32(bytes, 4) != 124 || Read32(bytes, 4 + 72) != 32) return std::nullopt;
  const uint32_t h = Read32(bytes, 4 + 8), w = Read32(bytes, 4 + 12);
  // Refuses the dimensions before anything is allocated for them.
  if (!PictureSizeAllowed(w, h)) return std::nullopt;
  if (Read32(bytes, 4 + 108) & (kCaps2CubeMap | kCaps2Volume)) return std::nullopt;
  return PictureSize{w, h};
}

std::optional<Image> ReadDds(std::span<const uint8_t> bytes) {
  const std::optional<PictureSize> size = ReadDdsSize(bytes);
  if (!size) return std::nullopt;
  const uint32_t w = size->width, h = size->height;
  const PixelLayout pf{Read32(bytes, 4 + 76), Read32(bytes, 4 + 80), Read32(bytes, 4 + 84),
                       Read32(bytes, 4 + 88), Read32(bytes, 4 + 92), Read32(bytes, 4 + 96),
                       Read32(bytes, 4 + 100)};
  // Bytes left over after the top level, such as smaller mip levels, are ignored.
  const auto data = bytes.subspan(kHeaderEnd);
  if (pf.flags & kPfFourCC) {
    switch (pf.fourcc) {
      case gfx::MakeFourCC('D', 'X', 'T', '1'):
        return ReadBlocks(data, w, h, DxtKind::Dxt1);
      // DXT2 shares its block layout with DXT3, as DXT4 does with DXT5, so one decoder serves each
      // pair.
      case gfx::MakeFourCC('D', 'X', 'T', '2'):
      case gfx::MakeFourCC('D', 'X', 'T', '3'):
        return ReadBlocks(data, w, h, DxtKind::Dxt3);
      case gfx::MakeFourCC('D', 'X', 'T', '4'):
      case gfx::MakeFourCC('D', 'X', 'T', '5'):
        return ReadBlocks(data, w, h, DxtKind::Dxt5);
      default:
        return std::nullopt;
    }
  }
  if (pf.flags & kPfBumpDuDv) return ReadBump(data, w, h, pf);
  return ReadMasked(data, w, h, pf);
}

}  // namespace zor
