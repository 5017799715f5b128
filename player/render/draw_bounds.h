#pragma once
// Where a draw can change pixels, for the device's draw-bounds hint
// (gfx::Device::HintDrawBounds). A glow's blur passes and its composite are
// drawn over whole targets, yet they only change the pixels near what was
// drawn into the glow: on a software rasteriser every pixel a pass shades
// costs, so they are kept to those.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>

#include "core/math/types.h"
#include "platform/device/d3d_types.h"
#include "platform/device/device.h"

namespace zor {

class TQ_2D_Light;

// Projected points gathered into a box of target pixels.
struct PixelBox {
  float x1 = std::numeric_limits<float>::infinity(), y1 = std::numeric_limits<float>::infinity();
  float x2 = -std::numeric_limits<float>::infinity(), y2 = -std::numeric_limits<float>::infinity();

  // False where the point lies at or behind the eye or is no number.
  bool Add(const Vec3& p, const Matrix& worldViewProj, const gfx::D3DVIEWPORT9& viewport);
  // Grown by 2 pixels for the rasteriser's rounding, within the viewport.
  gfx::D3DRECT Rect(const gfx::D3DVIEWPORT9& viewport) const;
};

// The target pixels that triangles over `count` points can reach, each point
// the first three floats of a vertex `stride` bytes after the one before,
// through `worldViewProj` and `viewport`, grown by 2 pixels for the
// rasteriser's rounding and kept within the viewport. An empty rectangle for
// no points; nullopt where a point lies at or behind the eye or is no number.
std::optional<gfx::D3DRECT> PointsPixelRect(const uint8_t* first, size_t count, size_t stride,
                                            const Matrix& worldViewProj, const gfx::D3DVIEWPORT9& viewport);

// The pixels of the device's current target that triangles over `count`
// points (as above) can change when drawn now with `world` through the
// render context; nullopt where unknown.
std::optional<gfx::D3DRECT> DrawnRect(TQ_2D_Light& renderer, const uint8_t* first, size_t count, size_t stride,
                                      const Matrix& world);

// `rect` grown by `by` pixels on every side, kept within width x height.
gfx::D3DRECT GrowRect(const gfx::D3DRECT& rect, int32_t by, uint32_t width, uint32_t height);

// The pixels of the device's current target where the renderer's screen quad,
// drawn now, reads a texture of width x height within `texels` (filtered: a
// texel further), grown by 2 pixels. nullopt where the quad is not the
// picture's strip with texture coordinates 0 to 1 or the mapping is unknown.
std::optional<gfx::D3DRECT> ScreenQuadRect(TQ_2D_Light& renderer, const gfx::D3DRECT& texels, uint32_t width,
                                           uint32_t height);

// The hint for a glow's composite: the renderer's screen quad drawn now,
// reading a blurred texture of width x height that is clear but for `texels`
// (nullopt: anywhere). A composite blended over the target (`written`
// false) by factors that keep the target where the source is clear is kept
// to the rest, unless the blending in force is another; one that writes its pixels whole, or one whose blending the
// renderer's pass overrides, draws the pixels beyond through its outside
// variant, which reads the blurred texture as clear.
gfx::ScopedDrawBounds GlowCompositeBounds(TQ_2D_Light& renderer, const std::optional<gfx::D3DRECT>& texels,
                                          uint32_t width, uint32_t height, bool written);

}  // namespace zor
