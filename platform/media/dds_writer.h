#pragma once
#include <cstdint>
#include <vector>

#include "platform/media/image.h"

namespace zor {

// A DDS file of one level holding `image` as it is: A8R8G8B8, X8R8G8B8, A8,
// and the bump du/dv formats V8U8 and V16U16, which no other picture format
// carries. Empty for a DXT1 or empty image.
std::vector<uint8_t> WriteDds(const Image& image);

}  // namespace zor
