#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>

#include "platform/device/device.h"
#include "platform/media/image.h"
#include "platform/media/texture_image.h"

namespace zor {

// A texture made from picture bytes, with the picture's own size and format.
struct LoadedTexture {
  std::shared_ptr<gfx::Texture> texture;
  PictureInfo source;
};

// The picture loader's texture-from-memory and texture-from-file calls: the
// bytes decoded and made into contents as `request` asks (texture_image.h),
// then a texture of that size, format and level count in `pool`. No texture
// when the bytes are not a picture or the device refuses the texture.
LoadedTexture CreateTextureFromMemory(gfx::Device& device, std::span<const uint8_t> bytes,
                                      const TextureRequest& request,
                                      gfx::D3DPOOL pool = gfx::D3DPOOL_MANAGED);
LoadedTexture CreateTextureFromFile(gfx::Device& device, const std::filesystem::path& path,
                                    const TextureRequest& request,
                                    gfx::D3DPOOL pool = gfx::D3DPOOL_MANAGED);

// The same for contents already made from picture bytes (LoadTextureImage):
// no texture for no contents.
LoadedTexture CreateTextureFromContents(gfx::Device& device, std::optional<TextureImage> contents,
                                        gfx::D3DPOOL pool = gfx::D3DPOOL_MANAGED);

// A texture holding `image` (every level); levels whose bytes the texture can
// keep as they are become its contents without a copy.
std::shared_ptr<gfx::Texture> UploadTextureImage(gfx::Device& device, TextureImage image, gfx::D3DPOOL pool);

// The picture loader's plain texture creation: levels 0 or kDefault make the
// full chain; format Unknown means A8R8G8B8.
std::shared_ptr<gfx::Texture> CreateTexture(gfx::Device& device, uint32_t width, uint32_t height,
                                            uint32_t levels, uint32_t usage, gfx::D3DFORMAT format,
                                            gfx::D3DPOOL pool);

// A device surface as an image in memory: a texture level from its system
// copy, a render target through the device's read-back. Nothing when the
// surface cannot be read.
std::optional<Image> ReadSurface(gfx::Device& device, const gfx::Surface& surface);
// Writes `image` (same size and format) into a lockable surface.
bool WriteSurface(gfx::Surface& surface, const Image& image);
// The same for any surface: render targets, which cannot be locked, are
// written through the device.
bool WriteSurface(gfx::Device& device, gfx::Surface& surface, const Image& image);

// The picture loader's surface-to-surface load: `source` resampled through
// the filter and converted into `dest`'s size and format (A8R8G8B8 into V8U8
// included). False when either side cannot be read or written (render
// targets cannot be written this way).
bool LoadSurfaceFromSurface(gfx::Device& device, gfx::Surface& dest, const gfx::Surface& source,
                            uint32_t filter, uint32_t color_key = 0);

// Level 0 of a texture premultiplied (texture_ops.h); false for formats other
// than A8R8G8B8 and DXT1, and for textures that cannot be locked.
bool PremultiplyAlpha(gfx::Texture& texture);

// A normal map from one channel of `source` into level 0 of `dest`
// (texture_ops.h).
bool ComputeNormalMap(gfx::Device& device, gfx::Texture& dest, gfx::Texture& source,
                      uint32_t flags, uint32_t channel, float amplitude);

}  // namespace zor
