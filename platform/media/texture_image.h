#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/media/image.h"
#include "platform/media/texture_filter.h"

namespace zor {

// What a texture made from picture bytes asks for, as the picture loader's
// extended form takes it. Sizes 0 or kDefault: the picture's size rounded up
// to powers of two. Mip levels 0 or kDefault: the full chain. Format Unknown:
// the picture's own. A colour key of 0 keys nothing; otherwise texels equal to
// the key (alpha included) become transparent black before filtering.
struct TextureRequest {
  uint32_t width = tex_filter::kDefault;
  uint32_t height = tex_filter::kDefault;
  uint32_t mip_levels = 1;
  PixelFormat format = PixelFormat::Unknown;
  uint32_t filter = tex_filter::kTriangle;
  uint32_t mip_filter = tex_filter::kNone;
  uint32_t color_key = 0;
};

// The picture a texture was made from, as the loader reports it.
struct PictureInfo {
  uint32_t width = 0;
  uint32_t height = 0;
  PixelFormat format = PixelFormat::Unknown;
};

// A texture's contents: its mip levels, largest first, all in one format.
struct TextureImage {
  std::vector<Image> levels;
  PictureInfo source;

  PixelFormat Format() const { return levels.front().format; }
  uint32_t Width() const { return levels.front().width; }
  uint32_t Height() const { return levels.front().height; }
};

uint32_t RoundUpToPowerOfTwo(uint32_t v);
// Levels of a full chain down to 1 x 1.
uint32_t FullMipCount(uint32_t width, uint32_t height);

// Decodes picture bytes and makes the texture contents the request asks for;
// nothing when the bytes are not a picture.
std::optional<TextureImage> LoadTextureImage(std::span<const uint8_t> bytes,
                                             const TextureRequest& request);
// The same from a picture already decoded.
TextureImage MakeTextureImage(Image picture, const TextureRequest& request);

// Copies `source` into `dest` (both sizes and formats may differ) through the
// filter, converting formats; the picture loader's surface-to-surface load on images in memory.
void ResampleImage(Image& dest, const Image& source, uint32_t filter,
                            uint32_t color_key = 0);

// Fills levels 1.. of `levels` from level 0 with the mip filter.
void FillMipChain(std::vector<Image>& levels, uint32_t mip_filter);

}  // namespace zor
