#pragma once
#include <cstdint>

#include "platform/media/image.h"

namespace zor {

// Resamples 32-bit colour images in fixed point, without the float round trip
// of ResampleRows (texture_filter.h), with the same kernels and edges:
// `source` is A8R8G8B8, X8R8G8B8 or DXT1 (decoded), `dest` A8R8G8B8 or
// X8R8G8B8 (alpha then stays opaque). The kernel must not be kNone. Weights
// are 12-bit fixed point; each destination row sums whole source rows first,
// rounded to 8.8 fixed point per channel, then filters across.
void ResampleArgb(const Image& source, Image& dest, uint32_t filter);

}  // namespace zor
