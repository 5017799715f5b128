/*
 * Checks how pictures, images and surfaces become device textures. The device tests build an image
 * or encoded picture in memory, pass it through the function under test, then compare what
 * ReadSurface or LevelBytes gives back. Failure is expected as a null texture or a false result.
 * The DXT1 block test needs no device, because it runs the decoder and encoder against each other.
 */
#include "platform/media/device_texture.h"

#include <gtest/gtest.h>

#include "platform/device/recording/recording_device.h"
#include "platform/media/dxt_blocks.h"
#include "tests/support/picture_fixtures.h"

namespace zor {
namespace {

using test::EncodePicture;
using test::PictureFile;

class DeviceTextureTest : public ::testing::Test {
 protected:
  gfx::RecordingDevice device{64, 64};
};

TEST_F(DeviceTextureTest, PictureBytesBecomeAPowerOfTwoTextureWithTheSourceSize) {
  // Each side grows to the next power of two, 300 to 512 and 200 to 256. One flat colour keeps the
  // expected texels exact whatever filter does the stretching.
  const auto png = EncodePicture(PictureFile::Png, 300, 200, std::vector<uint32_t>(300 * 200, 0xFF336699), false);
  const LoadedTexture t = CreateTextureFromMemory(device, png, {});
  ASSERT_TRUE(t.texture);
  EXPECT_EQ(t.texture->Width(), 512u);
  EXPECT_EQ(t.texture->Height(), 256u);
  EXPECT_EQ(t.texture->Format(), gfx::D3DFMT_X8R8G8B8);
  EXPECT_EQ(t.texture->Pool(), gfx::D3DPOOL_MANAGED);
  EXPECT_EQ(t.source.width, 300u);
  EXPECT_EQ(t.source.height, 200u);
  const auto level = ReadSurface(device, *t.texture->GetSurfaceLevel(0));
  ASSERT_TRUE(level);
  // This corner lies outside 300 by 200, so it holds the colour only if the picture was spread
  // over the whole texture.
  EXPECT_EQ(level->Argb(511, 255), 0xFF336699u);

  const std::vector<uint8_t> junk(64, 0x42);
  EXPECT_FALSE(CreateTextureFromMemory(device, junk, {}).texture);
  EXPECT_FALSE(CreateTextureFromFile(device, "/nonexistent/picture.png", {}).texture);
}

TEST_F(DeviceTextureTest, Dxt1TexturesHoldRealBlocksWithOneBitAlpha) {
  std::vector<uint32_t> texels(8 * 4);
  // Columns 0 to 3 are opaque red and 4 to 7 faint white, so each colour fills a 4 by 4 block of
  // its own, at 8 bytes a block.
  for (uint32_t i = 0; i < texels.size(); ++i) texels[i] = (i % 8) < 4 ? 0xFFFF0000 : 0x20FFFFFF;
  TextureRequest request;
  request.format = PixelFormat::DXT1;
  const LoadedTexture t = CreateTextureFromMemory(device, EncodePicture(PictureFile::Png, 8, 4, texels, true), request);
  ASSERT_TRUE(t.texture);
  EXPECT_EQ(t.texture->Format(), gfx::D3DFMT_DXT1);
  EXPECT_EQ(t.texture->LevelBytes(0).size(), 16u);  // two blocks
  const auto back = ReadSurface(device, *t.texture->GetSurfaceLevel(0));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Argb(0, 0), 0xFFFF0000u);
  // Alpha 0x20 falls on the transparent side of the one-bit choice, and a transparent DXT1 texel
  // reads back as zero, its white lost.
  EXPECT_EQ(back->Argb(7, 3), 0u);
}

// Contents whose rows are laid out as the texture keeps them become its
// levels without a copy; DXT1 contents are encoded into blocks. Either way
// the texture reads back the texels it was given.
TEST_F(DeviceTextureTest, UploadHandsOverLevelsLaidOutAsTheTextureKeepsThem) {
  for (const PixelFormat format : {PixelFormat::A8R8G8B8, PixelFormat::X8R8G8B8, PixelFormat::DXT1}) {
    SCOPED_TRACE(int(format));
    TextureImage image;
    std::vector<const uint8_t*> blocks;
    for (const uint32_t side : {4u, 2u, 1u}) {
      // Outside DXT1 each texel encodes its level and index: side 4 with i = 5 gives 0xFF040005 at
      // (1, 1), so a swapped level or row shows up.
      Image level = Image::Make(format, side, side);
      // DXT1 keeps two colours that 5:6:5 holds exactly.
      for (uint32_t i = 0; i < side * side; ++i)
        level.SetArgb(i % side, i / side,
                      format == PixelFormat::DXT1 ? (i % 2 ? 0xFFFF0000u : 0xFF0000FFu) : 0xFF000000u | side << 16 | i);
      // The address is noted before the level moves away; the check below relies on moves keeping
      // the same buffer.
      blocks.push_back(level.bits.data());
      image.levels.push_back(std::move(level));
    }
    const TextureImage given = image;
    const auto texture = UploadTextureImage(device, std::move(image), gfx::D3DPOOL_MANAGED);
    ASSERT_TRUE(texture);
    ASSERT_EQ(texture->LevelCount(), 3u);
    for (uint32_t level = 0; level < 3; ++level) {
      // An equal address means the buffer was handed over; for DXT1 it must differ.
      EXPECT_EQ(texture->LevelBytes(level).data() == blocks[level], format != PixelFormat::DXT1) << level;
      const auto back = ReadSurface(device, *texture->GetSurfaceLevel(level));
      ASSERT_TRUE(back);
      const Image& want = given.levels[level];
      for (uint32_t i = 0; i < want.width * want.height; ++i)
        EXPECT_EQ(back->Argb(i % want.width, i / want.width), want.Argb(i % want.width, i / want.width)) << level;
    }
  }
}

TEST(Dxt1Encoder, DecodedBlocksEncodeBackExactly) {
  const std::vector<std::vector<uint8_t>> blocks = {
      {0x00, 0xF8, 0x1F, 0x00, 0x00, 0x55, 0xAA, 0xFF},  // four colours
      {0x1F, 0x00, 0x00, 0xF8, 0x00, 0x55, 0xAA, 0xFF},  // three colours and transparent
      {0xE0, 0x07, 0x00, 0x00, 0xE4, 0x1B, 0x4E, 0xB1},
  };
  for (const auto& block : blocks) {
    uint32_t texels[16], again[16];
    uint8_t encoded[8];
    DecodeDxtBlock(DxtKind::Dxt1, block.data(), texels);
    EncodeDxt1Block(texels, encoded);
    // Texels are compared, not bytes, since two different blocks can decode to the same picture.
    DecodeDxtBlock(DxtKind::Dxt1, encoded, again);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(again[i], texels[i]) << i;
  }
}

TEST_F(DeviceTextureTest, SurfaceToSurfaceResamplesAndConvertsToBump) {
  auto src = CreateTexture(device, 4, 4, 1, 0, gfx::D3DFMT_A8R8G8B8, gfx::D3DPOOL_MANAGED);
  Image white = Image::Make(PixelFormat::A8R8G8B8, 4, 4);
  for (uint32_t i = 0; i < 16; ++i) white.SetArgb(i % 4, i / 4, 0xFFFF8000);
  ASSERT_TRUE(WriteSurface(*src->GetSurfaceLevel(0), white));
  auto bump = CreateTexture(device, 8, 8, 1, 0, gfx::D3DFMT_V8U8, gfx::D3DPOOL_MANAGED);
  ASSERT_TRUE(LoadSurfaceFromSurface(device, *bump->GetSurfaceLevel(0), *src->GetSurfaceLevel(0),
                                     tex_filter::kTriangle));
  // Signed bump bytes are the colour less 128: red 255 gives 127 and green 128 gives 0.
  EXPECT_EQ(int8_t(bump->LevelBytes(0)[0]), 127);
  EXPECT_EQ(int8_t(bump->LevelBytes(0)[1]), 0);

  auto target = device.CreateTexture(8, 8, 1, gfx::D3DUSAGE_RENDERTARGET, gfx::D3DFMT_A8R8G8B8, gfx::D3DPOOL_DEFAULT);
  EXPECT_FALSE(LoadSurfaceFromSurface(device, *target->GetSurfaceLevel(0), *src->GetSurfaceLevel(0),
                                      tex_filter::kTriangle));
  // kDefault as the level count asks for the full chain: 16x8, 8x4, 4x2, 2x1 and 1x1 make five.
  EXPECT_EQ(CreateTexture(device, 16, 8, tex_filter::kDefault, 0, gfx::D3DFMT_UNKNOWN, gfx::D3DPOOL_MANAGED)
                ->LevelCount(), 5u);
}

TEST_F(DeviceTextureTest, PremultiplyAndNormalMapOnTextures) {
  auto tex = CreateTexture(device, 1, 1, 1, 0, gfx::D3DFMT_A8R8G8B8, gfx::D3DPOOL_MANAGED);
  Image white = Image::Make(PixelFormat::A8R8G8B8, 1, 1);
  white.SetArgb(0, 0, 0xFFFFFFFF);
  ASSERT_TRUE(WriteSurface(*tex->GetSurfaceLevel(0), white));
  EXPECT_TRUE(PremultiplyAlpha(*tex));
  // 255 * 255 / 256 truncates to 254, hence 0xFE in the colours while alpha stays 0xFF.
  EXPECT_EQ(ReadSurface(device, *tex->GetSurfaceLevel(0))->Argb(0, 0), 0xFFFEFEFEu);
  auto x8 = CreateTexture(device, 1, 1, 1, 0, gfx::D3DFMT_X8R8G8B8, gfx::D3DPOOL_MANAGED);
  EXPECT_FALSE(PremultiplyAlpha(*x8));

  auto normals = CreateTexture(device, 2, 2, 1, 0, gfx::D3DFMT_A8R8G8B8, gfx::D3DPOOL_MANAGED);
  // The one-texel source has no slope, so the normal points straight out: x and y of 0 become
  // 0x80, z of 1 becomes 0xFF.
  ASSERT_TRUE(ComputeNormalMap(device, *normals, *tex, 0, 1, 4.0f));
  EXPECT_EQ(ReadSurface(device, *normals->GetSurfaceLevel(0))->Argb(1, 1), 0xFF8080FFu);
}

}  // namespace
}  // namespace zor
