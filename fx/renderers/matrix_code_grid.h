#pragma once
// The falling-code simulation: a grid of glyph cells one glyph size apart,
// columns that start drops writing random glyphs downward, flickering and
// glitching cells, and the walk that turns the visible cells into glyph quads.
// Every random draw goes through the program's one generator, in a fixed order.
#include <cstdint>
#include <span>
#include <vector>

#include "player/render/vertex_layouts.h"

namespace zor {

// A cell: bits 0-7 the glyph (0 empty, else 1 to glyph rows), bits 8-15 the
// fade as a signed byte (above 0: bright visits left; 0: resting; below 0:
// fading out), then the changed and glitch bits.
namespace code_cell {
inline constexpr uint32_t kGlyph = 0xFF;
inline constexpr uint32_t kFade = 0xFF00;
inline constexpr uint32_t kChanged = 0x10000;
inline constexpr uint32_t kGlitch = 0x20000;
inline uint32_t Glyph(uint32_t cell) { return cell & kGlyph; }
inline int32_t Fade(uint32_t cell) { return int8_t(uint8_t(cell >> 8)); }
inline uint32_t WithFade(uint32_t cell, int32_t fade) { return (cell & ~kFade) | (uint32_t(uint8_t(fade)) << 8); }
inline uint32_t WithGlyph(uint32_t cell, uint32_t glyph) { return (cell & ~kGlyph) | (glyph & kGlyph); }
}  // namespace code_cell

// A column's drop: glyphs it still writes (0 or less: it writes blanks),
// frames to wait before the next write, and the row written next (-1: the
// column scrolls).
struct CodeColumn {
  int32_t remaining = 0;
  int32_t delay = 0;
  int32_t headRow = 0;
};

// What the walk found: a visible cell's place, glyph and look.
struct CodeQuad {
  enum Look : int32_t { Bright, Resting, Fading };
  int32_t column = 0, row = 0;
  uint32_t glyph = 0;
  Look look = Resting;
};

struct CodeGrid;

// The walk over the grid, one visible cell at a time, reset every frame.
struct CodeCursor {
  int32_t column = 0, row = 0;
  int32_t previousVisible = 0, visible = 0;

  void StartFrame() {
    previousVisible = visible;
    visible = 0;
    column = row = 0;
  }
};

// The drop-start divisor for a density: lower densities start drops more rarely.
int32_t SpawnChance(int32_t density);

// Cells are capped at this many, the grid of an 8192 x 8192 picture at glyph
// size 2 (64 MiB of cells): any size a user picks from 2 up keeps on a picture
// that large, and only a hostile picture or size 1 on a huge one is laid out
// with a larger glyph size.
inline constexpr uint64_t kMaxCodeCells = uint64_t(8192 / 2 + 1) * (8192 / 2 + 1);
// The glyph size that keeps a width x height picture within kMaxCodeCells
// cells, at least `size` (and at least 1).
int32_t CodeGlyphSize(uint32_t width, uint32_t height, int32_t size);

// Every glyph quad is rewritten every frame, so the quads are bounded by their
// bytes (four vertices and six 16-bit indices each) rather than by the cells:
// 64 MiB, about 620 000 quads, more than the cells of a 1920 x 1080 picture
// at glyph size 2 (961 x 541), which keeps one quad per cell. A larger grid
// gets this many quads, and as when every quad of a smaller grid is taken,
// drops then write blanks: no more glyphs show at once than there are quads,
// the first ones in row order.
inline constexpr uint64_t kMaxCodeQuadBytes = uint64_t(64) << 20;
inline constexpr uint32_t kCodeQuadBytes = 4 * sizeof(SpriteVertex) + 6 * sizeof(uint16_t);
inline constexpr int32_t kMaxCodeQuads = int32_t(kMaxCodeQuadBytes / kCodeQuadBytes);

struct CodeGrid {
  int32_t viewWidth = 0, viewHeight = 0;
  int32_t glitchCount = 0;
  int32_t flicker = 0;
  int32_t flickerDivisor = 10;
  int32_t fadeOnScroll = 1;
  int32_t spawnIntoBusy = 0;
  int32_t columns = 0, rows = 0;
  std::vector<uint32_t> cells;  // row by row
  std::vector<CodeColumn> columnStates;
  bool scrollAllowed = true, headAllowed = true;
  int32_t density = 1;
  int32_t cellWidth = 1, cellHeight = 1;
  int32_t glyphRows = 1;

  // A zeroed grid over width x height picture pixels, cells `size` apart
  // (raised to stay within kMaxCodeCells); the glitch count is held to 0..cells.
  // Drop mode 0 scrolls only, 1 writes at a head only, others choose per drop.
  void Layout(uint32_t width, uint32_t height, int32_t size, int32_t density, int32_t glitchCount,
              int32_t flicker, int32_t dropMode, int32_t glyphRows);
  int32_t CellCount() const { return columns * rows; }
  uint32_t& At(int32_t column, int32_t row) { return cells[size_t(row) * size_t(columns) + size_t(column)]; }

  // Writes glyph `value` (0 a blank) at `row` of `column`; row -1 scrolls the
  // column down one row first and writes row 0. Only rows past the grid are
  // ignored: the last row (rows - 1), the picture's partial bottom strip that
  // the walk draws, is written like any other, so drops run to the bottom.
  void SetCell(uint32_t value, int32_t column, int32_t row);
  // Each column's drop writes its next glyph (a blank once `visibleBefore`
  // reached `capacity`), then may pause.
  void WriteColumns(int32_t visibleBefore, int32_t capacity);
  // Flicker, new drops and, now and then, new glitch cells.
  void StepColumns();
  void PickGlitchCells();
  // The next visible cell from the cursor on, processing the fades and
  // glitches of changed cells on the way; false when the cells ran out.
  bool CollectVisibleCells(CodeCursor& cursor, CodeQuad& quad);
};

// How the glyphs look: colours (COLORREF), opacity 0..1 and, when the glyph
// brightness follows the picture, its 256 x 256 luminance map.
struct CodeLook {
  uint32_t glyphColour = 0, brightColour = 0;
  float opacity = 1.0f;
  const float* luminance = nullptr;
};

// The four vertices of a glyph quad of `grid` (z 0), coloured by `look`; with
// `hidden` the colour's alpha is 0.
void WriteGlyphQuad(SpriteVertex* v, const CodeGrid& grid, const CodeQuad& quad, const CodeLook& look, bool hidden);

// One frame of code: the columns write, step, and every quad of `chunks`
// (at most 16383 quads each, `capacity` in all) gets the next visible cell or,
// past the last, the last one hidden.
inline constexpr int32_t kCodeChunkQuads = 16383;
void StepAndFillCode(CodeGrid& grid, CodeCursor& cursor, int32_t capacity, const CodeLook& look,
                     std::span<SpriteVertex* const> chunks);

}  // namespace zor
