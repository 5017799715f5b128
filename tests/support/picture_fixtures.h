#pragma once
#include <cstdint>
#include <vector>

namespace zor::test {

// Picture files built in memory for loader tests. Texels are 0xAARRGGBB words,
// row by row.
enum class PictureFile { Png, Jpeg, Bmp, Tga };
std::vector<uint8_t> EncodePicture(PictureFile kind, uint32_t width, uint32_t height,
                                   const std::vector<uint32_t>& argb, bool alpha);

// A DDS file: the 128-byte header for the given pixel layout, then `data`.
struct DdsLayout {
  uint32_t flags = 0;
  uint32_t fourcc = 0;
  uint32_t bits = 0;
  uint32_t r = 0, g = 0, b = 0, a = 0;
};
std::vector<uint8_t> DdsFile(uint32_t width, uint32_t height, const DdsLayout& layout,
                             const std::vector<uint8_t>& data);
DdsLayout DdsFourCC(const char (&code)[5]);

// A 2 x 1 GIF with two frames: red, green, then green, red.
std::vector<uint8_t> TwoFrameGif();

}  // namespace zor::test
