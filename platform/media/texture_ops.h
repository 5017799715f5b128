#pragma once
#include <cstdint>

#include "platform/media/image.h"

namespace zor {

// Channels a normal map may take its heights from.
namespace height_channel {
constexpr uint32_t kRed = 1, kBlue = 2, kGreen = 4, kAlpha = 8, kLuminance = 16;
}
// Normal-map flags: mirror instead of wrap at the edges, point the other way.
namespace normal_map {
constexpr uint32_t kMirrorU = 0x10000, kMirrorV = 0x20000, kInvertSign = 0x80000;
}

// Turns the heights in one channel of `source` (resampled to the size of
// `dest` when they differ) into a normal map: per texel the normal
// normalize(amplitude * (h(x-1) - h(x+1)), amplitude * (h(y-1) - h(y+1)), 1),
// stored as colour (n + 1) / 2 with alpha 1 in `dest`'s format. Neighbours
// beyond an edge wrap around unless the axis mirrors.
void ComputeNormalMap(Image& dest, const Image& source, uint32_t flags, uint32_t channel,
                      float amplitude);

// Multiplies colour by alpha / 256 (truncating) in an A8R8G8B8 image and
// answers true; a DXT1 image is left alone and also answers true; any other
// format answers false.
bool PremultiplyAlpha(Image& image);

}  // namespace zor
