/*
 * Works out the texels of a hemisphere bump map, a disc mask and a vertical gradient in memory,
 * then uploads each as a managed texture. The texel functions feed the image builders, and the
 * Make functions hand the finished images to Upload. The bump and mask images are kept once built,
 * so a later call only uploads them again, while the gradient is rebuilt from its two colours on
 * each call.
 */
#include "fx/renderers/glass_ball_maps.h"

#include <cmath>
#include <cstring>

#include "platform/device/device.h"
#include "platform/media/device_texture.h"
#include "player/device/device_record.h"

namespace zor {
namespace {

// 25600 / (pi / 2): atan's range onto +-25600.
constexpr float kSlopeScale = 16297.466f;
constexpr int kRadiusSquared = 128 * 128;
constexpr int kMaskCentre = 512;
constexpr int kMaskRadiusSquared = 508 * 508;

float HemisphereHeight(int row, int column) {
  const int dr = row - 128, dc = column - 128;
  const int d = dr * dr + dc * dc;
  return d <= kRadiusSquared ? std::sqrt(float(kRadiusSquared - d)) : 0.0f;
}

// Positive where the surface falls towards the next texel. atan stays within a quarter turn, so
// the product fits an int16_t: at the centre the step is 128 - sqrt(16383), about 0.0039, which
// gives 63.
int16_t Slope(float from, float to) { return int16_t(std::atan(from - to) * kSlopeScale); }

Image BumpImage() {
  Image image = Image::Make(PixelFormat::V16U16, kBallBumpSize, kBallBumpSize);
  // One running pointer fills the map, which relies on the rows lying back to back with du before
  // dv.
  int16_t* out = reinterpret_cast<int16_t*>(image.bits.data());
  for (int r = 0; r < int(kBallBumpSize); ++r)
    for (int c = 0; c < int(kBallBumpSize); ++c, out += 2) {
      const BallBumpTexel t = GlassBallBumpTexel(r, c);
      out[0] = t.du;
      out[1] = t.dv;
    }
  return image;
}

Image MaskImage() {
  Image image = Image::Make(PixelFormat::A8, kBallMaskSize, kBallMaskSize);
  uint8_t* out = image.bits.data();
  for (int r = 0; r < int(kBallMaskSize); ++r)
    for (int c = 0; c < int(kBallMaskSize); ++c) *out++ = GlassBallMaskTexel(r, c);
  return image;
}

TextureRef Upload(const TextureImage& image) {
  gfx::Device* device = CurrentDevice();
  return device ? UploadTextureImage(*device, image, gfx::D3DPOOL_MANAGED) : nullptr;
}

// The channels become floats before the subtraction because an unsigned bottom - top would wrap
// when a channel gets darker.
uint32_t LerpChannel(uint32_t top, uint32_t bottom, int shift, float t) {
  const float a = float((top >> shift) & 0xFF), b = float((bottom >> shift) & 0xFF);
  return uint32_t(a + (b - a) * t) & 0xFF;
}

}  // namespace

BallBumpTexel GlassBallBumpTexel(int row, int column) {
  const int last = int(kBallBumpSize) - 1;
  const float h = HemisphereHeight(row, column);
  return {Slope(h, HemisphereHeight(row, column < last ? column + 1 : column)),
          Slope(h, HemisphereHeight(row < last ? row + 1 : row, column))};
}

uint8_t GlassBallMaskTexel(int row, int column) {
  const int dr = row - kMaskCentre, dc = column - kMaskCentre;
  // On row 512, column 1020 is exactly 508 away and gives 0, while column 1021 gives 255.
  return dr * dr + dc * dc > kMaskRadiusSquared ? 255 : 0;
}

uint32_t GlassBallGradientRow(uint32_t top, uint32_t bottom, int row) {
  const float t = float(row) / float(kBallGradientSize - 1);
  // COLORREF holds red in the low byte; ARGB holds it in the third.
  return LerpChannel(top, bottom, 0, t) << 16 | LerpChannel(top, bottom, 8, t) << 8 | LerpChannel(top, bottom, 16, t);
}

TextureRef MakeGlassBallBumpTexture() {
  static const TextureImage image{{BumpImage()}, {}};
  return Upload(image);
}

TextureRef MakeGlassBallMaskTexture() {
  static const TextureImage image{{MaskImage()}, {}};
  return Upload(image);
}

TextureRef MakeGlassBallGradientTexture(uint32_t top, uint32_t bottom) {
  TextureImage image;
  Image& level = image.levels.emplace_back(Image::Make(PixelFormat::A8R8G8B8, kBallGradientSize, kBallGradientSize));
  for (uint32_t r = 0; r < kBallGradientSize; ++r) {
    const uint32_t colour = GlassBallGradientRow(top, bottom, int(r));
    for (uint32_t c = 0; c < kBallGradientSize; ++c) level.SetArgb(c, r, colour);
  }
  return Upload(image);
}

}  // namespace zor
