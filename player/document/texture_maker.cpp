/*
 * Decodes picture bytes into mip levels and copies them into a new texture on the current device.
 * MakeTexture runs the steps in order and returns the caller's fallback when one of them fails, so
 * a half-filled texture does not get out.
 */
#include "player/document/texture_maker.h"

#include <algorithm>
#include <cstring>

#include "platform/device/device.h"
#include "player/app/device_record.h"

namespace zor {

namespace {

gfx::D3DFORMAT DeviceFormatOf(PixelFormat format) {
  // The device keeps DXT1 as blocks; the loader hands it decoded texels.
  if (format == PixelFormat::DXT1) return gfx::D3DFMT_A8R8G8B8;
  // A plain cast: the other PixelFormat values must equal their D3DFORMAT numbers.
  return static_cast<gfx::D3DFORMAT>(format);
}

TextureRef Upload(gfx::Device& device, const TextureImage& image) {
  const uint32_t levels = uint32_t(image.levels.size());
  TextureRef texture = device.CreateTexture(image.Width(), image.Height(), levels, 0,
                                            DeviceFormatOf(image.Format()), gfx::D3DPOOL_MANAGED);
  if (!texture) return nullptr;
  for (uint32_t level = 0; level < levels; ++level) {
    const Image& source = image.levels[level];
    gfx::D3DLOCKED_RECT locked{};
    if (!texture->LockRect(level, &locked, nullptr, 0)) return nullptr;
    // Row pitches may differ: with 400 bytes in a source row and 512 in the locked one, 400 are
    // copied, and each side steps by its own pitch.
    const size_t rowBytes = std::min<size_t>(source.Pitch(), size_t(locked.Pitch));
    for (uint32_t y = 0; y < source.height; ++y)
      std::memcpy(static_cast<uint8_t*>(locked.pBits) + size_t(y) * locked.Pitch,
                  source.bits.data() + size_t(y) * source.Pitch(), rowBytes);
    texture->UnlockRect(level);
  }
  return texture;
}

}  // namespace

float AspectOf(uint32_t width, uint32_t height) {
  // 800 x 600 gives 0.75; zero width gives 1 instead of a division by zero.
  return width == 0 ? 1.0f : float(height) / float(width);
}

TextureInfo MakeTexture(std::span<const uint8_t> bytes, const TextureRequest& request,
                        TextureInfo fallback) {
  gfx::Device* device = CurrentDeviceRecord().device;
  if (!device || bytes.empty()) return fallback;
  std::optional<TextureImage> image = LoadTextureImage(bytes, request);
  if (!image) return fallback;
  TextureInfo result;
  result.texture = Upload(*device, *image);
  if (!result.texture) return fallback;
  // The reported size comes from the image's source record, not from the uploaded top level.
  result.width = image->source.width;
  result.height = image->source.height;
  result.aspect = AspectOf(result.width, result.height);
  return result;
}

}  // namespace zor
