#pragma once
#include <cstdint>
#include <span>

namespace zor {

// The picture decoder (stb_image) trusts a few counts in its input that a
// hostile file can set: it is given only bytes where those counts fit. False
// for a file the decoder could not read safely; true for anything else,
// including files that are no picture at all (the decoder refuses those).
bool StbCanReadSafely(std::span<const uint8_t> bytes);

}  // namespace zor
