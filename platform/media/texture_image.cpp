/*
 * Turns a picture into a texture with its chain of mip levels. LoadTextureImage decodes the bytes
 * and MakeTextureImage settles size, format and level count, fills level 0 from the picture and
 * then derives each smaller level from the one before. Texels are moved or copied unchanged when
 * size and layout allow it; otherwise they go through one of two resamplers.
 */
#include "platform/media/texture_image.h"

#include <algorithm>
#include <bit>

#include "platform/media/argb_resample.h"
#include "platform/media/picture_decoder.h"
#include "platform/media/picture_limits.h"

namespace zor {
namespace {

uint32_t TargetSide(uint32_t requested, uint32_t picture_side) {
  // Without an explicit side, the picture's own is rounded up to a power of two: 300 becomes 512.
  if (requested != 0 && requested != tex_filter::kDefault) return requested;
  return std::min(RoundUpToPowerOfTwo(picture_side), kMaxTextureSide);
}

PixelFormat TargetFormat(PixelFormat requested, PixelFormat picture) {
  if (requested == PixelFormat::Unknown) return picture;
  return IsSupported(requested) ? requested : PixelFormat::A8R8G8B8;
}

void ApplyColorKey(Image& s, uint32_t key) {
  if (key == 0 || !IsArgbLayout(s.format)) return;
  for (uint32_t y = 0; y < s.height; ++y) {
    for (uint32_t x = 0; x < s.width; ++x) {
      // The whole word must match, alpha included: key 0xFF00FF00 leaves 0x8000FF00 alone.
      if (s.Argb(x, y) == key) s.SetArgb(x, y, 0);
    }
  }
}

// Same size and a layout that needs no conversion: the texels move as they are.
bool CanMove(const Image& from, PixelFormat to, uint32_t w, uint32_t h) {
  if (from.width != w || from.height != h) return false;
  if (from.format == to) return true;
  // X8R8G8B8 already stores alpha 255, so it reads correctly as A8R8G8B8. The reverse would carry
  // over other alpha values.
  return from.format == PixelFormat::X8R8G8B8 && to == PixelFormat::A8R8G8B8;
}

}  // namespace

uint32_t RoundUpToPowerOfTwo(uint32_t v) {
  if (v <= 1) return 1;
  // std::bit_ceil is undefined when the result does not fit the type, so larger values stop at the
  // top bit.
  if (v > 0x80000000u) return 0x80000000u;
  return std::bit_ceil(v);
}

uint32_t FullMipCount(uint32_t width, uint32_t height) {
  // The bit width of the longer side counts the halvings down to 1: 256 x 64 gives 9 levels.
  return uint32_t(std::bit_width(std::max({width, height, 1u})));
}

void ResampleImage(Image& dest, const Image& source, uint32_t filter,
                            uint32_t color_key) {
  if (dest.Empty() || source.Empty()) return;
  if (color_key == 0 && CanMove(source, dest.format, dest.width, dest.height)) {
    dest.bits = source.bits;
    return;
  }
  Image keyed;
  const Image* from = &source;
  if (color_key != 0 && IsArgbLayout(source.format)) {
    keyed = source;
    // Keying comes before filtering, because blended texels would no longer equal the key. It
    // works on a copy, as the source is const.
    ApplyColorKey(keyed, color_key);
    from = &keyed;
  }
  const uint32_t resolved = tex_filter::ResolvePictureFilter(filter);
  // A DXT1 destination takes the row path, since its alpha may only be 0 or 255 while filtering
  // blends alphas. Kernel kNone goes there too, for the top-left placement in ResampleRows.
  const bool argb_to_argb = IsArgbLayout(from->format) && dest.format != PixelFormat::DXT1 &&
                            IsArgbLayout(dest.format);
  if (argb_to_argb && tex_filter::Kernel(resolved) != tex_filter::kNone) {
    ResampleArgb(*from, dest, resolved);
    return;
  }
  ResampleRows(
      from->width, from->height, dest.width, dest.height, resolved,
      [&](uint32_t y, Texel4* row) {
        from->ReadRow(y, row);
        // Converting before the filter means that the weighted sums are already in the
        // destination's range.
        ConvertTexelRange(row, from->width, from->format, dest.format);
      },
      [&](uint32_t y, const Texel4* row) { dest.WriteRow(y, row); });
}

void FillMipChain(std::vector<Image>& levels, uint32_t mip_filter) {
  const uint32_t filter = tex_filter::ResolveMipFilter(mip_filter);
  // Order matters: each level is the source of the next, so level 0 must be filled beforehand.
  for (size_t i = 1; i < levels.size(); ++i) ResampleImage(levels[i], levels[i - 1], filter);
}

TextureImage MakeTextureImage(Image picture, const TextureRequest& request) {
  TextureImage image;
  image.source = {picture.width, picture.height, picture.format};
  const uint32_t w = TargetSide(request.width, picture.width);
  const uint32_t h = TargetSide(request.height, picture.height);
  const PixelFormat format = TargetFormat(request.format, picture.format);
  const uint32_t full = FullMipCount(w, h);
  const uint32_t count = request.mip_levels == 0 || request.mip_levels == tex_filter::kDefault
                             ? full
                             : std::min(request.mip_levels, full);
  image.levels.reserve(count);
  // The resample writes every texel of every level, so levels made from a
  // picture with texels need no clearing first.
  const auto makeLevel = picture.Empty() ? Image::Make : Image::MakeUninitialised;
  if (request.color_key == 0 && CanMove(picture, format, w, h)) {
    // Relabels X8R8G8B8 as A8R8G8B8 where needed. The picture is given away here, so its size and
    // format were recorded above.
    picture.format = format;
    image.levels.push_back(std::move(picture));
  } else {
    image.levels.push_back(makeLevel(format, w, h));
    ResampleImage(image.levels[0], picture, request.filter, request.color_key);
  }
  for (uint32_t i = 1; i < count; ++i) {
    // The shorter side reaches 0 first and is held at 1: level 7 of 256 x 64 is 2 x 1.
    image.levels.push_back(makeLevel(format, std::max(w >> i, 1u), std::max(h >> i, 1u)));
  }
  FillMipChain(image.levels, request.mip_filter);
  return image;
}

std::optional<TextureImage> LoadTextureImage(std::span<const uint8_t> bytes,
                                             const TextureRequest& request) {
  auto picture = DecodePicture(bytes);
  if (!picture) return std::nullopt;
  return MakeTextureImage(std::move(*picture), request);
}

}  // namespace zor
