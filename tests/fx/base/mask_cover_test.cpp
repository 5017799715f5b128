// Where a mask can cover, read from its texels, and where that lands on the
// target through the picture's quad and the view's matrices.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "fx/base/mask_cover.h"
#include "platform/device/resource.h"

namespace zor::test {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

// A w x h mask of one level, zero but for `texels` ((x, y), ARGB).
std::shared_ptr<gfx::Texture> MaskOf(uint32_t w, uint32_t h, const std::vector<std::pair<std::pair<int, int>, uint32_t>>& texels,
                                     gfx::D3DFORMAT format = gfx::D3DFMT_A8R8G8B8, uint32_t levels = 1) {
  auto t = std::make_shared<gfx::Texture>(w, h, levels, 0, format, gfx::D3DPOOL_MANAGED);
  gfx::D3DLOCKED_RECT r;
  EXPECT_TRUE(t->LockRect(0, &r, nullptr, 0));
  for (const auto& [at, argb] : texels)
    std::memcpy(static_cast<uint8_t*>(r.pBits) + size_t(at.second) * r.Pitch + size_t(at.first) * 4, &argb, 4);
  t->UnlockRect(0);
  return t;
}

// The texels of a disc of radius 2 about the middle of a 10 x 10 mask: 3..6 either way.
std::vector<std::pair<std::pair<int, int>, uint32_t>> Disc() {
  std::vector<std::pair<std::pair<int, int>, uint32_t>> texels;
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x)
      if ((x - 4.5f) * (x - 4.5f) + (y - 4.5f) * (y - 4.5f) <= 4.0f) texels.push_back({{x, y}, 0xFFFFFFFF});
  return texels;
}

// Texels [first, last] grown by one texel, over n: (first - 1) / n to (last + 2) / n.
TEST(MaskCover, BoxIsTheTexelsWithAlphaMeetingThoseWithColourGrownByATexel) {
  const struct {
    const char* name;
    std::shared_ptr<gfx::Texture> mask;
    UvBox box;  // u1 == u2 for an empty box
  } cases[] = {
      {"empty", MaskOf(8, 8, {}), {0, 0, 0, 0}},
      {"one texel", MaskOf(8, 8, {{{3, 5}, 0xFFFFFFFF}}), {2 / 8.0f, 4 / 8.0f, 5 / 8.0f, 7 / 8.0f}},
      {"faint texel", MaskOf(8, 8, {{{3, 5}, 0x01000100}}), {2 / 8.0f, 4 / 8.0f, 5 / 8.0f, 7 / 8.0f}},
      {"disc", MaskOf(10, 10, Disc()), {2 / 10.0f, 2 / 10.0f, 8 / 10.0f, 8 / 10.0f}},
      // The clamping sampler repeats edge texels without end.
      {"left and bottom edges", MaskOf(8, 8, {{{0, 7}, 0xFFFFFFFF}}), {-kInf, 6 / 8.0f, 2 / 8.0f, kInf}},
      {"one texel in from the edge", MaskOf(8, 8, {{{1, 6}, 0xFFFFFFFF}}), {0, 5 / 8.0f, 3 / 8.0f, 1}},
      {"whole", MaskOf(2, 2, {{{0, 0}, 0xFFFFFFFF}, {{1, 1}, 0xFFFFFFFF}}), {-kInf, -kInf, kInf, kInf}},
      // Alpha without colour and colour without alpha cover nothing apart...
      {"alpha and colour apart", MaskOf(8, 8, {{{1, 1}, 0xFF000000}, {{5, 1}, 0x00FFFFFF}}), {0, 0, 0, 0}},
      // ...and at most the texel between them when one texel apart.
      {"alpha and colour a texel apart", MaskOf(8, 8, {{{2, 2}, 0xFF000000}, {{4, 2}, 0x00FFFFFF}}),
       {3 / 8.0f, 1 / 8.0f, 4 / 8.0f, 4 / 8.0f}},
      // Alpha everywhere where the format has none.
      {"no alpha channel", MaskOf(8, 8, {{{2, 3}, 0x00010000}}, gfx::D3DFMT_X8R8G8B8),
       {1 / 8.0f, 2 / 8.0f, 4 / 8.0f, 5 / 8.0f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<UvBox> box = MaskCoverBox(*c.mask);
    ASSERT_TRUE(box);
    if (c.box.u1 == c.box.u2) {
      EXPECT_TRUE(box->Empty());
      continue;
    }
    EXPECT_FALSE(box->Empty());
    EXPECT_EQ(box->u1, c.box.u1);
    EXPECT_EQ(box->v1, c.box.v1);
    EXPECT_EQ(box->u2, c.box.u2);
    EXPECT_EQ(box->v2, c.box.v2);
  }
  // Bytes that do not say what the sampler reads: no box.
  EXPECT_FALSE(MaskCoverBox(*MaskOf(8, 8, {{{3, 3}, 0xFFFFFFFF}}, gfx::D3DFMT_A8R8G8B8, 2)));
  EXPECT_FALSE(MaskCoverBox(gfx::Texture(8, 8, 1, 0, gfx::D3DFMT_A8, gfx::D3DPOOL_MANAGED)));
}

// The 128 x 64 picture quad as the renderer makes it (corners bottom left,
// top left, bottom right, top right), through a projection that puts picture
// pixel (x, y) on target pixel (x, y) of a 128 x 64 viewport: pixels are the
// box in picture pixels grown by 2, cut to the viewport. (Sizes of powers of
// two keep the arithmetic exact.)
TEST(MaskCover, RectIsTheBoxThroughTheQuadAndTheMatrices) {
  const WorldTexturedVertex quad[4] = {{0, 64, 0, 0, 1}, {0, 0, 0, 0, 0}, {128, 64, 0, 1, 1}, {128, 0, 0, 1, 0}};
  Matrix pixels;  // x / 64 - 1, 1 - y / 32
  pixels.m[0][0] = 2 / 128.0f, pixels.m[1][1] = -2 / 64.0f, pixels.m[3][0] = -1, pixels.m[3][1] = 1;
  Matrix doubled = pixels;  // every coordinate and w twice: the same points
  for (auto& row : doubled.m)
    for (float& v : row) v *= 2;
  Matrix behind = pixels;  // w = -x / 128: behind the eye right of x = 0
  behind.m[3][3] = 0, behind.m[0][3] = -1 / 128.0f;
  const gfx::D3DVIEWPORT9 view{0, 0, 128, 64, 0, 1}, moved{10, 20, 128, 64, 0, 1};
  const UvBox box{0.25f, 0.125f, 0.5f, 0.5f};  // pixels 32..64 by 8..32
  const struct {
    const char* name;
    UvBox box;
    Vec2 shift;
    const Matrix* matrix;
    gfx::D3DVIEWPORT9 viewport;
    std::optional<gfx::D3DRECT> rect;  // {} for an empty one
  } cases[] = {
      {"box", box, {}, &pixels, view, gfx::D3DRECT{30, 6, 66, 34}},
      {"through w 2", box, {}, &doubled, view, gfx::D3DRECT{30, 6, 66, 34}},
      {"moved viewport", box, {}, &pixels, moved, gfx::D3DRECT{40, 26, 76, 54}},
      // The mask read at uv + shift: the box drawn at box - shift.
      {"shifted", box, {0.125f, -0.125f}, &pixels, view, gfx::D3DRECT{14, 14, 50, 42}},
      {"without end", {-kInf, -kInf, kInf, kInf}, {}, &pixels, view, gfx::D3DRECT{0, 0, 128, 64}},
      {"to the right edge", {0.5f, -kInf, kInf, 0.25f}, {}, &pixels, view, gfx::D3DRECT{62, 0, 128, 18}},
      {"past the quad", {1.5f, 0, 2, 1}, {}, &pixels, view, gfx::D3DRECT{}},
      {"empty", {}, {}, &pixels, view, gfx::D3DRECT{}},
      {"behind the eye", box, {}, &behind, view, std::nullopt},
      {"no number", box, {std::nanf(""), 0}, &pixels, view, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<gfx::D3DRECT> rect =
        MeshCoverRect(c.box, c.shift, {reinterpret_cast<const uint8_t*>(quad), sizeof(quad)}, StripTriangles(),
                      *c.matrix, c.viewport);
    ASSERT_EQ(rect.has_value(), c.rect.has_value());
    if (!rect) continue;
    if (c.rect->x2 == 0) {
      EXPECT_TRUE(rect->x2 <= rect->x1 || rect->y2 <= rect->y1);
      continue;
    }
    EXPECT_EQ(rect->x1, c.rect->x1);
    EXPECT_EQ(rect->y1, c.rect->y1);
    EXPECT_EQ(rect->x2, c.rect->x2);
    EXPECT_EQ(rect->y2, c.rect->y2);
  }
}

}  // namespace
}  // namespace zor::test
