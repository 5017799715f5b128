/*
 * Turns picture bytes into a texture by decoding them to an image and handing that to the device;
 * images decoded elsewhere enter at the second step.
 */
#include "player/device/texture_maker.h"

#include <utility>

#include "platform/media/device_texture.h"
#include "player/device/device_record.h"

namespace zor {

float AspectOf(uint32_t width, uint32_t height) {
  return width == 0 ? 1.0f : float(height) / float(width);
}

TextureInfo MakeTexture(std::span<const uint8_t> bytes, const TextureRequest& request,
                        TextureInfo fallback) {
  // Tested before decoding, so no picture is decoded without a device to take it.
  if (!CurrentDeviceRecord().device || bytes.empty()) return fallback;
  return MakeTexture(LoadTextureImage(bytes, request), fallback);
}

TextureInfo MakeTexture(std::optional<TextureImage> contents, TextureInfo fallback) {
  gfx::Device* device = CurrentDeviceRecord().device;
  if (!device) return fallback;
  const LoadedTexture loaded = CreateTextureFromContents(*device, std::move(contents));
  if (!loaded.texture) return fallback;
  // The source size may differ from the texture's; CreateFrameTextures derives uScale and vScale
  // from the two.
  return {loaded.texture, loaded.source.width, loaded.source.height,
          AspectOf(loaded.source.width, loaded.source.height)};
}

}  // namespace zor
