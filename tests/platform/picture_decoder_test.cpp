/*
 * Decodes small pictures held in memory and checks their size, pixel format and texels. The inputs
 * are encoded from known texels, wrapped in a DDS header or written byte by byte. Colours are
 * mostly read through Argb as 0xAARRGGBB, whatever the stored format, while bump and alpha-only
 * pictures are checked in their raw bytes. A picture that can't be decoded comes back as an empty
 * result, which the last test provokes with cut files and false size claims.
 */
#include "platform/media/picture_decoder.h"

#include <gtest/gtest.h>

#include "tests/support/picture_fixtures.h"

namespace zor {
namespace {

using test::DdsFile;
using test::DdsFourCC;
using test::EncodePicture;
using test::PictureFile;

// Row by row for a 2 x 2 picture: red and green above, blue and white below. A flipped picture
// would swap Argb(0, 0) with Argb(0, 1).
const std::vector<uint32_t> kFourTexels = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};

TEST(PictureDecoder, LosslessFilesKeepTheirTexelsAndReportAlpha) {
  const std::vector<uint32_t> with_alpha = {0x80FF0000, 0xFF00FF00, 0x000000FF, 0xFFFFFFFF};
  for (PictureFile kind : {PictureFile::Png, PictureFile::Bmp, PictureFile::Tga}) {
    SCOPED_TRACE(int(kind));
    const auto opaque = DecodePicture(EncodePicture(kind, 2, 2, kFourTexels, false));
    ASSERT_TRUE(opaque);
    EXPECT_EQ(opaque->format, PixelFormat::X8R8G8B8);
    EXPECT_EQ(opaque->width, 2u);
    EXPECT_EQ(opaque->Argb(0, 0), 0xFFFF0000u);
    EXPECT_EQ(opaque->Argb(0, 1), 0xFF0000FFu);
    const auto translucent = DecodePicture(EncodePicture(kind, 2, 2, with_alpha, true));
    ASSERT_TRUE(translucent);
    EXPECT_EQ(translucent->format, PixelFormat::A8R8G8B8);
    EXPECT_EQ(translucent->Argb(0, 0), 0x80FF0000u);
    // The texel is fully transparent, yet its blue must survive: colour is neither multiplied by
    // alpha nor cleared.
    EXPECT_EQ(translucent->Argb(0, 1), 0x000000FFu);
  }
}

TEST(PictureDecoder, JpegDecodesCloseToItsSource) {
  const auto s = DecodePicture(EncodePicture(PictureFile::Jpeg, 16, 16,
                                             std::vector<uint32_t>(256, 0xFF2080C0), false));
  ASSERT_TRUE(s);
  EXPECT_EQ(s->format, PixelFormat::X8R8G8B8);
  const uint32_t c = s->Argb(7, 7);
  EXPECT_NEAR(int(c >> 16 & 0xFF), 0x20, 3);
  EXPECT_NEAR(int(c >> 8 & 0xFF), 0x80, 3);
  EXPECT_NEAR(int(c & 0xFF), 0xC0, 3);
}

TEST(PictureDecoder, GifGivesItsFirstFrame) {
  const auto s = DecodePicture(test::TwoFrameGif());
  ASSERT_TRUE(s);
  ASSERT_EQ(s->width, 2u);
  // The mask drops alpha, so this test pins only the colours.
  EXPECT_EQ(s->Argb(0, 0) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(s->Argb(1, 0) & 0xFFFFFF, 0x00FF00u);
}

// One 4 x 4 block per row of texels: red, blue and the two thirds between.
const std::vector<uint8_t> kOpaqueDxt1Block = {0x00, 0xF8, 0x1F, 0x00, 0x00, 0x55, 0xAA, 0xFF};
// First colour not above the second: index 3 is transparent black.
const std::vector<uint8_t> kPunchThroughDxt1Block = {0x1F, 0x00, 0x00, 0xF8, 0x00, 0x55, 0xAA, 0xFF};

TEST(PictureDecoder, DdsDxt1BlocksDecode) {
  const auto s = DecodePicture(DdsFile(4, 4, DdsFourCC("DXT1"), kOpaqueDxt1Block));
  ASSERT_TRUE(s);
  EXPECT_EQ(s->format, PixelFormat::DXT1);
  EXPECT_EQ(s->Argb(0, 0), 0xFFFF0000u);
  EXPECT_EQ(s->Argb(3, 1), 0xFF0000FFu);
  // The row's index byte 0xAA selects entry 2 four times, two thirds red and one third blue: 2 *
  // 255 / 3 = 170 = 0xAA and 255 / 3 = 85 = 0x55.
  EXPECT_EQ(s->Argb(1, 2), 0xFFAA0055u);
  EXPECT_EQ(s->Argb(2, 3), 0xFF5500AAu);

  const auto punch = DecodePicture(DdsFile(4, 4, DdsFourCC("DXT1"), kPunchThroughDxt1Block));
  ASSERT_TRUE(punch);
  // With the end colours swapped, entry 2 is the plain average of blue and red: 255 / 2 is cut to
  // 127 = 0x7F.
  EXPECT_EQ(punch->Argb(0, 2), 0xFF7F007Fu);
  EXPECT_EQ(punch->Argb(0, 3), 0x00000000u);
}

TEST(PictureDecoder, DdsPartialBlocksAndAlphaBlocks) {
  // A 2 x 6 picture needs one column of two blocks.
  std::vector<uint8_t> two = kOpaqueDxt1Block;
  two.insert(two.end(), kOpaqueDxt1Block.begin(), kOpaqueDxt1Block.end());
  const auto s = DecodePicture(DdsFile(2, 6, DdsFourCC("DXT1"), two));
  ASSERT_TRUE(s);
  // Row 5 is row 1 of the second block, where the index byte 0x55 selects the second colour, blue.
  EXPECT_EQ(s->Argb(1, 5), 0xFF0000FFu);  // second block, row 1

  std::vector<uint8_t> dxt5 = {255, 0, 0, 0, 0, 0, 0, 0};  // alpha: index 0 = 255 everywhere
  dxt5.insert(dxt5.end(), kOpaqueDxt1Block.begin(), kOpaqueDxt1Block.end());
  const auto five = DecodePicture(DdsFile(4, 4, DdsFourCC("DXT5"), dxt5));
  ASSERT_TRUE(five);
  // Unlike DXT1, which stays compressed, this picture reports an uncompressed format.
  EXPECT_EQ(five->format, PixelFormat::A8R8G8B8);
  EXPECT_EQ(five->Argb(0, 0), 0xFFFF0000u);

  std::vector<uint8_t> dxt3(8, 0x11);  // alpha 1 of 15
  dxt3.insert(dxt3.end(), kOpaqueDxt1Block.begin(), kOpaqueDxt1Block.end());
  const auto three = DecodePicture(DdsFile(4, 4, DdsFourCC("DXT3"), dxt3));
  ASSERT_TRUE(three);
  // Four-bit alpha is widened by 17, so 1 of 15 becomes 0x11.
  EXPECT_EQ(three->Argb(0, 0), 0x11FF0000u);
}

TEST(PictureDecoder, DdsUncompressedLayouts) {
  test::DdsLayout argb{0x41, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000};
  // Texel bytes are little-endian: 30 20 10 80 reads as 0x80102030, and the masks then pick out
  // each channel.
  auto s = DecodePicture(DdsFile(1, 1, argb, {0x30, 0x20, 0x10, 0x80}));
  ASSERT_TRUE(s);
  EXPECT_EQ(s->format, PixelFormat::A8R8G8B8);
  EXPECT_EQ(s->Argb(0, 0), 0x80102030u);

  test::DdsLayout r5g6b5{0x40, 0, 16, 0xF800, 0x07E0, 0x001F, 0};
  s = DecodePicture(DdsFile(1, 1, r5g6b5, {0x1F, 0xF8}));
  ASSERT_TRUE(s);
  EXPECT_EQ(s->format, PixelFormat::X8R8G8B8);
  // The bytes form 0xF81F: red and blue are 31 of 31 and widen to 255, green is 0. Without an
  // alpha mask the texel reads as opaque.
  EXPECT_EQ(s->Argb(0, 0), 0xFFFF00FFu);

  test::DdsLayout v8u8{0x80000, 0, 16, 0x00FF, 0xFF00, 0, 0};
  s = DecodePicture(DdsFile(1, 1, v8u8, {0x81, 0x7F}));
  ASSERT_TRUE(s);
  EXPECT_EQ(s->format, PixelFormat::V8U8);
  // Bump components are signed bytes kept as stored, so they are read from bits and not as a
  // colour: 0x81 is -127.
  EXPECT_EQ(int8_t(s->bits[0]), -127);
  EXPECT_EQ(int8_t(s->bits[1]), 127);

  test::DdsLayout alpha{0x2, 0, 8, 0, 0, 0, 0xFF};
  s = DecodePicture(DdsFile(1, 1, alpha, {0x42}));
  ASSERT_TRUE(s);
  EXPECT_EQ(s->format, PixelFormat::A8);
  EXPECT_EQ(s->bits[0], 0x42);
}

TEST(PictureDecoder, BrokenBytesGiveNoPicture) {
  const auto png = EncodePicture(PictureFile::Png, 8, 8, std::vector<uint32_t>(64, 0xFF102030), false);
  const auto jpeg = EncodePicture(PictureFile::Jpeg, 8, 8, std::vector<uint32_t>(64, 0xFF102030), false);
  for (const auto* file : {&png, &jpeg}) {
    // The cuts run from an empty file to one that lacks just its last 8 bytes, so a decoder that
    // returns a partly filled picture fails too.
    for (size_t keep : {size_t(0), size_t(4), size_t(20), file->size() / 2, file->size() - 8}) {
      SCOPED_TRACE(keep);
      EXPECT_FALSE(DecodePicture(std::span(file->data(), keep)));
    }
  }
  const std::vector<uint8_t> junk(300, 0x5A);
  EXPECT_FALSE(DecodePicture(junk));
  // A JPEG whose Huffman table claims more than 256 symbols (65535 in all).
  std::vector<uint8_t> huffman = {0xFF, 0xFF, 0xFF, 0xD8, 0xFF, 0xC4, 0xFF, 0xFF, 0x00};
  // The sixteen count bytes, one for each code length, are all 255. The zeros after them stand
  // where the symbols would be.
  huffman.resize(huffman.size() + 16, 0xFF);
  huffman.resize(200, 0);
  EXPECT_FALSE(DecodePicture(huffman));
  // A PNG whose compressed data claims 2 GiB behind its header.
  std::vector<uint8_t> idat(png.begin(), png.begin() + 33);  // signature and IHDR
  // A PNG chunk starts with its length in big-endian order: 80 00 00 00 is 2^31 bytes, with only
  // four bytes after the chunk name. The decoder must not trust that length.
  const uint8_t claim[] = {0x80, 0, 0, 0, 'I', 'D', 'A', 'T', 0x78, 0x9C, 0, 0};
  for (const uint8_t b : claim) idat.push_back(b);
  EXPECT_FALSE(DecodePicture(idat));
  // An uncompressed TGA header claiming 4096 x 4096 with a few bytes behind it.
  std::vector<uint8_t> tga = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x10, 0x00, 0x10, 32, 0x28};
  tga.resize(64, 0x7F);
  // Width and height are little-endian pairs, so 00 10 is 0x1000 = 4096. At 32 bits a texel that
  // is 64 MiB, claimed by a 64-byte file.
  EXPECT_FALSE(DecodePicture(tga));
  tga[12] = tga[14] = 4;  // 4 x 4 fits its bytes
  tga[13] = tga[15] = 0;
  EXPECT_TRUE(DecodePicture(tga));

  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  auto huge = DdsFile(1u << 20, 4, DdsFourCC("DXT1"), kOpaqueDxt1Block);
  // 8 x 8 texels need four DXT1 blocks, 32 bytes, and one block of 8 is given.
  auto short_data = DdsFile(8, 8, DdsFourCC("DXT1"), kOpaqueDxt1Block);
  // 16 bytes would be one full block of that format, so the refusal comes from the code and not
  // from missing data.
  auto unknown = DdsFile(4, 4, DdsFourCC("ATI2"), std::vector<uint8_t>(16));
  auto bad_bits = DdsFile(1, 1, {0x40, 0, 12, 0xF00, 0xF0, 0xF, 0}, {1, 2});
  auto header_only = DdsFile(4, 4, DdsFourCC("DXT1"), {});
  // A DDS file has 128 bytes before its data, 4 of signature and 124 of header, so this cut falls
  // inside the header.
  header_only.resize(100);
  // A bump map header claiming the largest side, with two bytes behind it.
  auto short_bump = DdsFile(8192, 8192, {0x80000, 0, 16, 0x00FF, 0xFF00, 0, 0}, {1, 2});
  const Case cases[] = {{"huge", huge}, {"short data", short_data}, {"unknown fourcc", unknown},
                        {"odd bit count", bad_bits}, {"cut header", header_only},
                        {"short bump data", short_bump}};
  for (const Case& c : cases) EXPECT_FALSE(DecodePicture(c.bytes)) << c.name;
}

}  // namespace
}  // namespace zor
