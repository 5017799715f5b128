// DDS files written from images read back as the same images.
#include <gtest/gtest.h>

#include "platform/media/dds_reader.h"
#include "platform/media/dds_writer.h"

namespace zor {
namespace {

TEST(DdsWriter, EveryFormatItWritesReadsBackTexelForTexel) {
  for (PixelFormat format :
       {PixelFormat::A8R8G8B8, PixelFormat::X8R8G8B8, PixelFormat::A8, PixelFormat::V8U8, PixelFormat::V16U16}) {
    Image image = Image::Make(format, 5, 3);
    // The step 37 is odd, so no byte value repeats within 256 bytes, and the largest image here
    // has 5 * 3 * 4 = 60. A shifted or swapped byte therefore shows.
    for (size_t i = 0; i < image.bits.size(); ++i) image.bits.data()[i] = uint8_t(i * 37 + 11);
    // Byte 3 of each texel is the unused X channel. It is set to 0xFF so that the comparison does
    // not ask for arbitrary X values to survive the trip.
    if (format == PixelFormat::X8R8G8B8)
      for (size_t i = 3; i < image.bits.size(); i += 4) image.bits.data()[i] = 0xFF;
    const std::vector<uint8_t> file = WriteDds(image);
    // 128 is the four-byte magic plus the 124-byte DDS header.
    ASSERT_EQ(file.size(), 128 + image.bits.size()) << uint32_t(format);
    const std::optional<Image> read = ReadDds(file);
    ASSERT_TRUE(read) << uint32_t(format);
    EXPECT_EQ(read->format, format);
    EXPECT_EQ(read->width, 5u);
    EXPECT_EQ(read->height, 3u);
    ASSERT_EQ(read->bits.size(), image.bits.size());
    EXPECT_EQ(std::vector<uint8_t>(read->bits.data(), read->bits.data() + read->bits.size()),
              std::vector<uint8_t>(image.bits.data(), image.bits.data() + image.bits.size()))
        << uint32_t(format);
  }
}

TEST(DdsWriter, NothingForImagesItCannotCarry) {
  EXPECT_TRUE(WriteDds(Image{}).empty());
  EXPECT_TRUE(WriteDds(Image::Make(PixelFormat::DXT1, 4, 4)).empty());
}

}  // namespace
}  // namespace zor
