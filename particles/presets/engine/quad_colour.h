#pragma once
// How a colour and an opacity become the vertex colour of a sprite quad.
#include <cstdint>

#include "player/render/vertex_layouts.h"

namespace zor {

// The COLORREF `colour` (red in the low byte) with `opacity` (0..255) packed
// as ARGB into the four vertices of the quad at `quad`.
void WriteQuadColor(uint32_t colour, SpriteVertex* quad, float opacity);

}  // namespace zor
