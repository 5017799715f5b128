// Where a canvas that sprites were drawn into can hold light, as a box in its
// texture coordinates: the corners' pixel span, grown by two pixels and by
// the read's reach, over the canvas's size.
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <vector>

#include "fx/base/canvas_cover.h"

namespace zor::test {
namespace {

constexpr float kFarSide = std::numeric_limits<float>::infinity();
constexpr uint32_t kCanvasSide = 512;

// Canvas pixels (top row 0) to clip space over a viewport of the whole canvas.
Matrix CanvasPixelsToClip() {
  Matrix m;
  m.m[0][0] = 2.0f / kCanvasSide;
  m.m[1][1] = -2.0f / kCanvasSide;
  m.m[3][0] = -1.0f;
  m.m[3][1] = 1.0f;
  return m;
}

// The four corners of the quad from (x1, y1) to (x2, y2).
std::vector<SpriteVertex> CanvasQuad(float x1, float y1, float x2, float y2) {
  return {{x1, y2, 0, 0, 0, 1}, {x1, y1, 0, 0, 0, 0}, {x2, y2, 0, 0, 1, 1}, {x2, y1, 0, 0, 1, 0}};
}

TEST(CanvasCover, BoxIsTheQuadsSpanGrownByTwoPixelsAndTheReach) {
  const gfx::D3DVIEWPORT9 whole{0, 0, kCanvasSide, kCanvasSide, 0, 1};
  const struct {
    const char* name;
    std::vector<std::vector<SpriteVertex>> quads;
    float reach;
    UvBox box;  // u1 == u2 for an empty box
  } cases[] = {
      {"nothing drawn", {}, 7, {0, 0, 0, 0}},
      {"one quad", {CanvasQuad(100, 50, 140, 90)}, 7, {91 / 512.0f, 41 / 512.0f, 149 / 512.0f, 99 / 512.0f}},
      {"read at its point", {CanvasQuad(100, 50, 140, 90)}, 0, {98 / 512.0f, 48 / 512.0f, 142 / 512.0f, 92 / 512.0f}},
      // Corners between pixels: the span widens to whole pixels first.
      {"fractional corners", {CanvasQuad(100.5f, 50.25f, 139.5f, 89.75f)}, 0,
       {98 / 512.0f, 48 / 512.0f, 142 / 512.0f, 92 / 512.0f}},
      {"two quads", {CanvasQuad(100, 50, 140, 90), CanvasQuad(300, 200, 310, 400)}, 0,
       {98 / 512.0f, 48 / 512.0f, 312 / 512.0f, 402 / 512.0f}},
      // Within the reach of an edge, the clamped sampler repeats what lies there.
      {"near the left and bottom edges", {CanvasQuad(6, 480, 40, 505)}, 7, {-kFarSide, 471 / 512.0f, 49 / 512.0f, kFarSide}},
      // Only the viewport is drawn: a quad reaching past it counts up to its edge.
      {"past the right edge", {CanvasQuad(480, 100, 900, 120)}, 0, {478 / 512.0f, 98 / 512.0f, kFarSide, 122 / 512.0f}},
      {"wholly outside", {CanvasQuad(600, 100, 700, 120), CanvasQuad(10, -90, 40, -20)}, 7, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CanvasCover cover(kCanvasSide, kCanvasSide);
    for (const auto& quad : c.quads) cover.Add(quad, CanvasPixelsToClip(), whole);
    const std::optional<UvBox> box = cover.Box(c.reach);
    ASSERT_TRUE(box.has_value());
    if (c.box.u1 == c.box.u2) {
      EXPECT_TRUE(box->Empty());
      continue;
    }
    EXPECT_FLOAT_EQ(box->u1, c.box.u1);
    EXPECT_FLOAT_EQ(box->v1, c.box.v1);
    EXPECT_FLOAT_EQ(box->u2, c.box.u2);
    EXPECT_FLOAT_EQ(box->v2, c.box.v2);
  }
}

// A viewport over part of the canvas places the quad within it.
TEST(CanvasCover, QuadsArePlacedThroughTheViewport) {
  // The canvas's pixels onto a viewport half its size, at (256, 0).
  CanvasCover cover(kCanvasSide, kCanvasSide);
  cover.Add(CanvasQuad(100, 50, 140, 90), CanvasPixelsToClip(), {256, 0, kCanvasSide / 2, kCanvasSide / 2, 0, 1});
  const std::optional<UvBox> box = cover.Box(0);
  ASSERT_TRUE(box.has_value());
  EXPECT_FLOAT_EQ(box->u1, (256 + 50 - 2) / 512.0f);
  EXPECT_FLOAT_EQ(box->u2, (256 + 70 + 2) / 512.0f);
  EXPECT_FLOAT_EQ(box->v1, (25 - 2) / 512.0f);
  EXPECT_FLOAT_EQ(box->v2, (45 + 2) / 512.0f);
}

// A corner at or behind the eye, or no number, cannot be placed: no box.
TEST(CanvasCover, UnplaceableCornerGivesNoBox) {
  const gfx::D3DVIEWPORT9 whole{0, 0, kCanvasSide, kCanvasSide, 0, 1};
  Matrix flat = CanvasPixelsToClip();
  flat.m[3][3] = 0.0f;  // w = 0 for every corner
  CanvasCover behind(kCanvasSide, kCanvasSide);
  behind.Add(CanvasQuad(100, 50, 140, 90), flat, whole);
  EXPECT_FALSE(behind.Box(7).has_value());
  CanvasCover nan(kCanvasSide, kCanvasSide);
  nan.Add(CanvasQuad(100, 50, std::numeric_limits<float>::quiet_NaN(), 90), CanvasPixelsToClip(), whole);
  nan.Add(CanvasQuad(10, 10, 20, 20), CanvasPixelsToClip(), whole);
  EXPECT_FALSE(nan.Box(7).has_value());
}

}  // namespace
}  // namespace zor::test
