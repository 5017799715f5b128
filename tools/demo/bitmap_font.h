#pragma once
// The demo maker's own small bitmap font: 5 x 7 dot glyphs for capitals,
// digits and common signs (every other character is blank but still takes
// its cell). The player typesets nothing, so text pictures and text meshes are
// made here from these dots: drawn into pictures at a whole-number scale, or
// read dot by dot to build letter geometry.
#include <cstdint>
#include <string_view>
#include <vector>

#include "tools/picture_draw.h"

namespace zor::demo {

inline constexpr int kGlyphColumns = 5;
inline constexpr int kGlyphRows = 7;
// A cell is the glyph plus one blank column on its right.
inline constexpr int kGlyphAdvance = kGlyphColumns + 1;

// One inked dot of a glyph: column from the left, row from the top.
struct GlyphDot {
  int column, row;
};

// Whether `c` has a glyph of its own (others draw blank).
bool HasGlyph(char32_t c);
// Whether the dot at (`column`, `row`) of `c` is inked; false outside the grid.
bool GlyphInk(char32_t c, int column, int row);
// The inked dots of `c`, row by row from the top; empty for a blank glyph.
std::vector<GlyphDot> GlyphDots(char32_t c);

// Pixel size of `text` drawn at `scale` (one dot = scale x scale pixels), one
// line, no margin; {0, 0} for an empty text or a scale below 1.
struct TextExtent {
  int width, height;
};
TextExtent MeasureText(std::u16string_view text, int scale);

// Draws `text` into `image` with its top-left at (`x`, `y`), each dot a
// `scale` x `scale` square of `argb`; dots outside the picture are dropped.
void DrawText(tools::Image& image, int x, int y, std::u16string_view text, int scale, uint32_t argb);
// A fresh picture holding `text` at `scale` in `argb` on `background`, with
// `margin` pixels on every side.
tools::Image TextPicture(std::u16string_view text, int scale, uint32_t argb, uint32_t background = 0,
                         int margin = 0);

}  // namespace zor::demo
