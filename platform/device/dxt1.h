#pragma once
// Decoding of whole DXT1 (BC1) levels for upload.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zor::gfx {

// `blocks` holds ((width + 3) / 4) * ((height + 3) / 4) blocks of 8 bytes, row by
// row; the result is width * height ARGB words, top row first.
std::vector<uint32_t> DecodeDxt1(const uint8_t* blocks, uint32_t width, uint32_t height);

}  // namespace zor::gfx
