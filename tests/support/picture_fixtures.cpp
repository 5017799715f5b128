/*
 * Builds small picture files as byte vectors, without touching the disk. Common formats go through
 * stb_image_write, whose output is gathered piece by piece by a callback, while DDS files are laid
 * out by hand, field by field at fixed offsets.
 */
#include "tests/support/picture_fixtures.h"

#include <algorithm>
#include <cstring>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#if defined(__clang__)
#pragma clang diagnostic ignored "-Wmissing-field-initializers"
#else
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#include <stb/stb_image_write.h>

namespace zor::test {
namespace {

// stb may call this several times for one picture, so each piece is added at the end; `context` is
// the output vector passed to the writer.
void Append(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  const auto* p = static_cast<const uint8_t*>(data);
  out->insert(out->end(), p, p + size);
}

// Copies the word in the machine's byte order, which matches the little-endian DDS format only on
// a little-endian machine. The vector must already reach `at` + 4.
void Put32(std::vector<uint8_t>& out, size_t at, uint32_t v) { std::memcpy(&out[at], &v, 4); }

}  // namespace

std::vector<uint8_t> EncodePicture(PictureFile kind, uint32_t width, uint32_t height,
                                   const std::vector<uint32_t>& argb, bool alpha) {
  const int comp = alpha ? 4 : 3;
  std::vector<uint8_t> pixels;
  // stb wants bytes in red, green, blue, alpha order: 0x80FF4020 becomes FF 40 20 80, or FF 40 20
  // without alpha.
  for (uint32_t v : argb) {
    pixels.push_back(uint8_t(v >> 16));
    pixels.push_back(uint8_t(v >> 8));
    pixels.push_back(uint8_t(v));
    if (alpha) pixels.push_back(uint8_t(v >> 24));
  }
  std::vector<uint8_t> out;
  const int w = int(width), h = int(height);
  switch (kind) {
    case PictureFile::Png: stbi_write_png_to_func(Append, &out, w, h, comp, pixels.data(), w * comp); break;
    // JPEG stays lossy even at quality 100 and stores no alpha, so decoded texels may differ
    // slightly from `argb`.
    case PictureFile::Jpeg: stbi_write_jpg_to_func(Append, &out, w, h, comp, pixels.data(), 100); break;
    case PictureFile::Bmp: stbi_write_bmp_to_func(Append, &out, w, h, comp, pixels.data()); break;
    case PictureFile::Tga: stbi_write_tga_to_func(Append, &out, w, h, comp, pixels.data()); break;
  }
  return out;
}

std::vector<uint8_t> DdsFile(uint32_t width, uint32_t height, const DdsLayout& layout,
                             const std::vector<uint8_t>& data) {
  // The 128 bytes are the 4-byte magic and the 124-byte header; header fields not written below
  // stay zero.
  std::vector<uint8_t> out(128 + data.size(), 0);
  std::memcpy(out.data(), "DDS ", 4);
  Put32(out, 4, 124);
  Put32(out, 8, 0x1007);  // caps, height, width, pixel format
  Put32(out, 12, height);
  Put32(out, 16, width);
  // In these sums the 4 skips the magic and the other number is the offset inside the header, so
  // this field lands at byte 76.
  Put32(out, 4 + 72, 32);
  Put32(out, 4 + 76, layout.flags);
  Put32(out, 4 + 80, layout.fourcc);
  Put32(out, 4 + 84, layout.bits);
  Put32(out, 4 + 88, layout.r);
  Put32(out, 4 + 92, layout.g);
  Put32(out, 4 + 96, layout.b);
  Put32(out, 4 + 100, layout.a);
  Put32(out, 4 + 104, 0x1000);
  std::copy(data.begin(), data.end(), out.begin() + 128);
  return out;
}

// Takes a four-letter literal, whose terminator makes the fifth char and is not copied; bit count
// and masks stay zero.
DdsLayout DdsFourCC(const char (&code)[5]) {
  DdsLayout l;
  l.flags = 0x4;
  std::memcpy(&l.fourcc, code, 4);
  return l;
}

std::vector<uint8_t> TwoFrameGif() {
  return {'G', 'I', 'F', '8', '9', 'a', 2, 0, 1, 0, 0x80, 0, 0,
          0xFF, 0, 0, 0, 0xFF, 0,                                   // palette: red, green
          0x2C, 0, 0, 0, 0, 2, 0, 1, 0, 0, 2, 2, 0x44, 0x0A, 0,   // codes clear 0 1 end
          0x2C, 0, 0, 0, 0, 2, 0, 1, 0, 0, 2, 2, 0x0C, 0x0A, 0,   // codes clear 1 0 end
          0x3B};
}

}  // namespace zor::test
