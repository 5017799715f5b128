/*
 * Builds normal maps from height images and scales colours by their alpha, both on images in
 * memory. For a normal map the source is resampled to the target's size, slopes are taken between
 * neighbouring heights, and the packed normals are converted to the target's format before being
 * stored. Alpha scaling works in place on the raw bytes.
 */
#include "platform/media/texture_ops.h"

#include <cmath>
#include <vector>

#include "platform/media/texture_image.h"

namespace zor {
namespace {

float Height(const Texel4& t, uint32_t channel) {
  switch (channel) {
    case height_channel::kGreen: return t.g;
    case height_channel::kBlue: return t.b;
    case height_channel::kAlpha: return t.a;
    case height_channel::kLuminance: return 0.2125f * t.r + 0.7154f * t.g + 0.0721f * t.b;
    default: return t.r;
  }
}

// Index of a neighbouring texel, where i may lie one step outside the row or column. For size 4,
// -1 gives 3 when wrapping and 0 when mirroring, so a mirrored edge texel stands in for its own
// missing neighbour.
uint32_t Neighbour(int64_t i, uint32_t size, bool mirror) {
  if (i < 0) return mirror ? 0 : size - 1;
  if (i >= int64_t(size)) return mirror ? size - 1 : 0;
  return uint32_t(i);
}

}  // namespace

void ComputeNormalMap(Image& dest, const Image& source, uint32_t flags, uint32_t channel,
                      float amplitude) {
  if (dest.Empty() || source.Empty()) return;
  Image heights = Image::Make(PixelFormat::A8R8G8B8, dest.width, dest.height);
  ResampleImage(heights, source, tex_filter::kTriangle);
  const auto texels = heights.ToTexels();
  const uint32_t w = dest.width, h = dest.height;
  auto at = [&](uint32_t x, uint32_t y) { return Height(texels[size_t(y) * w + x], channel); };
  const bool mirror_u = flags & normal_map::kMirrorU, mirror_v = flags & normal_map::kMirrorV;
  const float sign = (flags & normal_map::kInvertSign) ? -1.0f : 1.0f;
  std::vector<Texel4> normals(texels.size());
  for (uint32_t y = 0; y < h; ++y) {
    for (uint32_t x = 0; x < w; ++x) {
      const float dx = at(Neighbour(int64_t(x) - 1, w, mirror_u), y) - at(Neighbour(int64_t(x) + 1, w, mirror_u), y);
      const float dy = at(x, Neighbour(int64_t(y) - 1, h, mirror_v)) - at(x, Neighbour(int64_t(y) + 1, h, mirror_v));
      float nx = sign * amplitude * dx, ny = sign * amplitude * dy, nz = 1;
      const float len = std::sqrt(nx * nx + ny * ny + nz * nz);
      nx /= len;
      ny /= len;
      nz /= len;
      // Moves each component from -1..1 to 0..1; flat heights give the normal (0, 0, 1), stored as
      // (0.5, 0.5, 1).
      normals[size_t(y) * w + x] = {(nx + 1) * 0.5f, (ny + 1) * 0.5f, (nz + 1) * 0.5f, 1};
    }
  }
  ConvertTexelRange(normals.data(), normals.size(), PixelFormat::A8R8G8B8, dest.format);
  dest.FromTexels(normals);
}

bool PremultiplyAlpha(Image& image) {
  if (image.format == PixelFormat::DXT1) return true;
  if (image.format != PixelFormat::A8R8G8B8) return false;
  // Alpha is the last of each four bytes. The divisor is 256, so even full alpha darkens a little:
  // 255 * 255 / 256 truncates to 254.
  for (size_t i = 0; i + 3 < image.bits.size(); i += 4) {
    const uint32_t a = image.bits[i + 3];
    for (size_t c = 0; c < 3; ++c) {
      image.bits[i + c] = uint8_t(float(image.bits[i + c]) * float(a) * 0.00390625f);
    }
  }
  return true;
}

}  // namespace zor
