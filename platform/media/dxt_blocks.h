#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/media/image.h"

namespace zor {

// Block-compressed texel formats as DDS files carry them.
enum class DxtKind { Dxt1, Dxt3, Dxt5 };

// Bytes per 4 x 4 block: 8 for DXT1, 16 otherwise.
uint32_t DxtBlockBytes(DxtKind kind);

// Decodes one block into 16 0xAARRGGBB words, row by row.
void DecodeDxtBlock(DxtKind kind, const uint8_t* block, uint32_t out[16]);

// Decodes every block of `image`'s size into its 0xAARRGGBB words (`image`
// is A8R8G8B8 or DXT1); rows of blocks start `block_row_pitch` bytes apart.
void DecodeDxtImage(DxtKind kind, const uint8_t* blocks, size_t block_row_pitch, Image& image);

// Encodes 16 0xAARRGGBB words (row by row) as a DXT1 block. Texels with
// alpha below 128 become the transparent index; the two colours farthest
// apart are the end points, so a block decoded from DXT1 encodes back as it was.
void EncodeDxt1Block(const uint32_t texels[16], uint8_t out[8]);

}  // namespace zor
