// The falling-code renderer: its stored versions, the code simulation with
// its random draws in order, the guards against hostile sizes, and the glyph
// chunks as the recording device sees them drawn.
#include <gtest/gtest.h>

#include <vector>

#include "core/math/matrix.h"
#include "core/random.h"
#include "fx/renderers/matrix_code_light.h"
#include "player/document/view_settings.h"
#include "tests/fx/renderers/picture_renderer_fixture.h"
#include "tests/player/render_fixture.h"

namespace zor::test {
namespace {

using namespace code_cell;

// The class level of a given version with distinct values in every field.
ByteFixture CodeLevel(uint32_t version) {
  ByteFixture f;
  f.Level(u"TQ_MatrixCodeLight", version).U32(12).U32(35).U32(7).I32(1).I32(1).I32(0);
  f.U32(0x0000FF00).U32(0x00FFFFFF).U32(25);
  if (version > 1) f.Wide(u"glyphs.png").U32(9).U32(0);
  if (version > 2) f.I32(1);
  return f;
}

TEST(MatrixCodeStoredForm, EveryVersionReadsItsFieldsAndWritesTheNewest) {
  for (uint32_t version : {1u, 2u, 3u}) {
    SCOPED_TRACE(testing::Message() << "version " << version);
    const std::string bytes = CodeLevel(version).Str() + SlideRendererLevel();
    const auto code = ReadRenderer<TQ_MatrixCodeLight>(bytes);
    ASSERT_TRUE(code);
    EXPECT_EQ(code->glyphSize.value, 12u);
    EXPECT_EQ(code->density.value, 35u);
    EXPECT_EQ(code->glitchCount.value, 7u);
    EXPECT_EQ(code->flicker.value, 1);
    EXPECT_EQ(code->backgroundMode.value, 1);
    EXPECT_EQ(code->dropMode.value, 0);
    EXPECT_EQ(code->glyphColour.value, 0x0000FF00u);
    EXPECT_EQ(code->brightColour.value, 0x00FFFFFFu);
    EXPECT_FLOAT_EQ(code->transparency.result, 0.75f);  // notified: the opacity follows
    EXPECT_EQ(code->pictureLink.path, u"pond.png");
    // Older versions keep the default glyph strip and layer.
    EXPECT_EQ(code->glyphImage.path, version > 1 ? u"glyphs.png" : u"common_res.dll");
    EXPECT_EQ(code->glyphImage.id, version > 1 ? 9 : 40);
    EXPECT_EQ(code->layer.value, version > 2 ? 1 : 0);

    ByteFixture newest;
    newest.Level(u"TQ_MatrixCodeLight", 3).U32(12).U32(35).U32(7).I32(1).I32(1).I32(0);
    newest.U32(0x0000FF00).U32(0x00FFFFFF).U32(25);
    if (version > 1)
      newest.Wide(u"glyphs.png").U32(9).U32(0);
    else
      newest.Wide(u"common_res.dll").U32(40).U32(0);
    newest.I32(version > 2 ? 1 : 0);
    EXPECT_EQ(Saved(*code), newest.Str() + SlideRendererLevel());
    ExpectEveryCutRefused(bytes);
  }
}

TEST(MatrixCodeGrid, SpawnChanceFollowsDensity) {
  const struct {
    int32_t density, chance;
  } cases[] = {{1, 85},  {9, 85},  {10, 60}, {14, 60}, {15, 45}, {20, 25}, {25, 20}, {30, 15}, {35, 10},
               {44, 10}, {45, 8},  {50, 7},  {55, 5},  {64, 5},  {65, 3},  {80, 2},  {89, 2},  {90, 1}, {100, 1}};
  for (const auto& c : cases) EXPECT_EQ(SpawnChance(c.density), c.chance) << "density " << c.density;
}

// A grid of `columns` x `rows` cells of size 10 with `glyphRows` glyphs and no glitches.
CodeGrid Grid(int32_t columns, int32_t rows, int32_t dropMode = 2, int32_t flicker = 0, int32_t density = 100) {
  CodeGrid grid;
  grid.Layout(uint32_t(10 * (columns - 1)), uint32_t(10 * (rows - 1)), 10, density, 0, flicker, dropMode, 18);
  return grid;
}

TEST(MatrixCodeGrid, ScrollMovesGlyphsDownAndFadesThoseBelowAGap) {
  CodeGrid grid = Grid(1, 5);
  // Rows 0..4: A (bright 2), empty, B, C, D.
  grid.At(0, 0) = WithFade(1, 2);
  grid.At(0, 2) = 2;
  grid.At(0, 3) = 3;
  grid.At(0, 4) = 4;
  const uint32_t before = RandState();
  grid.SetCell(5, 0, -1);
  EXPECT_EQ(RandState(), before);  // a scroll write draws nothing
  const struct {
    uint32_t glyph;
    int32_t fade;
  } expected[] = {{5, 0}, {1, 2}, {2, -1}, {2, 0}, {3, 0}};
  for (int32_t r = 0; r < 5; ++r) {
    SCOPED_TRACE(testing::Message() << "row " << r);
    EXPECT_EQ(Glyph(grid.At(0, r)), expected[r].glyph);
    EXPECT_EQ(Fade(grid.At(0, r)), expected[r].fade);
    EXPECT_TRUE(grid.At(0, r) & kChanged);
  }
  // A head write is bright for one or two visits; the last row (the picture's
  // partial bottom strip) is written like any other; a row past the grid is ignored.
  SRand(11);
  const int32_t bright = 1 + Rand() % 2;
  SRand(11);
  grid.SetCell(7, 0, 3);
  EXPECT_EQ(Glyph(grid.At(0, 3)), 7u);
  EXPECT_EQ(Fade(grid.At(0, 3)), bright);
  grid.SetCell(8, 0, 4);
  EXPECT_EQ(Glyph(grid.At(0, 4)), 8u);
  const std::vector<uint32_t> cells = grid.cells;
  grid.SetCell(9, 0, 5);
  EXPECT_EQ(grid.cells, cells);
}

// Starts every column (density 100) and checks the draws against their documented order.
TEST(MatrixCodeGrid, StepColumnsDrawsInItsOrder) {
  for (int32_t dropMode : {0, 1, 2}) {
    SCOPED_TRACE(testing::Message() << "drop mode " << dropMode);
    CodeGrid grid = Grid(3, 8, dropMode);
    grid.columnStates[1].remaining = 4;  // busy: skipped
    SRand(1234);
    std::vector<CodeColumn> expected(3);
    expected[1].remaining = 4;
    for (int32_t c : {0, 2}) {
      CodeColumn& s = expected[size_t(c)];
      EXPECT_EQ(Rand() % 1, 0);
      s.remaining = Rand() % 8 + 3;
      const int32_t a = Rand() % 5;
      s.delay = a + Rand() % 5;
      if (Rand() % 4 != 0) s.remaining = 0;
      const bool head = dropMode == 2 ? (Rand() & 1) != 0 : dropMode == 1;
      s.headRow = head ? Rand() % 4 : -1;
    }
    const bool glitch = Rand() % 500 == 0;
    const uint32_t after = RandState();
    SRand(1234);
    grid.StepColumns();
    if (!glitch) {
      EXPECT_EQ(RandState(), after);
    }
    for (int32_t c = 0; c < 3; ++c) {
      EXPECT_EQ(grid.columnStates[size_t(c)].remaining, expected[size_t(c)].remaining) << c;
      EXPECT_EQ(grid.columnStates[size_t(c)].delay, expected[size_t(c)].delay) << c;
      EXPECT_EQ(grid.columnStates[size_t(c)].headRow, expected[size_t(c)].headRow) << c;
    }
  }
}

TEST(MatrixCodeGrid, GlitchCellsAreDrawnColumnThenRow) {
  CodeGrid grid = Grid(6, 5);
  grid.glitchCount = 4;  // three cells
  grid.At(0, 0) |= kGlitch;
  SRand(77);
  std::vector<std::pair<int32_t, int32_t>> picks;
  for (int i = 0; i < 3; ++i) {
    const int32_t c = Rand() % 6;
    picks.emplace_back(c, Rand() % 5);
  }
  SRand(77);
  grid.PickGlitchCells();
  for (int32_t r = 0; r < 5; ++r)
    for (int32_t c = 0; c < 6; ++c) {
      const bool picked = std::find(picks.begin(), picks.end(), std::pair{c, r}) != picks.end();
      EXPECT_EQ((grid.At(c, r) & kGlitch) != 0, picked) << c << "," << r;
    }
}

TEST(MatrixCodeGrid, TheWalkVisitsRowByRowAndAgesChangedCells) {
  CodeGrid grid = Grid(3, 2);
  grid.At(1, 0) = WithFade(4, 2) | kChanged;           // bright, steps down
  grid.At(2, 0) = WithFade(5, -1) | kChanged;          // fading: erased at this visit
  grid.At(0, 1) = 6 | kGlitch | kChanged;              // glitching: a new glyph
  grid.At(2, 1) = 3;                                   // resting, unchanged
  CodeCursor cursor;
  cursor.visible = 9;
  cursor.StartFrame();
  EXPECT_EQ(cursor.previousVisible, 9);
  SRand(5);
  const uint32_t glitched = uint32_t(Rand() % 18);
  SRand(5);
  const struct {
    int32_t column, row;
    uint32_t glyph;
    CodeQuad::Look look;
  } expected[] = {{1, 0, 4, CodeQuad::Bright}, {2, 0, 5, CodeQuad::Fading}, {0, 1, 6, CodeQuad::Bright},
                  {2, 1, 3, CodeQuad::Resting}};
  CodeQuad quad;
  for (const auto& e : expected) {
    ASSERT_TRUE(grid.CollectVisibleCells(cursor, quad));
    EXPECT_EQ(quad.column, e.column);
    EXPECT_EQ(quad.row, e.row);
    EXPECT_EQ(quad.glyph, e.glyph);
    EXPECT_EQ(quad.look, e.look);
  }
  EXPECT_FALSE(grid.CollectVisibleCells(cursor, quad));
  EXPECT_EQ(quad.column, 2);  // the record keeps the last cell
  EXPECT_EQ(cursor.visible, 4);
  EXPECT_EQ(Fade(grid.At(1, 0)), 1);
  EXPECT_TRUE(grid.At(1, 0) & kChanged);
  EXPECT_EQ(Glyph(grid.At(2, 0)), 0u);
  EXPECT_EQ(Glyph(grid.At(0, 1)), glitched);
  EXPECT_EQ(grid.At(2, 1), 3u);
}

TEST(MatrixCodeGrid, GlyphQuadCornersRowsAndColours) {
  CodeGrid grid = Grid(4, 4);  // size 10, 18 glyph rows
  std::vector<float> luminance(256 * 256, 0.0f);
  luminance[128 * 256 + 192] = 0.5f;  // row 2 of 4, column 3 of 4
  const struct {
    CodeQuad::Look look;
    bool lumen, hidden;
    uint32_t colour;
  } cases[] = {
      {CodeQuad::Bright, false, false, 0xBF332211},  {CodeQuad::Resting, false, false, 0xBF665544},
      {CodeQuad::Fading, false, false, 0x5F665544},  {CodeQuad::Resting, true, false, 0x5F665544},
      {CodeQuad::Bright, true, false, 0xBF332211},   {CodeQuad::Resting, false, true, 0x00665544},
  };
  for (const auto& c : cases) {
    const CodeLook look{0x00445566, 0x00112233, 0.75f, c.lumen ? luminance.data() : nullptr};
    SpriteVertex v[4];
    WriteGlyphQuad(v, grid, {3, 2, 5, c.look}, look, c.hidden);
    const float vt = 4.0f / 18.0f, vb = 5.0f / 18.0f;
    const SpriteVertex corners[4] = {{30, 30, 0, 0, 0, vb}, {30, 20, 0, 0, 0, vt}, {40, 30, 0, 0, 1, vb},
                                     {40, 20, 0, 0, 1, vt}};
    for (int i = 0; i < 4; ++i) {
      EXPECT_FLOAT_EQ(v[i].x, corners[i].x);
      EXPECT_FLOAT_EQ(v[i].y, corners[i].y);
      EXPECT_EQ(v[i].z, 0.0f);
      EXPECT_FLOAT_EQ(v[i].u, corners[i].u);
      EXPECT_FLOAT_EQ(v[i].v, corners[i].v);
      EXPECT_EQ(v[i].colour, c.colour) << std::hex << v[i].colour;
    }
  }
}

TEST(MatrixCodeGrid, HostileSizesAreBounded) {
  // Every size from 2 keeps on pictures up to 8192 x 8192; only size 1 on the
  // largest and a hostile picture rise until (w / s + 1) x (h / s + 1) cells fit.
  const struct {
    uint32_t width, height;
    int32_t size, drawn;
  } cases[] = {{1920, 1080, 1, 1},   {1920, 1080, 2, 2},   {3840, 2160, 1, 1},   {3840, 2160, 4, 4},
               {3840, 2160, 5, 5},   {8192, 8192, 2, 2},   {8192, 4096, 1, 2},   {8192, 8192, 1, 2},
               {65535, 65535, 1, 16}, {65535, 65535, 2, 16}, {65535, 65535, 40, 40}, {100, 100, 0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " at " << c.size);
    EXPECT_EQ(CodeGlyphSize(c.width, c.height, c.size), c.drawn);
  }
  CodeGrid big;
  big.Layout(65535, 65535, 1, 20, -1, 0, 2, 18);  // a negative glitch count counts as none
  EXPECT_EQ(big.cellWidth, 16);
  EXPECT_LE(uint64_t(big.CellCount()), kMaxCodeCells);
  EXPECT_EQ(big.glitchCount, 0);
  CodeGrid many;
  many.Layout(100, 100, 10, 20, 1 << 30, 0, 2, 18);
  EXPECT_EQ(many.glitchCount, many.CellCount());

  // One column with flicker on: no flicker; one row: drops start at row 0.
  CodeGrid column = Grid(1, 6, 2, 1);
  ASSERT_EQ(column.columns, 1);
  column.At(0, 3) = 4;
  SRand(3);
  for (int i = 0; i < 50; ++i) column.StepColumns();
  EXPECT_EQ(Fade(column.At(0, 3)), 0);
  CodeGrid row = Grid(5, 1, 1);
  ASSERT_EQ(row.rows, 1);
  SRand(3);
  row.StepColumns();
  for (const CodeColumn& s : row.columnStates) EXPECT_EQ(s.headRow, 0);
}

class MatrixCodeRenderTest : public RecordingRenderTest {
 protected:
  void Layout(uint32_t width, uint32_t height, int32_t size) {
    DocViewSettings& view = CurrentViewSettings();
    view.pictureWidth = width;
    view.pictureHeight = height;
    code_.settings.glyphRows = 18;
    code_.settings.glyphSize = size;
    code_.BuildLayout();
    code_.ResizeQuadBuffers();
  }
  TQ_MatrixCodeLight code_;
};

TEST_F(MatrixCodeRenderTest, CellsFillChunksOf16383Quads) {
  const struct {
    uint32_t width, height;
    std::vector<uint32_t> triangles;
  } cases[] = {{126, 128, {2 * 16383}}, {127, 127, {2 * 16383, 2}}, {9, 9, {200}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    Layout(c.width, c.height, 1);
    ASSERT_EQ(code_.quadBuffers.size(), c.triangles.size());
    for (size_t i = 0; i < c.triangles.size(); ++i) EXPECT_EQ(code_.quadBuffers[i]->triangleCount, c.triangles[i]);
  }
}

// The quads take at most 64 MiB (four 24-byte vertices and six 16-bit
// indices each: 108 bytes, so 621 378 quads), in chunks of 16383: a
// 1920 x 1080 picture at glyph size 2 keeps a quad for each of its
// 961 x 541 cells; larger grids, also the hostile single-colour 8192 x 8192
// picture with a stored glyph size of 0, keep their glyph size and get the
// bounded quads.
TEST_F(MatrixCodeRenderTest, GlyphQuadsAreBoundedByBytes) {
  constexpr uint64_t kBudget = uint64_t(64) << 20;
  constexpr int32_t kQuads = int32_t(kBudget / (4 * 24 + 6 * 2));
  const struct {
    uint32_t width, height;
    int32_t size, drawnSize, quads;
  } cases[] = {{1920, 1080, 2, 2, 961 * 541},
               {3840, 2160, 2, 2, kQuads},
               {8192, 8192, 2, 2, kQuads},
               {8192, 8192, 0, 2, kQuads}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " at " << c.size);
    Layout(c.width, c.height, c.size);
    ASSERT_TRUE(code_.Grid());
    EXPECT_EQ(code_.Grid()->cellWidth, c.drawnSize);
    EXPECT_EQ(code_.quadCapacity, c.quads);
    uint64_t bytes = 0, triangles = 0;
    for (const auto& chunk : code_.quadBuffers) {
      EXPECT_LE(chunk->triangleCount, 2u * 16383);
      bytes += uint64_t(chunk->vertices.vertexCount) * sizeof(SpriteVertex) + uint64_t(chunk->triangleCount) * 3 * 2;
      triangles += chunk->triangleCount;
    }
    EXPECT_EQ(triangles, 2 * uint64_t(c.quads));
    EXPECT_LE(bytes, kBudget);
  }
}

// Every chunk is drawn with the triangles it holds, the glyphs blended over
// the picture. They lie on the picture under the moving camera: the parallax
// the last object drawn left does not move them, and is left as it was.
TEST_F(MatrixCodeRenderTest, GlyphChunksDrawTheirTriangles) {
  Layout(127, 127, 1);
  code_.layer.value = 1;
  code_.FillGlyphQuads();
  RenderContext& context = code_.Context();
  context.cameraMoving = true;
  context.cameraWorld = MatrixTranslation(-20, 10, 0);
  const Matrix leftOver = MatrixTranslation(5, 7, 0);
  context.parallax = leftOver;
  Device().ClearLog();
  code_.DrawBorders();
  const auto& draws = Device().Draws();
  ASSERT_GE(draws.size(), 2u);
  EXPECT_EQ(draws[0].call.primitive_count, 2u * 16383);
  EXPECT_EQ(draws[1].call.primitive_count, 2u);
  EXPECT_EQ(draws[0].call.stride, sizeof(SpriteVertex));
  EXPECT_EQ(draws[0].state.render[gfx::D3DRS_ALPHABLENDENABLE], 1u);
  for (size_t i = 0; i < 2; ++i) EXPECT_EQ(draws[i].state.world, code_.screenQuad.node.world * context.cameraWorld) << i;
  EXPECT_EQ(context.parallax, leftOver);
}

// Without a glyph picture there is no code: the frame draws the picture only.
TEST_F(MatrixCodeRenderTest, NoGlyphPictureSkipsTheCode) {
  code_.glyphImage.SetKey({u"missing.png", 3});
  code_.CreateDeviceObjects();
  EXPECT_FALSE(code_.HasCode());
  Device().ClearLog();
  code_.DrawBackground(0);
  code_.DrawBorders();
  for (const auto& draw : Device().Draws()) EXPECT_NE(draw.call.stride, sizeof(SpriteVertex));
}

}  // namespace
}  // namespace zor::test

namespace zor::test {
namespace {

// The picture resampled to 256 x 256 32-bit pixels, read four bytes at a time:
// Rec. 601 luminance per pixel.
TEST_F(MatrixCodeRenderTest, LuminanceMapFollowsThePicture) {
  auto picture = Device().CreateTexture(64, 32, 1, 0, gfx::D3DFMT_A8R8G8B8, gfx::D3DPOOL_MANAGED);
  gfx::D3DLOCKED_RECT locked;
  ASSERT_TRUE(picture->LockRect(0, &locked, nullptr, 0));
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 64; ++x)
      reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch)[x] = 0xFFC86432;
  picture->UnlockRect(0);
  code_.screenQuad.SetPictureTexture({picture, 64, 32, 0.5f});
  code_.backgroundMode.value = 1;
  code_.BuildLuminanceMap();
  ASSERT_EQ(code_.luminance.size(), 256u * 256u);
  const float expected = 200 / 255.0f * 0.299f + 100 / 255.0f * 0.587f + 50 / 255.0f * 0.114f;
  for (size_t i : {size_t(0), size_t(256 * 128 + 77), size_t(256 * 256 - 1)}) EXPECT_NEAR(code_.luminance[i], expected, 0.01f);
  // Mode 0 frees the map; other modes keep it.
  code_.backgroundMode.value = 2;
  code_.BuildLuminanceMap();
  EXPECT_FALSE(code_.luminance.empty());
  code_.backgroundMode.value = 0;
  code_.BuildLuminanceMap();
  EXPECT_TRUE(code_.luminance.empty());
}

}  // namespace
}  // namespace zor::test

namespace zor::test {
namespace {

// Per column: a waiting column counts down; a writing one draws its glyph,
// then its brightness, and moves its head down; each may then pause.
// With fewer quads than glyphs the quads show the first glyphs in row
// order; the rest wait (and the next writes are blanks, as above).
TEST(MatrixCodeGrid, FewerQuadsThanGlyphsShowTheFirstInRowOrder) {
  CodeGrid grid = Grid(4, 3);
  for (uint32_t& cell : grid.cells) cell = 5;  // resting glyph 5, unchanged
  for (CodeColumn& state : grid.columnStates) state = {0, 100, -1};  // waiting
  std::vector<SpriteVertex> vertices(4 * 5);
  SpriteVertex* const chunk = vertices.data();
  CodeCursor cursor;
  SRand(5);
  StepAndFillCode(grid, cursor, 5, CodeLook{0x00FFFFFF, 0x00FFFFFF, 1.0f, nullptr}, std::span(&chunk, 1));
  EXPECT_EQ(cursor.visible, 5);
  const float size = float(grid.cellWidth);
  const int32_t cells[5][2] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1}};
  for (int q = 0; q < 5; ++q) {
    SCOPED_TRACE(q);
    // The top-right corner (x + hs, y - hs) of the cell's square.
    EXPECT_FLOAT_EQ(vertices[size_t(4 * q + 3)].x, float(cells[q][0] + 1) * size);
    EXPECT_FLOAT_EQ(vertices[size_t(4 * q + 3)].y, float(cells[q][1]) * size);
    EXPECT_EQ(vertices[size_t(4 * q)].colour >> 24, 255u);
  }
}

TEST(MatrixCodeGrid, ColumnWritesDrawGlyphBrightnessThenPause) {
  CodeGrid grid = Grid(3, 6);
  grid.columnStates[0] = {5, 2, 1};   // waiting
  grid.columnStates[1] = {2, 0, 1};   // writes a glyph at row 1
  grid.columnStates[2] = {0, 0, -1};  // scrolls a blank in
  grid.At(2, 0) = 3;
  SRand(321);
  std::vector<int32_t> delays;
  auto pause = [&](int32_t delay) {
    if (Rand() % 10 != 0) return delay;
    const int32_t a = Rand() % 5;
    return a + Rand() % 5;
  };
  delays.push_back(pause(1));
  const uint32_t glyph = uint32_t(Rand() % 18 + 1);
  const int32_t bright = 1 + Rand() % 2;
  delays.push_back(pause(0));
  delays.push_back(pause(0));
  const uint32_t after = RandState();
  SRand(321);
  grid.WriteColumns(0, 100);
  EXPECT_EQ(RandState(), after);
  EXPECT_EQ(grid.columnStates[0].delay, delays[0]);
  EXPECT_EQ(grid.columnStates[0].headRow, 1);
  EXPECT_EQ(Glyph(grid.At(1, 1)), glyph);
  EXPECT_EQ(Fade(grid.At(1, 1)), bright);
  EXPECT_EQ(grid.columnStates[1].remaining, 1);
  EXPECT_EQ(grid.columnStates[1].headRow, 2);
  EXPECT_EQ(grid.columnStates[1].delay, delays[1]);
  EXPECT_EQ(Glyph(grid.At(2, 0)), 0u);  // the blank scrolled in
  EXPECT_EQ(Glyph(grid.At(2, 1)), 3u);
  EXPECT_EQ(grid.columnStates[2].headRow, -1);
  // Once the quads are all taken, drops write blanks and draw no glyph.
  CodeGrid full = Grid(1, 6);
  full.columnStates[0] = {2, 0, 0};
  SRand(8);
  const int32_t delay = pause(0);
  SRand(8);
  full.WriteColumns(100, 100);
  EXPECT_EQ(Glyph(full.At(0, 0)), 0u);
  EXPECT_EQ(full.columnStates[0].delay, delay);
}

}  // namespace
}  // namespace zor::test

namespace zor::test {
namespace {

// Layer 0 draws the glyphs before the objects, 1 after them, others never;
// background 0 draws the picture, 1 clears to transparent black, others
// leave what was drawn before.
TEST_F(MatrixCodeRenderTest, LayerAndBackgroundModesChooseWhatIsDrawn) {
  Layout(64, 64, 8);
  code_.screenQuad.CreateBuffer();
  const struct {
    int32_t background, layer;
    size_t glyphsBefore, glyphsAfter, clears, pictures;
  } cases[] = {{0, 0, 1, 0, 1, 1}, {1, 1, 0, 1, 1, 0}, {2, 2, 0, 0, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "background " << c.background << " layer " << c.layer);
    code_.backgroundMode.value = c.background;
    code_.layer.value = c.layer;
    auto count = [&](uint32_t stride) {
      size_t n = 0;
      for (const auto& draw : Device().Draws()) n += draw.call.stride == stride;
      return n;
    };
    Device().ClearLog();
    code_.DrawBackground(0);
    EXPECT_EQ(count(sizeof(SpriteVertex)), c.glyphsBefore);
    EXPECT_EQ(count(sizeof(WorldTexturedVertex)), c.pictures);
    EXPECT_EQ(Device().Clears().size(), c.clears);
    if (c.background == 1) {
      EXPECT_EQ(Device().Clears()[0].color, 0u);
    }
    Device().ClearLog();
    code_.DrawBorders();
    EXPECT_EQ(count(sizeof(SpriteVertex)), c.glyphsAfter);
  }
}

}  // namespace
}  // namespace zor::test
