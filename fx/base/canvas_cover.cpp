#include "fx/base/canvas_cover.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/device/device.h"
#include "player/render/draw_bounds.h"
#include "player/render/render_context.h"
#include "player/render/slide_renderer.h"

namespace zor {
namespace {

constexpr float kFar = std::numeric_limits<float>::infinity();

// Pixels [first, last] of a side of `size` texels as texture coordinates of
// the box a read `reach` texels wide can see them from: a written texel lies
// within a pixel of the corners, and a filtered read takes texels within one
// texel of its point, on top of the reach.
void CanvasCoverSide(float first, float last, float reach, uint32_t size, float* low, float* high) {
  const float lo = std::floor(first) - 2.0f - reach, hi = std::ceil(last) + 2.0f + reach;
  *low = lo <= 0.0f ? -kFar : lo / float(size);
  *high = hi >= float(size) ? kFar : hi / float(size);
}

}  // namespace

void CanvasCover::Add(std::span<const SpriteVertex> vertices, const Matrix& worldViewProj,
                      const gfx::D3DVIEWPORT9& viewport) {
  PixelBox span;
  for (const SpriteVertex& v : vertices)
    if (!span.Add({v.x, v.y, v.z}, worldViewProj, viewport)) {
      unknown_ = true;
      return;
    }
  // A quad's pixels lie within its corners' span, and no pixel outside the viewport is drawn.
  const float left = float(viewport.X), top = float(viewport.Y);
  const float right = left + float(viewport.Width), bottom = top + float(viewport.Height);
  const float x1 = std::max(span.x1, left), y1 = std::max(span.y1, top);
  const float x2 = std::min(span.x2, right), y2 = std::min(span.y2, bottom);
  if (x1 > x2 || y1 > y2) return;
  if (x1_ > x2_) {
    x1_ = x1, y1_ = y1, x2_ = x2, y2_ = y2;
    return;
  }
  x1_ = std::min(x1_, x1), y1_ = std::min(y1_, y1), x2_ = std::max(x2_, x2), y2_ = std::max(y2_, y2);
}

std::optional<UvBox> CanvasCover::Box(float reach) const {
  if (unknown_ || width_ == 0 || height_ == 0) return std::nullopt;
  UvBox box;
  if (x1_ > x2_) return box;
  CanvasCoverSide(x1_, x2_, reach, width_, &box.u1, &box.u2);
  CanvasCoverSide(y1_, y2_, reach, height_, &box.v1, &box.v2);
  return box;
}

std::optional<gfx::D3DRECT> ScreenQuadCoverRect(TQ_2D_Light& renderer, const UvBox& box) {
  gfx::Device* device = renderer.Device();
  const PictureQuad& quad = renderer.GetScreenQuad();
  const gfx::VertexBuffer* vertices = quad.vertices.buffer.get();
  if (!device || !vertices || vertices->Fvf() != WorldTexturedVertex::kFvf ||
      quad.primitiveType != gfx::D3DPT_TRIANGLESTRIP || quad.primitiveCount != 2)
    return std::nullopt;
  return MeshCoverRect(box, {0.0f, 0.0f}, vertices->Bytes(), StripTriangles(),
                       renderer.Context().WorldViewProj(quad.node.world), device->GetViewport());
}

}  // namespace zor
