/*
 * Moves pictures between memory images and device textures or surfaces. Creation from a file leads
 * to creation from bytes, then from decoded contents, and ends in the upload, which hands over or
 * copies one level at a time. The surface operations go the other way first: they read a surface
 * into an image, work on that image and write it back. Surfaces of ordinary textures are reached
 * through level memory, while render targets and surfaces without a texture go through the
 * device's pixel calls. DXT1 is compressed only in level memory; in an image it is held as 32-bit
 * words, so it is encoded and decoded at this border.
 */
#include "platform/media/device_texture.h"

#include <cstring>
#include <fstream>
#include <utility>
#include <vector>

#include "platform/media/dxt_blocks.h"
#include "platform/media/texture_ops.h"

namespace zor {
namespace {

// Both enums use the same numbers for a format, so a cast is the whole conversion.
gfx::D3DFORMAT DeviceFormat(PixelFormat format) { return gfx::D3DFORMAT(uint32_t(format)); }

// The cast can yield a number that is no supported PixelFormat, so such values are folded into
// Unknown, which callers test for.
PixelFormat ImageFormat(gfx::D3DFORMAT format) {
  const auto f = PixelFormat(uint32_t(format));
  return IsSupported(f) ? f : PixelFormat::Unknown;
}

// Copies between an image and locked level memory, encoding or decoding DXT1.
void CopyToLocked(const Image& image, const gfx::D3DLOCKED_RECT& locked) {
  auto* dst = static_cast<uint8_t*>(locked.pBits);
  if (image.format != PixelFormat::DXT1) {
    // Copied row by row because the locked pitch may be larger than the image's packed row.
    for (uint32_t y = 0; y < image.height; ++y) {
      std::memcpy(dst + size_t(y) * locked.Pitch, image.bits.data() + size_t(y) * image.Pitch(),
                  image.Pitch());
    }
    return;
  }
  uint32_t texels[16];
  for (uint32_t by = 0; by < (image.height + 3) / 4; ++by) {
    for (uint32_t bx = 0; bx < (image.width + 3) / 4; ++bx) {
      for (uint32_t i = 0; i < 16; ++i) {
        // Blocks that hang over the right or bottom edge repeat the last column or row. At width 6
        // the second block covers x 4 to 7, and 6 and 7 read texel 5, so the padding adds no
        // foreign colours to the encoder's choice of end points.
        const uint32_t x = std::min(bx * 4 + i % 4, image.width - 1);
        const uint32_t y = std::min(by * 4 + i / 4, image.height - 1);
        texels[i] = image.Argb(x, y);
      }
      EncodeDxt1Block(texels, dst + size_t(by) * locked.Pitch + size_t(bx) * 8);
    }
  }
}

// Rows of texels laid out as the level keeps them: handed over, the level is
// neither cleared nor written a second time.
bool KeepsAsTheyAre(const gfx::Texture& texture, uint32_t level, const Image& image) {
  if (level >= texture.LevelCount() || image.format == PixelFormat::DXT1) return false;
  const gfx::LevelLayout& layout = texture.Layout(level);
  return image.width == layout.width && image.height == layout.rows && image.Pitch() == uint32_t(layout.pitch);
}

// `format` must be the texture's own format, since the bytes are copied or decoded without
// conversion. The level's pitch is used for reading and the image's packed pitch for writing.
Image FromLevelBytes(const gfx::Texture& texture, uint32_t level, PixelFormat format) {
  const gfx::LevelLayout& layout = texture.Layout(level);
  const std::span<const uint8_t> bytes = texture.LevelBytes(level);
  Image image = Image::Make(format, layout.width, layout.height);
  if (format != PixelFormat::DXT1) {
    for (uint32_t y = 0; y < layout.height; ++y) {
      std::memcpy(image.bits.data() + size_t(y) * image.Pitch(), bytes.data() + size_t(y) * layout.pitch,
                  image.Pitch());
    }
    return image;
  }
  DecodeDxtImage(DxtKind::Dxt1, bytes.data(), layout.pitch, image);
  return image;
}

}  // namespace

// Takes the image by value because its levels' bytes may be given away to the texture. A failed
// lock on any level drops the whole texture, so a caller never gets one that is partly filled.
std::shared_ptr<gfx::Texture> UploadTextureImage(gfx::Device& device, TextureImage image, gfx::D3DPOOL pool) {
  auto texture = device.CreateTexture(image.Width(), image.Height(), uint32_t(image.levels.size()), 0,
                                      DeviceFormat(image.Format()), pool);
  if (!texture) return nullptr;
  for (uint32_t level = 0; level < image.levels.size(); ++level) {
    Image& from = image.levels[level];
    // When the texture declines the bytes, the code below copies from the same `from`, so a
    // refused AdoptLevel has to leave them intact.
    if (KeepsAsTheyAre(*texture, level, from) && texture->AdoptLevel(level, from.bits)) continue;
    gfx::D3DLOCKED_RECT locked;
    if (!texture->LockRect(level, &locked, nullptr, 0)) return nullptr;
    CopyToLocked(from, locked);
    texture->UnlockRect(level);
  }
  return texture;
}

LoadedTexture CreateTextureFromMemory(gfx::Device& device, std::span<const uint8_t> bytes,
                                      const TextureRequest& request, gfx::D3DPOOL pool) {
  return CreateTextureFromContents(device, LoadTextureImage(bytes, request), pool);
}

LoadedTexture CreateTextureFromContents(gfx::Device& device, std::optional<TextureImage> contents,
                                        gfx::D3DPOOL pool) {
  LoadedTexture out;
  if (!contents) return out;
  // Read before the contents are moved from in the next statement. It stays set even when the
  // upload fails, so success is told by `texture`, not by `source`.
  out.source = contents->source;
  out.texture = UploadTextureImage(device, std::move(*contents), pool);
  return out;
}

LoadedTexture CreateTextureFromFile(gfx::Device& device, const std::filesystem::path& path,
                                    const TextureRequest& request, gfx::D3DPOOL pool) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return {};
  // The upload works on a view of this vector, which lives until the call has returned.
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  return CreateTextureFromMemory(device, bytes, request, pool);
}

std::shared_ptr<gfx::Texture> CreateTexture(gfx::Device& device, uint32_t width, uint32_t height,
                                            uint32_t levels, uint32_t usage, gfx::D3DFORMAT format,
                                            gfx::D3DPOOL pool) {
  // Zero levels is the device's own way of asking for the full mip chain, down to 1 x 1.
  if (levels == tex_filter::kDefault) levels = 0;
  if (format == gfx::D3DFMT_UNKNOWN) format = gfx::D3DFMT_A8R8G8B8;
  return device.CreateTexture(width, height, levels, usage, format, pool);
}

std::optional<Image> ReadSurface(gfx::Device& device, const gfx::Surface& surface) {
  const gfx::D3DSURFACE_DESC desc = surface.GetDesc();
  const PixelFormat format = ImageFormat(desc.Format);
  if (format == PixelFormat::Unknown) return std::nullopt;
  const auto& texture = surface.OwnerTexture();
  // Level memory serves any supported format; the read-back below yields 32-bit words and so
  // serves only the ARGB layouts.
  if (texture && !texture->IsRenderTarget()) return FromLevelBytes(*texture, surface.Level(), format);
  std::vector<uint32_t> argb;
  // The count is checked against the surface size because the copy below takes its length from the
  // image, not from the vector.
  if (!IsArgbLayout(format) || !device.ReadPixels(surface, &argb) ||
      argb.size() != size_t(desc.Width) * desc.Height) {
    return std::nullopt;
  }
  Image image = Image::Make(format, desc.Width, desc.Height);
  std::memcpy(image.bits.data(), argb.data(), image.bits.size());
  return image;
}

// Nothing is converted or scaled here: a different format or size is refused before the lock, so
// the surface stays untouched.
bool WriteSurface(gfx::Surface& surface, const Image& image) {
  const gfx::D3DSURFACE_DESC desc = surface.GetDesc();
  if (ImageFormat(desc.Format) != image.format || desc.Width != image.width ||
      desc.Height != image.height) {
    return false;
  }
  gfx::D3DLOCKED_RECT locked;
  if (!surface.LockRect(&locked, nullptr, 0)) return false;
  CopyToLocked(image, locked);
  surface.UnlockRect();
  return true;
}

bool WriteSurface(gfx::Device& device, gfx::Surface& surface, const Image& image) {
  const auto& texture = surface.OwnerTexture();
  if (texture && !texture->IsRenderTarget()) return WriteSurface(surface, image);
  const gfx::D3DSURFACE_DESC desc = surface.GetDesc();
  if (ImageFormat(desc.Format) != image.format || desc.Width != image.width ||
      desc.Height != image.height || !IsArgbLayout(image.format)) {
    return false;
  }
  // WritePixels takes whole words, so the image's bytes are regrouped four at a time; the ARGB
  // layout test above guarantees that texel size.
  std::vector<uint32_t> argb(size_t(image.width) * image.height);
  std::memcpy(argb.data(), image.bits.data(), argb.size() * sizeof(uint32_t));
  return device.WritePixels(surface, argb);
}

// The source is fully copied into memory before `dest` is written. The intermediate image already
// has the destination's format and size, so resampling does the conversion too and the final write
// finds a match.
bool LoadSurfaceFromSurface(gfx::Device& device, gfx::Surface& dest, const gfx::Surface& source,
                            uint32_t filter, uint32_t color_key) {
  const auto from = ReadSurface(device, source);
  const gfx::D3DSURFACE_DESC desc = dest.GetDesc();
  const PixelFormat format = ImageFormat(desc.Format);
  if (!from || format == PixelFormat::Unknown) return false;
  Image to = Image::Make(format, desc.Width, desc.Height);
  ResampleImage(to, *from, filter, color_key);
  return WriteSurface(device, dest, to);
}

bool PremultiplyAlpha(gfx::Texture& texture) {
  // Nothing to do for DXT1: its alpha is one bit, opaque texels would be multiplied by 1 and
  // transparent ones decode to black already.
  if (texture.Format() == gfx::D3DFMT_DXT1) return true;
  if (texture.Format() != gfx::D3DFMT_A8R8G8B8) return false;
  auto level = texture.GetSurfaceLevel(0);
  Image image = FromLevelBytes(texture, 0, PixelFormat::A8R8G8B8);
  // The call with an image picks the overload that works on memory. The chain stops at the first
  // failure, so the level is written only after the multiplication succeeded. Smaller levels keep
  // their old texels.
  return level && PremultiplyAlpha(image) && WriteSurface(*level, image);
}

bool ComputeNormalMap(gfx::Device& device, gfx::Texture& dest, gfx::Texture& source,
                      uint32_t flags, uint32_t channel, float amplitude) {
  auto from_level = source.GetSurfaceLevel(0), to_level = dest.GetSurfaceLevel(0);
  if (!from_level || !to_level) return false;
  const auto from = ReadSurface(device, *from_level);
  const gfx::D3DSURFACE_DESC desc = to_level->GetDesc();
  const PixelFormat format = ImageFormat(desc.Format);
  if (!from || format == PixelFormat::Unknown) return false;
  // The map takes the size and format of `dest`, not of the source.
  Image normals = Image::Make(format, desc.Width, desc.Height);
  ComputeNormalMap(normals, *from, flags, channel, amplitude);
  return WriteSurface(device, *to_level, normals);
}

}  // namespace zor
