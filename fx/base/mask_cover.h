#pragma once
// Where a mask can cover at all, and where that lands on the target. An
// effect drawn over the picture through a mask leaves every pixel the mask
// does not cover as it was, yet its shader would run for the whole screen: on
// a software rasteriser that is most of a frame's cost. These bounds let the
// device leave those pixels out.
#include <optional>
#include <span>

#include "core/math/types.h"
#include "platform/device/d3d_types.h"
#include "player/render/vertex_layouts.h"

namespace zor {

namespace gfx {
class Texture;
}

// A box in texture coordinates; a side may lie at infinity.
struct UvBox {
  float u1 = 0, v1 = 0, u2 = 0, v2 = 0;
  bool Empty() const { return !(u1 < u2 && v1 < v2); }
};

// The box outside which the mask's coverage (filtered alpha times filtered
// luminance, the sampler clamping at the edges) is 0: read filtered, a point
// takes a value only from texels within one texel of it, so it is covered
// only near a texel with alpha and near a texel with colour. A side whose
// texels reach the edge of the texture reaches infinity, as the clamped
// sampler repeats them. An empty box for a mask that covers nowhere;
// nullopt where the bytes cannot tell: a format other than 32-bit RGB, or a
// chain of levels (a sampler could filter a smaller one).
std::optional<UvBox> MaskCoverBox(const gfx::Texture& mask);

// The target pixels a textured mesh can reach where its texture coordinate,
// moved by `shift`, lies in `box`: `vertices` (WorldTexturedVertex bytes)
// taken three at a time by `triangles` (16-bit indices, bytes), through
// `worldViewProj` and `viewport`, grown by 2 pixels for the rasteriser's
// rounding. An empty rectangle where no part of the mesh lies in the box;
// nullopt where the mapping is unknown (a corner at or behind the eye, a
// triangle without a texture gradient, an index past the vertices, numbers
// that are no numbers).
std::optional<gfx::D3DRECT> MeshCoverRect(const UvBox& box, Vec2 shift, std::span<const uint8_t> vertices,
                                          std::span<const uint8_t> triangles, const Matrix& worldViewProj,
                                          const gfx::D3DVIEWPORT9& viewport);

// A 4-vertex strip's two triangles as 16-bit indices, for MeshCoverRect.
std::span<const uint8_t> StripTriangles();

}  // namespace zor
