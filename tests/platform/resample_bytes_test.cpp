// The fixed-point colour resample pinned byte for byte: each case's output is
// reduced to a 64-bit FNV-1a digest, taken from the first fixed-point
// implementation. A faster rewrite must give the same bytes on odd sizes,
// every kernel, both edge modes and both directions.
#include <gtest/gtest.h>

#include <cstdint>

#include "core/random.h"
#include "platform/media/texture_filter.h"
#include "platform/media/texture_image.h"

namespace zor {
namespace {

uint64_t Digest(const Image& image) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (size_t i = 0; i < image.bits.size(); ++i) h = (h ^ image.bits[i]) * 0x100000001b3ull;
  return h;
}

// Noise in every channel, alpha included, from a fixed seed.
Image Noise(PixelFormat format, uint32_t w, uint32_t h, uint32_t seed) {
  const uint32_t saved = RandState();
  SRand(seed);
  Image image = Image::Make(format, w, h);
  for (size_t i = 0; i < image.bits.size(); ++i) image.bits[i] = uint8_t(Rand() >> 3);
  SRand(saved);
  return image;
}

struct Case {
  uint32_t sw, sh, dw, dh;
  uint32_t filter;
  PixelFormat dest;
  uint64_t digest;
};

constexpr uint32_t kMirror = tex_filter::kMirror;
constexpr PixelFormat kArgb = PixelFormat::A8R8G8B8;
constexpr PixelFormat kXrgb = PixelFormat::X8R8G8B8;

TEST(ResampleBytes, EveryKernelGivesThePinnedBytes) {
  const Case cases[] = {
      {1000, 750, 1024, 1024, tex_filter::kTriangle, kArgb, 0x15247010d60d1646},
      {37, 23, 64, 32, tex_filter::kPoint, kArgb, 0x17153d6c1ce3f25e},
      {37, 23, 64, 32, tex_filter::kLinear, kArgb, 0xafd0b562dad4f5c4},
      {37, 23, 64, 32, tex_filter::kTriangle, kArgb, 0xc29e3922282d5047},
      {37, 23, 64, 32, tex_filter::kBox, kArgb, 0xb6de0615c2bb38a0},
      {37, 23, 64, 32, tex_filter::kTriangle | kMirror, kArgb, 0x3fec1cfd2602a401},
      {37, 23, 64, 32, tex_filter::kBox | tex_filter::kMirrorU, kArgb, 0x4a45897e26d48fe3},
      {37, 23, 64, 32, tex_filter::kTriangle, kXrgb, 0x2af60bb8a3d4743f},
      {300, 200, 128, 64, tex_filter::kTriangle, kArgb, 0x2234e1f75447bd},
      {300, 200, 128, 64, tex_filter::kBox | kMirror, kArgb, 0x948a2a95e01cd412},
      {300, 200, 128, 64, tex_filter::kLinear, kArgb, 0x8b701db0d9deb4b9},
      {61, 33, 30, 16, tex_filter::kBox, kArgb, 0x9bf308ce3424616},
      {5, 1, 8, 3, tex_filter::kTriangle | kMirror, kArgb, 0xd0e272e798a86478},
      {1, 1, 4, 4, tex_filter::kTriangle, kArgb, 0xdf5d55f71d7e86a5},
      {3000, 2, 16, 1, tex_filter::kBox, kArgb, 0xa62fce6b0eb9c13f},
      {2, 3000, 1, 16, tex_filter::kTriangle | kMirror, kXrgb, 0x4af2eeecb24d18fd},
      {255, 129, 512, 256, tex_filter::kTriangle | tex_filter::kDither, kArgb, 0x7db9371d1c25b83a},
  };
  uint32_t seed = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sw << "x" << c.sh << " -> " << c.dw << "x" << c.dh << " filter "
                                    << c.filter << " format " << uint32_t(c.dest));
    const Image source = Noise(kArgb, c.sw, c.sh, seed++);
    Image dest = Image::Make(c.dest, c.dw, c.dh);
    ResampleImage(dest, source, c.filter);
    EXPECT_EQ(Digest(dest), c.digest) << std::hex << "0x" << Digest(dest);
  }
}

// Reducing 3000 texels to 16 gives each about 188 taps; rounding their
// weights pushes the first one below zero. A lone white texel there in a
// black row must give a dark texel, not wrap around to white.
TEST(ResampleBytes, LargeReductionsStayInRange) {
  Image row = Image::Make(kArgb, 3000, 1);
  row.SetArgb(0, 0, 0xFFFFFFFF);
  for (uint32_t x = 1; x < 3000; ++x) row.SetArgb(x, 0, 0xFF000000);
  Image small = Image::Make(kArgb, 16, 1);
  ResampleImage(small, row, tex_filter::kBox);
  for (uint32_t x = 0; x < 16; ++x) {
    EXPECT_LE(small.Argb(x, 0) & 0xFF, 2u) << x;
    EXPECT_EQ(small.Argb(x, 0) >> 24, 0xFFu) << x;
  }
}

// A mip chain of an odd-sized picture, each level made from the one above.
TEST(ResampleBytes, BoxMipChainGivesThePinnedBytes) {
  TextureImage image = MakeTextureImage(Noise(kArgb, 97, 45, 99), {.mip_levels = 0, .mip_filter = tex_filter::kDefault});
  ASSERT_EQ(image.levels.size(), 8u);
  uint64_t all = 0;
  for (const Image& level : image.levels) all = all * 31 + Digest(level);
  EXPECT_EQ(all, 0xb3605f6ed3db4062u) << std::hex << "0x" << all;
}

}  // namespace
}  // namespace zor
