#pragma once
// Where a canvas that sprites were drawn into holds any light, and where its
// composite lands on the target. A composite that writes the whole target
// (the picture drawn so far with the canvas's light laid over it) gives back
// the picture wherever the canvas reads nothing, yet its shader, taps and
// all, would run for every pixel of the screen: on a software rasteriser that
// is most of such a frame. These bounds let the device draw those pixels
// through the composite's outside variant, a plain copy of the picture.
#include <cstdint>
#include <optional>
#include <span>

#include "core/math/types.h"
#include "fx/base/mask_cover.h"
#include "platform/device/d3d_types.h"
#include "player/render/vertex_layouts.h"

namespace zor {

class TQ_2D_Light;

// The pixels of a canvas of width x height texels, cleared to nothing, that
// the sprites drawn into it can have reached.
class CanvasCover {
 public:
  CanvasCover(uint32_t width, uint32_t height) : width_(width), height_(height) {}

  // Quads drawn through `worldViewProj` and the canvas's `viewport`.
  void Add(std::span<const SpriteVertex> vertices, const Matrix& worldViewProj, const gfx::D3DVIEWPORT9& viewport);
  // The box in the canvas's texture coordinates outside which a filtered
  // read taking texels up to `reach` texels around its point reads nothing.
  // A side whose texels come within that reach of the canvas's edge reaches
  // infinity, as a clamped sampler repeats the edge. Empty when nothing was
  // drawn within the viewports; nullopt where a corner could not be placed
  // (at or behind the eye, or no number).
  std::optional<UvBox> Box(float reach) const;

 private:
  uint32_t width_, height_;
  float x1_ = 0, y1_ = 0, x2_ = -1, y2_ = -1;  // canvas pixels; empty while x1_ > x2_
  bool unknown_ = false;
};

// The target pixels of the renderer's screen quad whose texture coordinate
// lies in `box`: where a composite drawn with that quad reads a canvas
// within the box. Nullopt where the quad is not the plain strip it is made
// as, or its mapping is unknown.
std::optional<gfx::D3DRECT> ScreenQuadCoverRect(TQ_2D_Light& renderer, const UvBox& box);

}  // namespace zor
