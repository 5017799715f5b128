#pragma once
// PNG files from ARGB pixels, for frame captures.
#include <cstdint>
#include <string>
#include <vector>

namespace zor::gfx {

// argb holds width * height words, top row first.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint32_t>& argb);

}  // namespace zor::gfx
