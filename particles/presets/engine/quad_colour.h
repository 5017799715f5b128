#pragma once
// How a colour and an opacity become the vertex colour of a sprite quad.
#include <cstdint>

#include "core/colour/colour_math.h"
#include "player/render/vertex_layouts.h"

namespace zor {

// The COLORREF `colour` (red in the low byte) with `opacity` (0..255) packed
// as ARGB into the four vertices of the quad at `quad`. Inline: the systems
// write it for every quad of every frame.
inline void WriteQuadColor(uint32_t colour, SpriteVertex* quad, float opacity) {
  // A channel c of 0..255 comes back as c itself (c / 255 x 255 + 0.5 truncates
  // to c for every c), so only the opacity needs the rule.
  const uint32_t r = colour & 0xFF, g = colour >> 8 & 0xFF, b = colour >> 16 & 0xFF;
  const uint32_t a = UnitToByte(opacity / 255);
  const uint32_t argb = a << 24 | r << 16 | g << 8 | b;
  for (int i = 0; i < 4; ++i) quad[i].colour = argb;
}

}  // namespace zor
