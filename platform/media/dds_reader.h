#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "platform/media/image.h"
#include "platform/media/picture_limits.h"

namespace zor {

// True when the bytes start with the DDS magic "DDS ".
bool LooksLikeDds(std::span<const uint8_t> bytes);

// The top level of a DDS picture: uncompressed colour (any channel masks of
// 8 to 32 bits, luminance, alpha only), bump du/dv (V8U8, V16U16) and
// DXT1/2/3/4/5. DXT1 stays DXT1 (decoded), DXT2 to DXT5 become A8R8G8B8, other
// colour layouts A8R8G8B8 or X8R8G8B8. Cube maps, volumes, the DX10 header
// and anything truncated give nothing.
std::optional<Image> ReadDds(std::span<const uint8_t> bytes);
// The width and height of a DDS header that ReadDds accepts as far as the
// header goes; nothing otherwise.
std::optional<PictureSize> ReadDdsSize(std::span<const uint8_t> bytes);

}  // namespace zor
