/*
 * Builds small pictures in memory and checks their size, format and texels after loading,
 * resampling and conversion. LoadTextureImage decodes an encoded picture and applies a
 * TextureRequest for filter, format, mip levels and colour key; ResampleImage, ComputeNormalMap
 * and PremultiplyAlpha are called directly on Images. Texels are compared as 0xAARRGGBB through
 * Argb, except for V8U8, whose signed bytes are read from bits.
 */
#include "platform/media/texture_image.h"

#include <gtest/gtest.h>

#include "platform/media/texture_ops.h"
#include "tests/support/picture_fixtures.h"

namespace zor {
namespace {

using test::EncodePicture;
using test::PictureFile;

std::vector<uint8_t> SolidPng(uint32_t w, uint32_t h, uint32_t argb, bool alpha = false) {
  return EncodePicture(PictureFile::Png, w, h, std::vector<uint32_t>(size_t(w) * h, argb), alpha);
}

TEST(TextureImage, DefaultSizeRoundsUpToPowersOfTwoAndReportsTheSource) {
  const auto png = SolidPng(300, 200, 0xFF336699);
  // An empty request rounds each side up on its own: 300 becomes 512 and 200 becomes 256, while
  // source keeps the original size.
  const auto image = LoadTextureImage(png, {});
  ASSERT_TRUE(image);
  EXPECT_EQ(image->Width(), 512u);
  EXPECT_EQ(image->Height(), 256u);
  EXPECT_EQ(image->levels.size(), 1u);
  EXPECT_EQ(image->source.width, 300u);
  EXPECT_EQ(image->source.height, 200u);
  EXPECT_EQ(image->Format(), PixelFormat::X8R8G8B8);
  EXPECT_EQ(RoundUpToPowerOfTwo(256), 256u);
  EXPECT_EQ(RoundUpToPowerOfTwo(257), 512u);
  EXPECT_EQ(RoundUpToPowerOfTwo(1), 1u);
}

TEST(TextureImage, FilterNonePlacesThePictureTopLeftAndTriangleStretchesIt) {
  const auto png = SolidPng(300, 200, 0xFF336699);
  TextureRequest none;
  none.filter = tex_filter::kNone;
  // The opaque PNG would load as X8R8G8B8 by default; an alpha channel is needed for the unfilled
  // area to read as 0.
  none.format = PixelFormat::A8R8G8B8;
  const auto placed = LoadTextureImage(png, none);
  ASSERT_TRUE(placed);
  const Image& top = placed->levels[0];
  EXPECT_EQ(top.Argb(299, 199), 0xFF336699u);
  EXPECT_EQ(top.Argb(300, 0), 0u);
  EXPECT_EQ(top.Argb(0, 200), 0u);
  EXPECT_FLOAT_EQ(float(placed->source.width) / float(top.width), 300.0f / 512.0f);
  EXPECT_FLOAT_EQ(float(placed->source.height) / float(top.height), 200.0f / 256.0f);

  for (uint32_t filter : {tex_filter::kTriangle, tex_filter::kTriangle | tex_filter::kMirror,
                          tex_filter::kLinear, tex_filter::kBox, tex_filter::kPoint, tex_filter::kDefault}) {
    TextureRequest stretch;
    stretch.filter = filter;
    const auto full = LoadTextureImage(png, stretch);
    ASSERT_TRUE(full);
    for (auto [x, y] : {std::pair{0u, 0u}, {511u, 255u}, {511u, 0u}, {256u, 128u}}) {
      EXPECT_EQ(full->levels[0].Argb(x, y), 0xFF336699u) << filter << " " << x << "," << y;
    }
  }
}

TEST(TextureImage, TriangleFilterKeepsAGradientInOrderAndMirrorsAtTheEdges) {
  // A horizontal ramp 0..255 across 3 texels, stretched to 8.
  const std::vector<uint32_t> ramp = {0xFF000000, 0xFF800000, 0xFFFF0000};
  Image src = Image::Make(PixelFormat::A8R8G8B8, 3, 1);
  for (uint32_t x = 0; x < 3; ++x) src.SetArgb(x, 0, ramp[x]);
  Image mirrored = Image::Make(PixelFormat::A8R8G8B8, 8, 1);
  ResampleImage(mirrored, src, tex_filter::kTriangle | tex_filter::kMirror);
  Image wrapped = Image::Make(PixelFormat::A8R8G8B8, 8, 1);
  ResampleImage(wrapped, src, tex_filter::kTriangle);
  for (uint32_t x = 1; x < 8; ++x) {
    EXPECT_GE(mirrored.Argb(x, 0) >> 16 & 0xFF, mirrored.Argb(x - 1, 0) >> 16 & 0xFF);
  }
  EXPECT_EQ(mirrored.Argb(0, 0) >> 16 & 0xFF, 0u);
  EXPECT_EQ(mirrored.Argb(7, 0) >> 16 & 0xFF, 255u);
  // Wrapping blends the far edge in.
  EXPECT_GT(wrapped.Argb(0, 0) >> 16 & 0xFF, 0u);
  EXPECT_LT(wrapped.Argb(7, 0) >> 16 & 0xFF, 255u);
}

TEST(TextureImage, MipChainAveragesDownToOneTexel) {
  // Left half black, right half white.
  std::vector<uint32_t> texels(16 * 16);
  for (uint32_t i = 0; i < texels.size(); ++i) texels[i] = (i % 16) < 8 ? 0xFF000000 : 0xFFFFFFFF;
  TextureRequest request;
  request.mip_levels = tex_filter::kDefault;
  request.mip_filter = tex_filter::kDefault;
  const auto image = LoadTextureImage(EncodePicture(PictureFile::Png, 16, 16, texels, true), request);
  ASSERT_TRUE(image);
  ASSERT_EQ(image->levels.size(), 5u);
  EXPECT_EQ(image->levels[4].width, 1u);
  // Level 1 is 8x8 and each texel averages a 2x2 block. The edge at column 8 falls between blocks,
  // so colours stay pure down to the 2x2 level; only the last level mixes 0 and 255, giving about
  // 128.
  EXPECT_EQ(image->levels[1].Argb(0, 0), 0xFF000000u);
  EXPECT_EQ(image->levels[1].Argb(7, 7), 0xFFFFFFFFu);
  EXPECT_NEAR(int(image->levels[4].Argb(0, 0) & 0xFF), 128, 1);

  request.mip_levels = 3;
  EXPECT_EQ(LoadTextureImage(EncodePicture(PictureFile::Png, 16, 16, texels, true), request)->levels.size(), 3u);
  // 300, 150, 75, 37, 18, 9, 4, 2, 1: the longer side, halved and rounded down, sets the count.
  EXPECT_EQ(FullMipCount(300, 200), 9u);
}

TEST(TextureImage, ColourKeyAndOneBitAlpha) {
  const std::vector<uint32_t> texels = {0xFFFF00FF, 0xFF00FF00, 0x40123456, 0xC0123456};
  const auto png = EncodePicture(PictureFile::Png, 2, 2, texels, true);
  TextureRequest keyed;
  keyed.color_key = 0xFFFF00FF;
  const auto k = LoadTextureImage(png, keyed);
  ASSERT_TRUE(k);
  EXPECT_EQ(k->levels[0].Argb(0, 0), 0u);
  EXPECT_EQ(k->levels[0].Argb(1, 0), 0xFF00FF00u);

  TextureRequest dxt1;
  dxt1.format = PixelFormat::DXT1;
  const auto d = LoadTextureImage(png, dxt1);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->Format(), PixelFormat::DXT1);
  // Alpha becomes one bit: 0x40 falls below the threshold and the whole texel becomes 0, while
  // 0xC0 turns fully opaque with its colour kept.
  EXPECT_EQ(d->levels[0].Argb(0, 1), 0u);
  EXPECT_EQ(d->levels[0].Argb(1, 1), 0xFF123456u);
}

TEST(TextureImage, ConversionToBumpFormatMapsTheUnsignedRange) {
  Image src = Image::Make(PixelFormat::A8R8G8B8, 1, 1);
  src.SetArgb(0, 0, 0xFFFF0080);  // r = 1 -> u = 1; g = 0 -> v = -1
  Image bump = Image::Make(PixelFormat::V8U8, 2, 2);
  ResampleImage(bump, src, tex_filter::kTriangle);
  // V8U8 uses two bytes a texel, u first. Red 255 maps to 127 and green 0 to -127, and byte 6 is
  // the u of the fourth texel.
  EXPECT_EQ(int8_t(bump.bits[0]), 127);
  EXPECT_EQ(int8_t(bump.bits[1]), -127);
  EXPECT_EQ(int8_t(bump.bits[6]), 127);
}

TEST(TextureOps, NormalMapOfAFlatAndASlopedField) {
  Image flat = Image::Make(PixelFormat::A8R8G8B8, 4, 4);
  Image normals = Image::Make(PixelFormat::A8R8G8B8, 4, 4);
  ComputeNormalMap(normals, flat, 0, height_channel::kRed, 10.0f);
  // A flat field has the normal (0, 0, 1): x and y are stored as 0x80 and z as 0xFF, whatever the
  // amplitude.
  EXPECT_EQ(normals.Argb(2, 2), 0xFF8080FFu);

  Image ramp = Image::Make(PixelFormat::A8R8G8B8, 4, 1);
  // Red heights are 0, 60, 120 and 180; the single row has no slope in y, so green stays at 0x80.
  for (uint32_t x = 0; x < 4; ++x) ramp.SetArgb(x, 0, 0xFF000000u | (x * 60) << 16);
  Image sloped = Image::Make(PixelFormat::A8R8G8B8, 4, 1);
  ComputeNormalMap(sloped, ramp, normal_map::kMirrorU, height_channel::kRed, 1.0f);
  EXPECT_LT(sloped.Argb(1, 0) >> 16 & 0xFF, 0x80u);  // rising to the right tilts x negative
  EXPECT_EQ(sloped.Argb(1, 0) >> 8 & 0xFF, 0x80u);

  Image bump = Image::Make(PixelFormat::V8U8, 4, 4);
  ComputeNormalMap(bump, flat, 0, height_channel::kRed, 1.0f);
  EXPECT_EQ(int8_t(bump.bits[0]), 0);
}

TEST(TextureOps, PremultiplyDividesBy256AndSkipsOtherFormats) {
  Image s = Image::Make(PixelFormat::A8R8G8B8, 2, 1);
  s.SetArgb(0, 0, 0xFFFFFFFF);
  s.SetArgb(1, 0, 0x80FF4020);
  EXPECT_TRUE(PremultiplyAlpha(s));
  // 255 * 255 / 256 is 254 when cut to a whole number, so even opaque white drops to 0xFE. In the
  // next texel alpha 0x80 takes 0xFF to 0x7F, 0x40 to 0x20 and 0x20 to 0x10.
  EXPECT_EQ(s.Argb(0, 0), 0xFFFEFEFEu);
  EXPECT_EQ(s.Argb(1, 0), 0x807F2010u);

  Image dxt = Image::Make(PixelFormat::DXT1, 1, 1);
  dxt.SetArgb(0, 0, 0xFFFFFFFF);
  // DXT1 is reported as handled, yet opaque white stays unchanged instead of dropping to 0xFE.
  EXPECT_TRUE(PremultiplyAlpha(dxt));
  EXPECT_EQ(dxt.Argb(0, 0), 0xFFFFFFFFu);
  Image x8 = Image::Make(PixelFormat::X8R8G8B8, 1, 1);
  EXPECT_FALSE(PremultiplyAlpha(x8));
}

}  // namespace
}  // namespace zor
