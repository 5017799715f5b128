#include "platform/media/picture_decoder.h"

#include <climits>
#include <cstring>
#include <memory>

#include <stb/stb_image.h>

#include "platform/media/dds_reader.h"
#include "platform/media/picture_limits.h"
#include "platform/media/stb_input_guard.h"

namespace zor {
namespace {

constexpr uint64_t kMaxExpansion = 4096;

struct StbFree {
  void operator()(stbi_uc* p) const { stbi_image_free(p); }
};

// The checks before stb decodes anything: the input guard, a header stb
// reads, an allowed size and no more expansion than real files reach.
std::optional<PictureSize> StbPictureSize(std::span<const uint8_t> bytes) {
  if (bytes.empty() || bytes.size() > size_t(INT_MAX)) return std::nullopt;
  if (!StbCanReadSafely(bytes)) return std::nullopt;
  int w = 0, h = 0, comp = 0;
  if (!stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), int(bytes.size()), &w, &h, &comp))
    return std::nullopt;
  if (!PictureSizeAllowed(uint32_t(w), uint32_t(h))) return std::nullopt;
  // BMP and TGA readers fill whatever the bytes lack with zeros: a header
  // alone would otherwise make a picture of any size. No real picture
  // expands beyond what deflate and JPEG can reach.
  if (uint64_t(w) * uint64_t(h) * 4 > uint64_t(bytes.size()) * kMaxExpansion) return std::nullopt;
  return PictureSize{uint32_t(w), uint32_t(h)};
}

std::optional<Image> DecodeWithStb(std::span<const uint8_t> bytes) {
  if (!StbPictureSize(bytes)) return std::nullopt;
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  const int size = int(bytes.size());
  int w = 0, h = 0, comp = 4;
  std::unique_ptr<stbi_uc, StbFree> rgba(stbi_load_from_memory(data, size, &w, &h, &comp, 4));
  if (!rgba || !PictureSizeAllowed(uint32_t(w), uint32_t(h))) return std::nullopt;
  const bool alpha = comp == 2 || comp == 4;
  // Swizzle RGBA into 0xAARRGGBB words in place, four at a time (GCC and
  // Clang vector extension); the image takes the block.
  const size_t count = size_t(w) * size_t(h);
  uint8_t* const bytes_out = rgba.get();
  const uint32_t opaque = alpha ? 0 : 0xFF000000u;
  const auto swizzle = [opaque](auto v) { return (v & 0xFF00FF00u) | (v >> 16 & 0xFFu) | (v & 0xFFu) << 16 | opaque; };
  using Words = uint32_t __attribute__((vector_size(16)));
  size_t i = 0;
  for (; i + 4 <= count; i += 4) {
    Words v;
    std::memcpy(&v, bytes_out + i * 4, sizeof v);
    v = swizzle(v);
    std::memcpy(bytes_out + i * 4, &v, sizeof v);
  }
  for (; i < count; ++i) {
    uint32_t v;
    std::memcpy(&v, bytes_out + i * 4, 4);
    v = swizzle(v);
    std::memcpy(bytes_out + i * 4, &v, 4);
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

std::optional<PictureSize> ReadPictureSize(std::span<const uint8_t> bytes) {
  if (LooksLikeDds(bytes)) return ReadDdsSize(bytes);
  return StbPictureSize(bytes);
}

}  // namespace zor
