/*
 * Simulates falling glyphs on a grid of packed cells and writes the visible ones as quads. Layout
 * must run first, as it sizes the cells and column states that the other steps index. In each
 * frame StepAndFillCode lets the columns write, then starts new drops, then walks the cells. The
 * walk also ages the fades, so drawing a frame changes the grid. The visible count it leaves in
 * the cursor decides whether the next frame's columns write glyphs or blanks.
 */
#include "fx/renderers/matrix_code_grid.h"

#include <algorithm>
#include <cmath>

#include "core/random.h"

namespace zor {

using namespace code_cell;

// The first row whose bound exceeds d wins, so the bounds must stay in rising order. Density 12
// gives 60, a one in 60 chance per frame for a free column. The result is never 0, since
// StepColumns uses it as a modulus.
int32_t SpawnChance(int32_t d) {
  static constexpr struct {
    int32_t below, chance;
  } kTable[] = {{10, 85}, {15, 60}, {20, 45}, {25, 25}, {30, 20}, {35, 15}, {45, 10},
                {50, 8},  {55, 7},  {65, 5},  {80, 3},  {90, 2}};
  for (const auto& row : kTable)
    if (d < row.below) return row.chance;
  return 1;
}

int32_t CodeGlyphSize(uint32_t width, uint32_t height, int32_t size) {
  uint64_t s = uint64_t(std::max(size, 1));
  auto cells = [&](uint64_t g) { return (width / g + 1) * (height / g + 1); };
  if (cells(s) <= kMaxCodeCells) return int32_t(s);
  // Start near the answer: cells shrink roughly with the square of the size.
  const double area = double(width) * double(height) / double(kMaxCodeCells);
  // The estimate ignores the + 1 in each direction, so the loop below finishes the search. For
  // 16384 x 16384 at size 1 it starts at 3, which is still too many cells, and ends at 4 with 4097
  // x 4097.
  s = std::max<uint64_t>(s, uint64_t(std::sqrt(area)));
  while (cells(s) > kMaxCodeCells) ++s;
  return int32_t(std::min<uint64_t>(s, INT32_MAX));
}

void CodeGrid::Layout(uint32_t width, uint32_t height, int32_t size, int32_t d, int32_t glitches, int32_t flick,
                      int32_t dropMode, int32_t glyphRowCount) {
  // The raised size replaces the requested one before anything is derived from it, so that the
  // grid and the quads agree.
  size = CodeGlyphSize(width, height, size);
  viewWidth = int32_t(std::min<uint32_t>(width, INT32_MAX));
  viewHeight = int32_t(std::min<uint32_t>(height, INT32_MAX));
  columns = int32_t(width / uint32_t(size) + 1);
  rows = int32_t(height / uint32_t(size) + 1);
  cells.assign(size_t(columns) * size_t(rows), 0);
  columnStates.assign(size_t(columns), CodeColumn{});
  density = d;
  // CellCount needs columns and rows, so this clamp comes after them.
  glitchCount = std::clamp(glitches, 0, CellCount());
  flicker = flick;
  flickerDivisor = 10;
  fadeOnScroll = 1;
  spawnIntoBusy = 0;
  scrollAllowed = dropMode != 1;
  headAllowed = dropMode != 0;
  cellWidth = cellHeight = size;
  glyphRows = glyphRowCount;
  PickGlitchCells();
}

void CodeGrid::SetCell(uint32_t value, int32_t column, int32_t row) {
  if (row >= rows || column < 0 || column >= columns) return;
  const bool scroll = row < 0;
  if (scroll) {
    // Runs from the bottom up so that each cell reads the one above before that is overwritten. A
    // glyph with a blank above it stays and starts fading instead of being replaced. The glitch
    // bit isn't copied, so it belongs to the place and not to the falling glyph.
    for (int32_t r = rows - 1; r >= 1; --r) {
      uint32_t& cell = At(column, r);
      const uint32_t above = At(column, r - 1);
      if (fadeOnScroll && Glyph(cell) != 0 && Glyph(above) == 0)
        cell = WithFade(cell, -1);
      else
        cell = (cell & ~(kGlyph | kFade)) | (above & (kGlyph | kFade));
      cell |= kChanged;
    }
    row = 0;
  }
  uint32_t& cell = At(column, row);
  cell = WithGlyph(cell, value) | kChanged;
  if (value != 0)
    cell = WithFade(cell, scroll ? 0 : 1 + Rand() % 2);
  else
    cell = WithFade(cell, 0);
}

void CodeGrid::WriteColumns(int32_t visibleBefore, int32_t capacity) {
  for (int32_t c = 0; c < columns; ++c) {
    CodeColumn& state = columnStates[size_t(c)];
    if (state.delay > 0) {
      --state.delay;
    } else {
      if (state.remaining < 1) {
        SetCell(0, c, state.headRow);
      } else {
        // Glyph numbers start at 1 because 0 marks an empty cell. With no quads to spare the drop
        // still uses up its count, but writes blanks.
        const uint32_t glyph = visibleBefore < capacity ? uint32_t(Rand() % glyphRows + 1) : 0;
        SetCell(glyph, c, state.headRow);
        --state.remaining;
      }
      // Past the last row the head rests: writes there are ignored anyway.
      if (state.headRow >= 0 && state.headRow < rows) ++state.headRow;
    }
    // Waiting columns roll too, so a pause can be replaced by a new one of 0 to 8 frames.
    if (Rand() % 10 == 0) {
      const int32_t a = Rand() % 5;
      state.delay = a + Rand() % 5;
    }
  }
}

void CodeGrid::StepColumns() {
  // One column leaves no range for the flicker count: no flicker.
  const int32_t flickerRange = (columns / 2) * flickerDivisor;
  if (flicker && flickerRange > 0) {
    // With 97 columns the range is 480, so n runs from -1 to 46; below 1 nothing flickers.
    const int32_t n = (Rand() % flickerRange) / 10 - 1;
    for (int32_t i = 0; i < n; ++i) {
      const int32_t c = Rand() % columns;
      const int32_t r = Rand() % rows;
      uint32_t& cell = At(c, r);
      if (Glyph(cell) != 0 && Fade(cell) == 0) cell = WithFade(cell, Rand() % 20) | kChanged;
    }
  }
  const int32_t k = SpawnChance(density);
  for (CodeColumn& state : columnStates) {
    // Erasing columns have remaining 0, so they count as free and can get a new drop at any step.
    if (state.remaining > 0 && !spawnIntoBusy) continue;
    if (Rand() % k != 0) continue;
    // The length is drawn even for drops that are then turned into erasers, so both kinds take the
    // same draws here.
    state.remaining = Rand() % rows + 3;
    const int32_t a = Rand() % 5;
    state.delay = a + Rand() % 5;
    if (Rand() % 4 != 0) state.remaining = 0;  // three drops in four erase
    const bool head = scrollAllowed && headAllowed ? (Rand() & 1) != 0 : headAllowed;
    // One row leaves no range for the head row: it starts at row 0.
    state.headRow = head ? (rows / 2 > 0 ? Rand() % (rows / 2) : 0) : -1;
  }
  if (Rand() % 500 == 0) PickGlitchCells();
}

void CodeGrid::PickGlitchCells() {
  for (uint32_t& cell : cells) cell &= ~kGlitch;
  // Must come before the draws: with no columns or rows the modulus would be 0.
  if (cells.empty()) return;
  for (int32_t i = 1; i < glitchCount; ++i) {
    const int32_t c = Rand() % columns;
    At(c, Rand() % rows) |= kGlitch;
  }
}

bool CodeGrid::CollectVisibleCells(CodeCursor& cursor, CodeQuad& quad) {
  while (cursor.row < rows) {
    const int32_t c = cursor.column, r = cursor.row;
    // The cursor moves on before the cell is handled, so the next call resumes behind a returned
    // cell.
    if (++cursor.column >= columns) {
      cursor.column = 0;
      ++cursor.row;
    }
    uint32_t& cell = At(c, r);
    const bool shown = Glyph(cell) != 0;
    if (shown) {
      ++cursor.visible;
      // The quad takes the cell's state before the ageing below. A fade of -1 is therefore shown
      // once more as Fading, although its glyph is cleared in this same visit.
      const int32_t fade = Fade(cell);
      quad.column = c;
      quad.row = r;
      quad.glyph = Glyph(cell);
      quad.look = fade > 0 || (cell & kGlitch) ? CodeQuad::Bright : fade == 0 ? CodeQuad::Resting : CodeQuad::Fading;
    }
    if (cell & kChanged) {
      // The bit is set again only while there is more to do, so settled cells skip this block. A
      // glitch cell with a glyph keeps it and changes glyph on each visit.
      cell &= ~kChanged;
      const int32_t fade = Fade(cell);
      if (fade > 0) {
        cell = WithFade(cell, fade - 1) | kChanged;
      } else if (fade < 0) {
        cell = WithFade(cell, fade + 1) | kChanged;
        if (fade + 1 == 0) cell = WithGlyph(cell, 0);
      }
      if (Glyph(cell) != 0 && (cell & kGlitch)) cell = WithGlyph(cell, uint32_t(Rand() % glyphRows)) | kChanged;
    }
    if (shown) return true;
  }
  return false;
}

void WriteGlyphQuad(SpriteVertex* v, const CodeGrid& grid, const CodeQuad& quad, const CodeLook& look, bool hidden) {
  const float size = float(grid.cellWidth), hs = size * 0.5f;
  const float x = float(quad.column) * size + hs, y = float(quad.row) * size + hs;
  const float rowsOfGlyphs = float(grid.glyphRows);
  // The texture stacks the glyphs from top to bottom: with 4 rows, glyph 2 spans 0.25 to 0.5.
  const float vt = float(int32_t(quad.glyph) - 1) / rowsOfGlyphs, vb = float(quad.glyph) / rowsOfGlyphs;
  float alpha = quad.look == CodeQuad::Fading ? look.opacity * 0.5f : look.opacity;
  if (look.luminance && quad.look != CodeQuad::Bright) {
    // Scales the cell's place to 0..255 in 64 bits, so large grids don't overflow. The map's value
    // replaces the halved opacity of fading glyphs, and bright ones ignore it.
    const size_t ly = size_t(256 * int64_t(quad.row) / grid.rows), lx = size_t(256 * int64_t(quad.column) / grid.columns);
    alpha = look.luminance[ly * 256 + lx] * look.opacity;
  }
  const uint32_t ref = quad.look == CodeQuad::Bright ? look.brightColour : look.glyphColour;
  const float scaled = alpha * 255.0f;
  // The negated test also sends NaN to 0, before a conversion to an integer that would be
  // undefined.
  const uint32_t a = hidden || !(scaled > 0.0f) ? 0u : scaled >= 255.0f ? 255u : uint32_t(scaled);
  const uint32_t colour = a << 24 | (ref & 0xFF) << 16 | (ref & 0xFF00) | (ref >> 16 & 0xFF);
  v[0] = {x - hs, y + hs, 0, colour, 0, vb};
  v[1] = {x - hs, y - hs, 0, colour, 0, vt};
  v[2] = {x + hs, y + hs, 0, colour, 1, vb};
  v[3] = {x + hs, y - hs, 0, colour, 1, vt};
}

void StepAndFillCode(CodeGrid& grid, CodeCursor& cursor, int32_t capacity, const CodeLook& look,
                     std::span<SpriteVertex* const> chunks) {
  // Must run before WriteColumns, which reads the count this moves into previousVisible.
  cursor.StartFrame();
  grid.WriteColumns(cursor.previousVisible, capacity);
  grid.StepColumns();
  CodeQuad quad;
  bool more = true;
  for (int32_t i = 0; i < capacity; ++i) {
    const size_t chunk = size_t(i / kCodeChunkQuads);
    // Once the cells run out, quad keeps the last visible cell and the remaining quads are written
    // with alpha 0, which hides last frame's glyphs. If capacity runs out first, the cells beyond
    // are not visited and keep their fades.
    if (more) more = grid.CollectVisibleCells(cursor, quad);
    // A null chunk loses its vertices, but the walk has already moved on, so later chunks still
    // get their own cells.
    if (chunk < chunks.size() && chunks[chunk])
      WriteGlyphQuad(chunks[chunk] + 4 * (i % kCodeChunkQuads), grid, quad, look, !more);
  }
}

}  // namespace zor
