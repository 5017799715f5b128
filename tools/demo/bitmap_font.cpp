/*
 * Turns characters into dots and dots into pixels, from a fixed table of glyphs. Lookups go
 * through one linear search, and a character it does not find yields no dots but still advances
 * the pen by a cell. GlyphDots collects what GlyphInk reports, DrawText paints those dots as
 * squares, and TextPicture sizes a new picture with MeasureText before drawing into it. Measuring
 * and drawing share the same cell advance, so a change to one has to be made in the other as well.
 */
#include "tools/demo/bitmap_font.h"

#include <algorithm>
#include <array>

namespace zor::demo {
namespace {

// Each glyph as seven rows of five dots, '#' inked.
struct GlyphRows {
  // The key compared by Find; UTF-16 text units are widened to this type when they are looked up.
  char32_t code;
  std::array<const char*, kGlyphRows> rows;
};

// Each row must be exactly five characters long, as GlyphInk indexes it by column without looking
// at its length. In 'A' the top row " ### " inks columns 1 to 3. There are no small letters, so
// text has to be in capitals to show. The order of the entries does not matter to the search.
constexpr GlyphRows kGlyphs[] = {
    {U'A', {" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {U'B', {"#### ", "#   #", "#   #", "#### ", "#   #", "#   #", "#### "}},
    {U'C', {" ### ", "#   #", "#    ", "#    ", "#    ", "#   #", " ### "}},
    {U'D', {"#### ", "#   #", "#   #", "#   #", "#   #", "#   #", "#### "}},
    {U'E', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"}},
    {U'F', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#    "}},
    {U'G', {" ### ", "#   #", "#    ", "# ###", "#   #", "#   #", " ####"}},
    {U'H', {"#   #", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {U'I', {" ### ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {U'J', {"  ###", "   # ", "   # ", "   # ", "   # ", "#  # ", " ##  "}},
    {U'K', {"#   #", "#  # ", "# #  ", "##   ", "# #  ", "#  # ", "#   #"}},
    {U'L', {"#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"}},
    {U'M', {"#   #", "## ##", "# # #", "# # #", "#   #", "#   #", "#   #"}},
    {U'N', {"#   #", "#   #", "##  #", "# # #", "#  ##", "#   #", "#   #"}},
    {U'O', {" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {U'P', {"#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    "}},
    {U'Q', {" ### ", "#   #", "#   #", "#   #", "# # #", "#  # ", " ## #"}},
    {U'R', {"#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"}},
    {U'S', {" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "}},
    {U'T', {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {U'U', {"#   #", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {U'V', {"#   #", "#   #", "#   #", "#   #", "#   #", " # # ", "  #  "}},
    {U'W', {"#   #", "#   #", "#   #", "# # #", "# # #", "# # #", " # # "}},
    {U'X', {"#   #", "#   #", " # # ", "  #  ", " # # ", "#   #", "#   #"}},
    {U'Y', {"#   #", "#   #", " # # ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {U'Z', {"#####", "    #", "   # ", "  #  ", " #   ", "#    ", "#####"}},
    {U'0', {" ### ", "#   #", "#  ##", "# # #", "##  #", "#   #", " ### "}},
    {U'1', {"  #  ", " ##  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {U'2', {" ### ", "#   #", "    #", "   # ", "  #  ", " #   ", "#####"}},
    {U'3', {"#####", "   # ", "  #  ", "   # ", "    #", "#   #", " ### "}},
    {U'4', {"   # ", "  ## ", " # # ", "#  # ", "#####", "   # ", "   # "}},
    {U'5', {"#####", "#    ", "#### ", "    #", "    #", "#   #", " ### "}},
    {U'6', {"  ## ", " #   ", "#    ", "#### ", "#   #", "#   #", " ### "}},
    {U'7', {"#####", "    #", "   # ", "  #  ", " #   ", " #   ", " #   "}},
    {U'8', {" ### ", "#   #", "#   #", " ### ", "#   #", "#   #", " ### "}},
    {U'9', {" ### ", "#   #", "#   #", " ####", "    #", "   # ", " ##  "}},
    {U'.', {"     ", "     ", "     ", "     ", "     ", " ##  ", " ##  "}},
    {U',', {"     ", "     ", "     ", "     ", " ##  ", "  #  ", " #   "}},
    {U':', {"     ", " ##  ", " ##  ", "     ", " ##  ", " ##  ", "     "}},
    {U';', {"     ", " ##  ", " ##  ", "     ", " ##  ", "  #  ", " #   "}},
    {U'!', {"  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "     ", "  #  "}},
    {U'?', {" ### ", "#   #", "    #", "   # ", "  #  ", "     ", "  #  "}},
    {U'-', {"     ", "     ", "     ", "#####", "     ", "     ", "     "}},
    {U'+', {"     ", "  #  ", "  #  ", "#####", "  #  ", "  #  ", "     "}},
    {U'=', {"     ", "     ", "#####", "     ", "#####", "     ", "     "}},
    {U'*', {"     ", "  #  ", "# # #", " ### ", "# # #", "  #  ", "     "}},
    {U'/', {"     ", "    #", "   # ", "  #  ", " #   ", "#    ", "     "}},
    {U'(', {"   # ", "  #  ", " #   ", " #   ", " #   ", "  #  ", "   # "}},
    {U')', {" #   ", "  #  ", "   # ", "   # ", "   # ", "  #  ", " #   "}},
    {U'\'', {"  #  ", "  #  ", " #   ", "     ", "     ", "     ", "     "}},
    {U'"', {" # # ", " # # ", "     ", "     ", "     ", "     ", "     "}},
    {U'#', {" # # ", " # # ", "#####", " # # ", "#####", " # # ", " # # "}},
    {U'%', {"##   ", "##  #", "   # ", "  #  ", " #   ", "#  ##", "   ##"}},
    {U'&', {" ##  ", "#  # ", "# #  ", " #   ", "# # #", "#  # ", " ## #"}},
    {U'<', {"   # ", "  #  ", " #   ", "#    ", " #   ", "  #  ", "   # "}},
    {U'>', {" #   ", "  #  ", "   # ", "    #", "   # ", "  #  ", " #   "}},
    {U'_', {"     ", "     ", "     ", "     ", "     ", "     ", "#####"}},
    {U'@', {" ### ", "#   #", "# ###", "# # #", "# ###", "#    ", " ####"}},
};

// The result points into the constant table, so it stays valid for the whole run and nobody frees
// it. Were a code listed twice, the first entry would win.
const GlyphRows* Find(char32_t c) {
  for (const GlyphRows& g : kGlyphs)
    if (g.code == c) return &g;
  return nullptr;
}

}  // namespace

// A space has no entry either, so this is false for it although it lays out correctly as an empty
// cell.
bool HasGlyph(char32_t c) { return Find(c) != nullptr; }

bool GlyphInk(char32_t c, int column, int row) {
  // The range is checked before the table is touched, because neither the array nor the row string
  // checks its index.
  if (column < 0 || column >= kGlyphColumns || row < 0 || row >= kGlyphRows) return false;
  const GlyphRows* g = Find(c);
  return g && g->rows[size_t(row)][column] == '#';
}

// Walks all 35 cells through GlyphInk, so an unknown character fails each test and gives an empty
// list.
std::vector<GlyphDot> GlyphDots(char32_t c) {
  std::vector<GlyphDot> dots;
  for (int row = 0; row < kGlyphRows; ++row)
    for (int column = 0; column < kGlyphColumns; ++column)
      if (GlyphInk(c, column, row)) dots.push_back({column, row});
  return dots;
}

// Two characters at scale 2 measure (2 * 6 - 1) * 2 = 22 by 7 * 2 = 14 pixels. Width counts UTF-16
// units, blank ones included.
TextExtent MeasureText(std::u16string_view text, int scale) {
  if (text.empty() || scale < 1) return {0, 0};
  // The last cell's trailing blank column is not part of the text.
  return {(int(text.size()) * kGlyphAdvance - 1) * scale, kGlyphRows * scale};
}

void DrawText(tools::Image& image, int x, int y, std::u16string_view text, int scale, uint32_t argb) {
  if (scale < 1) return;
  for (size_t i = 0; i < text.size(); ++i) {
    // One cell is six dots wide: at scale 3 the second character starts 18 pixels right of `x`. A
    // character outside the basic plane is two UTF-16 units and so leaves two blank cells.
    const int left = x + int(i) * kGlyphAdvance * scale;
    for (const GlyphDot& dot : GlyphDots(text[i]))
      for (int dy = 0; dy < scale; ++dy)
        for (int dx = 0; dx < scale; ++dx) {
          // A dot at column 2 with scale 3 covers the pixels 6, 7 and 8 from the left of its cell.
          const int px = left + dot.column * scale + dx, py = y + dot.row * scale + dy;
          // Clipping is done pixel by pixel, so a letter that crosses the edge keeps its visible
          // part. The colour replaces the pixel, alpha included; nothing is blended.
          if (px >= 0 && px < image.w && py >= 0 && py < image.h) image.At(px, py) = argb;
        }
  }
}

tools::Image TextPicture(std::u16string_view text, int scale, uint32_t argb, uint32_t background, int margin) {
  const TextExtent extent = MeasureText(text, scale);
  // A negative margin counts as 0; otherwise it would shrink the picture and move the text off its
  // top-left corner.
  margin = std::max(margin, 0);
  // Each side is at least 1, so an empty text with no margin gives a single background pixel
  // instead of a picture without any. Two characters at scale 2 with margin 4 give 22 + 8 = 30 by
  // 14 + 8 = 22.
  tools::Image image(std::max(extent.width + 2 * margin, 1), std::max(extent.height + 2 * margin, 1), background);
  DrawText(image, margin, margin, text, scale, argb);
  return image;
}

}  // namespace zor::demo
