#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "platform/media/texture_image.h"
#include "player/device/frame_texture_set.h"

namespace zor {

// A texture with the size of the picture it was made from.
struct TextureInfo {
  TextureRef texture;
  uint32_t width = 0;
  uint32_t height = 0;
  float aspect = 1.0f;
};

// height / width as floats; 1.0 for a picture without width.
float AspectOf(uint32_t width, uint32_t height);

// Picture bytes to a managed texture on the current device, as the picture
// loader makes it; the result's size is the source picture's. No texture (and
// `fallback`'s size) when there is no device or the bytes are not a picture.
TextureInfo MakeTexture(std::span<const uint8_t> bytes, const TextureRequest& request,
                        TextureInfo fallback = {});
// The same for picture bytes decoded beforehand into `contents`.
TextureInfo MakeTexture(std::optional<TextureImage> contents, TextureInfo fallback = {});

}  // namespace zor
