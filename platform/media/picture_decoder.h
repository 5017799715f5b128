#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "platform/media/image.h"
#include "platform/media/picture_limits.h"

namespace zor {

// Decodes a picture file held in memory: PNG, JPEG, BMP, TGA, GIF (its first
// frame) and DDS. Pictures with an alpha channel come as A8R8G8B8, others as
// X8R8G8B8; DDS keeps the formats dds_reader.h lists. Bytes that are not a
// whole picture, a picture larger than kMaxPictureSide, or one that would
// decode to more than 4096 times its file size, give nothing.
std::optional<Image> DecodePicture(std::span<const uint8_t> bytes);
// The size DecodePicture would give, from the file's header alone (for
// planning memory before decoding); nothing for bytes whose header it refuses.
std::optional<PictureSize> ReadPictureSize(std::span<const uint8_t> bytes);

}  // namespace zor
