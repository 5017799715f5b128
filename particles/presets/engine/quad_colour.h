#pragma once
// How a colour and an opacity become the vertex colour of a sprite quad.
#include <cstdint>

#include "player/render/vertex_layouts.h"

namespace zor {

// A channel k (nominally 0..1) as a byte: 255 at 1 or more, 0 at 0 or less
// and for NaN, else (unsigned)(k x 255 + 0.5). Named for the quads: the
// generators keep an inline ColourByte of their own in this namespace.
uint8_t QuadColourByte(float k);

// The COLORREF `colour` (red in the low byte) with `opacity` (0..255) packed
// as ARGB into the four vertices of the quad at `quad`.
void WriteQuadColor(uint32_t colour, SpriteVertex* quad, float opacity);

}  // namespace zor
