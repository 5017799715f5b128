#include "platform/media/picture_decoder.h"

#include <climits>
#include <cstring>
#include <memory>

#include <stb/stb_image.h>

#include "platform/media/dds_reader.h"
#include "platform/media/picture_limits.h"

namespace zor {
namespace {

constexpr uint64_t kMaxExpansion = 4096;

// stb_image trusts the code counts of a JPEG Huffman table: counts that sum to
// more than 256 symbols write past its tables. Every "define Huffman table"
// segment the decoder could reach starts with the bytes FF C4, wherever they
// stand, so each such place is read the way the decoder reads it (a length,
// then tables of a class byte, 16 counts and their symbols; bytes past the end
// read as 0) and a file with an oversized table is refused. Real files hold a
// handful of these segments; more than kMaxHuffmanSegments is refused too,
// which bounds the work.
constexpr int kMaxHuffmanSegments = 1024;

bool JpegHuffmanTablesFit(std::span<const uint8_t> bytes) {
  const auto at = [&](size_t i) -> uint32_t { return i < bytes.size() ? bytes[i] : 0u; };
  int segments = 0;
  for (size_t p = 0; p + 1 < bytes.size(); ++p) {
    if (bytes[p] != 0xFF || bytes[p + 1] != 0xC4) continue;
    if (++segments > kMaxHuffmanSegments) return false;
    int32_t left = int32_t(at(p + 2) << 8 | at(p + 3)) - 2;
    for (size_t q = p + 4; left > 0 && q < bytes.size();) {
      uint32_t symbols = 0;
      for (size_t i = 0; i < 16; ++i) symbols += at(q + 1 + i);
      if (symbols > 256) return false;
      q += 17 + symbols;
      left -= int32_t(17 + symbols);
    }
  }
  return true;
}

struct StbFree {
  void operator()(stbi_uc* p) const { stbi_image_free(p); }
};

std::optional<Image> DecodeWithStb(std::span<const uint8_t> bytes) {
  if (bytes.empty() || bytes.size() > size_t(INT_MAX)) return std::nullopt;
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  const int size = int(bytes.size());
  int w = 0, h = 0, comp = 0;
  if (bytes[0] == 0xFF && !JpegHuffmanTablesFit(bytes)) return std::nullopt;
  if (!stbi_info_from_memory(data, size, &w, &h, &comp)) return std::nullopt;
  if (!PictureSizeAllowed(uint32_t(w), uint32_t(h))) return std::nullopt;
  // BMP and TGA readers fill whatever the bytes lack with zeros: a header
  // alone would otherwise make a picture of any size. No real picture
  // expands beyond what deflate and JPEG can reach.
  if (uint64_t(w) * uint64_t(h) * 4 > uint64_t(bytes.size()) * kMaxExpansion) return std::nullopt;
  comp = 4;
  std::unique_ptr<stbi_uc, StbFree> rgba(stbi_load_from_memory(data, size, &w, &h, &comp, 4));
  if (!rgba || !PictureSizeAllowed(uint32_t(w), uint32_t(h))) return std::nullopt;
  const bool alpha = comp == 2 || comp == 4;
  // Swizzle RGBA into 0xAARRGGBB words in place; the image takes the block.
  const size_t count = size_t(w) * size_t(h);
  auto* words = reinterpret_cast<uint32_t*>(rgba.get());
  const uint32_t opaque = alpha ? 0 : 0xFF000000u;
  for (size_t i = 0; i < count; ++i) {
    uint32_t v;
    std::memcpy(&v, words + i, 4);
    v = (v & 0xFF00FF00u) | (v >> 16 & 0xFFu) | (v & 0xFFu) << 16 | opaque;
    std::memcpy(words + i, &v, 4);
  }
  Image s;
  s.format = alpha ? PixelFormat::A8R8G8B8 : PixelFormat::X8R8G8B8;
  s.width = uint32_t(w);
  s.height = uint32_t(h);
  s.bits = PixelBytes::Adopt(rgba.release(), count * 4);
  return s;
}

}  // namespace

std::optional<Image> DecodePicture(std::span<const uint8_t> bytes) {
  if (LooksLikeDds(bytes)) return ReadDds(bytes);
  return DecodeWithStb(bytes);
}

}  // namespace zor
