#include "platform/media/picture_decoder.h"

#include <climits>
#include <memory>

#include <stb/stb_image.h>

#include "platform/media/dds_reader.h"
#include "platform/media/picture_limits.h"

namespace zor {
namespace {

struct StbFree {
  void operator()(stbi_uc* p) const { stbi_image_free(p); }
};

std::optional<Surface> DecodeWithStb(std::span<const uint8_t> bytes) {
  if (bytes.empty() || bytes.size() > size_t(INT_MAX)) return std::nullopt;
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  const int size = int(bytes.size());
  int w = 0, h = 0, comp = 0;
  if (!stbi_info_from_memory(data, size, &w, &h, &comp)) return std::nullopt;
  if (!PictureSizeAllowed(uint32_t(w), uint32_t(h))) return std::nullopt;
  comp = 4;
  std::unique_ptr<stbi_uc, StbFree> rgba(stbi_load_from_memory(data, size, &w, &h, &comp, 4));
  if (!rgba || !PictureSizeAllowed(uint32_t(w), uint32_t(h))) return std::nullopt;
  const bool alpha = comp == 2 || comp == 4;
  Surface s = Surface::Make(alpha ? PixelFormat::A8R8G8B8 : PixelFormat::X8R8G8B8, uint32_t(w),
                            uint32_t(h));
  const stbi_uc* src = rgba.get();
  uint8_t* dst = s.bits.data();
  const size_t n = size_t(w) * size_t(h);
  for (size_t i = 0; i < n; ++i, src += 4, dst += 4) {
    dst[0] = src[2];
    dst[1] = src[1];
    dst[2] = src[0];
    dst[3] = alpha ? src[3] : 0xFF;
  }
  return s;
}

}  // namespace

std::optional<Surface> DecodePicture(std::span<const uint8_t> bytes) {
  if (LooksLikeDds(bytes)) return ReadDds(bytes);
  return DecodeWithStb(bytes);
}

}  // namespace zor
