/*
 * Bounds the screen area a masked draw can touch, in two steps. MaskCoverBox scans the mask's
 * texels into a box of texture coordinates, and MeshCoverRect carries that box through a mesh's
 * triangles and projection to target pixels. Throughout, an empty result means nothing is covered,
 * while nullopt means no bound is known, so a caller must not confuse the two.
 */
#include "fx/base/mask_cover.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/math/transform.h"
#include "platform/device/resource.h"

namespace zor {
namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();

// The texels (inclusive) that hold some of a quantity.
struct MaskTexelSpan {
  // Starting inverted lets the first Add set both ends. Add widens both axes together, so testing
  // x alone is enough for Empty.
  uint32_t x1 = UINT32_MAX, y1 = UINT32_MAX, x2 = 0, y2 = 0;
  bool Empty() const { return x1 > x2; }
  void Add(uint32_t x, uint32_t y) {
    x1 = std::min(x1, x), y1 = std::min(y1, y), x2 = std::max(x2, x), y2 = std::max(y2, y);
  }
};

// Texels [first, last] of two quantities each grown by a texel, then met, as
// texture coordinates along a side of `size` texels; a side past the edge
// reaches infinity.
void MaskCoverSide(uint32_t firstA, uint32_t lastA, uint32_t firstB, uint32_t lastB, uint32_t size, float* low,
                   float* high) {
  // The high end is exclusive: one for the last texel's far edge, one for the growth. On a side of
  // 8, spans 2..3 and 3..5 give lo 2 and hi 5, hence 0.25 to 0.625. Signed 64-bit keeps texel 0
  // minus 1 from wrapping.
  const int64_t lo = int64_t(std::max(firstA, firstB)) - 1, hi = int64_t(std::min(lastA, lastB)) + 2;
  *low = lo < 0 ? -kInfinity : float(lo) / float(size);
  *high = hi > int64_t(size) ? kInfinity : float(hi) / float(size);
  // Spans too far apart to meet, such as 0..1 and 5..6 (lo 4, hi 3), collapse to a zero side,
  // which UvBox::Empty recognises. This comes last to override any infinity set above.
  if (lo >= hi) *low = *high = 0;
}

}  // namespace

std::optional<UvBox> MaskCoverBox(const gfx::Texture& mask) {
  const gfx::D3DFORMAT format = mask.Format();
  if ((format != gfx::D3DFMT_A8R8G8B8 && format != gfx::D3DFMT_X8R8G8B8) || mask.LevelCount() != 1)
    return std::nullopt;
  const gfx::LevelLayout& layout = mask.Layout(0);
  const std::span<const uint8_t> bytes = mask.LevelBytes(0);
  // The pitch test also turns away negative pitches, which the casts to size_t below would make
  // huge.
  if (layout.width == 0 || layout.height == 0 || layout.pitch < int32_t(layout.width * 4) ||
      bytes.size() < size_t(layout.pitch) * layout.height)
    return std::nullopt;
  // Without an alpha channel the sampler reads alpha 1 everywhere.
  const bool opaque = format == gfx::D3DFMT_X8R8G8B8;
  // Two spans are kept because alpha and colour are filtered separately: a clear white texel
  // beside an opaque black one still gives coverage between them.
  MaskTexelSpan alpha, colour;
  for (uint32_t y = 0; y < layout.height; ++y) {
    const uint8_t* row = bytes.data() + size_t(y) * size_t(layout.pitch);
    for (uint32_t x = 0; x < layout.width; ++x) {
      const uint8_t* bgra = row + size_t(x) * 4;
      if (opaque || bgra[3] != 0) alpha.Add(x, y);
      if ((bgra[0] | bgra[1] | bgra[2]) != 0) colour.Add(x, y);
    }
  }
  UvBox box;
  if (alpha.Empty() || colour.Empty()) return box;
  MaskCoverSide(alpha.x1, alpha.x2, colour.x1, colour.x2, layout.width, &box.u1, &box.u2);
  MaskCoverSide(alpha.y1, alpha.y2, colour.y1, colour.y2, layout.height, &box.v1, &box.v2);
  return box;
}

// The array is static, so the span outlives the call. The two triangles wind opposite ways, which
// MeshCoverRect tolerates by testing only the size of its determinant.
std::span<const uint8_t> StripTriangles() {
  static constexpr uint16_t kStrip[6] = {0, 1, 2, 1, 2, 3};
  return {reinterpret_cast<const uint8_t*>(kStrip), sizeof(kStrip)};
}

std::optional<gfx::D3DRECT> MeshCoverRect(const UvBox& box, Vec2 shift, std::span<const uint8_t> vertices,
                                          std::span<const uint8_t> triangles, const Matrix& worldViewProj,
                                          const gfx::D3DVIEWPORT9& viewport) {
  // An infinite shift taken from an infinite box side would give NaN.
  if (!std::isfinite(shift.x) || !std::isfinite(shift.y)) return std::nullopt;
  if (box.Empty()) return gfx::D3DRECT{};
  // The mesh reads the mask at its coordinate plus shift, so the box moves the other way: 0.25 to
  // 0.5 with shift 0.1 becomes 0.15 to 0.4.
  const UvBox moved{box.u1 - shift.x, box.v1 - shift.y, box.u2 - shift.x, box.v2 - shift.y};
  const size_t vertexCount = vertices.size() / sizeof(WorldTexturedVertex);
  float x1 = kInfinity, y1 = kInfinity, x2 = -kInfinity, y2 = -kInfinity;
  for (size_t first = 0; first + 6 <= triangles.size(); first += 6) {
    WorldTexturedVertex corner[3];
    for (size_t k = 0; k < 3; ++k) {
      uint16_t index;
      // Copied out bytewise, as a byte span promises no alignment.
      std::memcpy(&index, triangles.data() + first + 2 * k, 2);
      if (index >= vertexCount) return std::nullopt;
      std::memcpy(&corner[k], vertices.data() + size_t(index) * sizeof(WorldTexturedVertex), sizeof(WorldTexturedVertex));
    }
    const WorldTexturedVertex &a = corner[0], &b = corner[1], &c = corner[2];
    // Within a triangle the position is affine in the texture coordinate, so
    // the part of it in the box lies within the image of the box cut to the
    // triangle's own texture extent, which the corners of that cut span; a
    // projection (every w positive) keeps it within theirs.
    const UvBox cut{std::max({moved.u1, std::min({a.u, b.u, c.u})}), std::max({moved.v1, std::min({a.v, b.v, c.v})}),
                    std::min({moved.u2, std::max({a.u, b.u, c.u})}), std::min({moved.v2, std::max({a.v, b.v, c.v})})};
    // Skipping before the determinant test means a degenerate triangle outside the box does not
    // cost the whole bound.
    if (!(cut.u1 <= cut.u2 && cut.v1 <= cut.v2)) continue;
    const float bu = b.u - a.u, bv = b.v - a.v, cu = c.u - a.u, cv = c.v - a.v;
    const float det = bu * cv - cu * bv;
    if (!std::isfinite(det) || std::fabs(det) < 1e-12f) return std::nullopt;
    for (const float u : {cut.u1, cut.u2})
      for (const float v : {cut.v1, cut.v2}) {
        // Solves (u, v) = a + s(b - a) + t(c - a) by Cramer's rule; the same s and t then weigh
        // the positions.
        const float s = ((u - a.u) * cv - (v - a.v) * cu) / det, t = ((v - a.v) * bu - (u - a.u) * bv) / det;
        const Vec4 p{a.x + s * (b.x - a.x) + t * (c.x - a.x), a.y + s * (b.y - a.y) + t * (c.y - a.y),
                     a.z + s * (b.z - a.z) + t * (c.z - a.z), 1.0f};
        const Vec4 clip = Vec4Transform(p, worldViewProj);
        // Written as a negation so that a NaN w is refused too. A point behind the eye would
        // project mirrored and spoil the bounds.
        if (!(clip.w > 0) || !std::isfinite(clip.x / clip.w) || !std::isfinite(clip.y / clip.w)) return std::nullopt;
        const float px = float(viewport.X) + (clip.x / clip.w + 1.0f) * 0.5f * float(viewport.Width);
        const float py = float(viewport.Y) + (1.0f - clip.y / clip.w) * 0.5f * float(viewport.Height);
        x1 = std::min(x1, px), y1 = std::min(y1, py), x2 = std::max(x2, px), y2 = std::max(y2, py);
      }
  }
  // Still inverted: no triangle met the box.
  if (x1 > x2) return gfx::D3DRECT{};
  // Clamping comes before the cast, since converting a float beyond the range of int32_t is
  // undefined. Bounds wholly off the viewport shrink to zero width or height at its edge.
  const auto pixel = [](float p, float low, float high) { return int32_t(std::clamp(p, low, high)); };
  const float left = float(viewport.X), top = float(viewport.Y);
  const float right = left + float(viewport.Width), bottom = top + float(viewport.Height);
  return gfx::D3DRECT{pixel(std::floor(x1) - 2, left, right), pixel(std::floor(y1) - 2, top, bottom),
                      pixel(std::ceil(x2) + 2, left, right), pixel(std::ceil(y2) + 2, top, bottom)};
}

}  // namespace zor
