/*
 * Works out which target pixels a draw can touch by projecting points through the render context's
 * matrices into the device's viewport. PixelBox gathers the projected points, and the functions
 * above it build rectangles for vertex data, for the screen quad and for a glow's composite. An
 * empty rectangle means that nothing is reached, while nullopt means unknown, so callers must keep
 * the two apart. Matrices, viewport and blend states are read at the time of the call, so the
 * draw's state has to be set beforehand.
 */
#include "player/render/draw_bounds.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/math/transform.h"
#include "core/math/vector.h"
#include "platform/device/device.h"
#include "platform/device/resource.h"
#include "player/render/render_context.h"
#include "player/render/slide_renderer.h"
#include "player/render/vertex_layouts.h"

namespace zor {
bool PixelBox::Add(const Vec3& p, const Matrix& worldViewProj, const gfx::D3DVIEWPORT9& viewport) {
  const Vec4 clip = Vec4Transform(Vec4{p.x, p.y, p.z, 1.0f}, worldViewProj);
  // Written as a negated test so that a w that is no number fails too. The box is left unchanged
  // on failure, but callers drop the whole result, since a box lacking one corner could be too
  // small.
  if (!(clip.w > 0) || !std::isfinite(clip.x / clip.w) || !std::isfinite(clip.y / clip.w)) return false;
  // Clip space runs from -1 to 1 with y upwards, while pixels run downwards. In an 800 x 600
  // viewport at 0, 0 a projected (0.5, 0.5) becomes pixel (600, 150).
  const float px = float(viewport.X) + (clip.x / clip.w + 1.0f) * 0.5f * float(viewport.Width);
  const float py = float(viewport.Y) + (1.0f - clip.y / clip.w) * 0.5f * float(viewport.Height);
  x1 = std::min(x1, px), y1 = std::min(y1, py), x2 = std::max(x2, px), y2 = std::max(y2, py);
  return true;
}

gfx::D3DRECT PixelBox::Rect(const gfx::D3DVIEWPORT9& viewport) const {
  // The starting infinities are still in place when no point was added.
  if (x1 > x2) return {};
  const float left = float(viewport.X), top = float(viewport.Y);
  const float right = left + float(viewport.Width), bottom = top + float(viewport.Height);
  // Clamping before the cast keeps a far-off coordinate from overflowing the integer. A box wholly
  // beside the viewport collapses to zero width or height and so counts as empty.
  const auto pixel = [](float p, float low, float high) { return int32_t(std::clamp(p, low, high)); };
  // Edges round outwards before the margin is added: 10.4 to 20.2 becomes 8 to 23.
  return {pixel(std::floor(x1) - 2, left, right), pixel(std::floor(y1) - 2, top, bottom),
          pixel(std::ceil(x2) + 2, left, right), pixel(std::ceil(y2) + 2, top, bottom)};
}

std::optional<gfx::D3DRECT> PointsPixelRect(const uint8_t* first, size_t count, size_t stride,
                                            const Matrix& worldViewProj, const gfx::D3DVIEWPORT9& viewport) {
  PixelBox box;
  for (size_t i = 0; i < count; ++i) {
    Vec3 p;
    // Copying the bytes makes no demand on the alignment of the vertex data; each stride must hold
    // at least the three floats.
    std::memcpy(&p, first + i * stride, sizeof p);
    if (!box.Add(p, worldViewProj, viewport)) return std::nullopt;
  }
  return box.Rect(viewport);
}

std::optional<gfx::D3DRECT> DrawnRect(TQ_2D_Light& renderer, const uint8_t* first, size_t count, size_t stride,
                                      const Matrix& world) {
  const gfx::Device* device = renderer.Device();
  const RenderContext* context = CurrentRenderContext();
  if (!device || !context) return std::nullopt;
  return PointsPixelRect(first, count, stride, context->WorldViewProj(world), device->GetViewport());
}

gfx::D3DRECT GrowRect(const gfx::D3DRECT& rect, int32_t by, uint32_t width, uint32_t height) {
  // An empty rectangle must stay empty, or growing it would claim pixels where nothing was drawn.
  if (rect.x2 <= rect.x1 || rect.y2 <= rect.y1) return rect;
  const auto within = [](int64_t v, uint32_t size) { return int32_t(std::clamp<int64_t>(v, 0, size)); };
  // The sums are made in 64 bits and then clamped: 10 to 20 grown by 3 in a width of 22 gives 7 to
  // 22.
  return {within(int64_t(rect.x1) - by, width), within(int64_t(rect.y1) - by, height),
          within(int64_t(rect.x2) + by, width), within(int64_t(rect.y2) + by, height)};
}

std::optional<gfx::D3DRECT> ScreenQuadRect(TQ_2D_Light& renderer, const gfx::D3DRECT& texels, uint32_t width,
                                           uint32_t height) {
  gfx::Device* device = renderer.Device();
  const RenderContext* context = CurrentRenderContext();
  const PictureQuad& quad = renderer.GetScreenQuad();
  const gfx::VertexBuffer* buffer = quad.vertices.buffer.get();
  // Everything the later steps rely on is tested here: the vertex layout, four whole vertices to
  // copy and sizes that can be divided by.
  if (!device || !context || !buffer || buffer->Fvf() != WorldTexturedVertex::kFvf || width == 0 || height == 0 ||
      quad.primitiveType != gfx::D3DPT_TRIANGLESTRIP || quad.primitiveCount != 2 ||
      buffer->Bytes().size() < 4 * sizeof(WorldTexturedVertex))
    return std::nullopt;
  const gfx::D3DVIEWPORT9 viewport = device->GetViewport();
  if (texels.x2 <= texels.x1 || texels.y2 <= texels.y1) return gfx::D3DRECT{};
  WorldTexturedVertex c[4];
  std::memcpy(c, buffer->Bytes().data(), sizeof c);
  // The picture's strip: c1 at texture (0, 0), c3 at (1, 0), c0 at (0, 1),
  // c2 at (1, 1); over a parallelogram the position is affine in them.
  if (c[0].u != 0 || c[0].v != 1 || c[1].u != 0 || c[1].v != 0 || c[2].u != 1 || c[2].v != 1 || c[3].u != 1 ||
      c[3].v != 0)
    return std::nullopt;
  const Vec3 origin{c[1].x, c[1].y, c[1].z}, across = Vec3{c[3].x, c[3].y, c[3].z} - origin,
             down = Vec3{c[0].x, c[0].y, c[0].z} - origin;
  const Vec3 far = Vec3{c[2].x, c[2].y, c[2].z};
  // The fourth corner has to match exactly in x and y, as the positions below are built from two
  // edges alone. A quad that misses by a rounding error gives nullopt, which costs speed but no
  // pixels.
  if (!(far.x == origin.x + across.x + down.x && far.y == origin.y + across.y + down.y)) return std::nullopt;
  const Matrix worldViewProj = context->WorldViewProj(quad.node.world);
  PixelBox box;
  // A filtered read takes from the texels either side of the point read.
  const float u1 = float(std::max(texels.x1 - 1, 0)) / float(width);
  const float v1 = float(std::max(texels.y1 - 1, 0)) / float(height);
  // With texels 100 to 200 of a width of 400, u runs from 99/400 to 201/400; the limits keep it
  // within 0 to 1.
  const float u2 = float(std::min<int64_t>(int64_t(texels.x2) + 1, width)) / float(width);
  const float v2 = float(std::min<int64_t>(int64_t(texels.y2) + 1, height)) / float(height);
  // Four corners are enough, because the image of a rectangle of texels lies within the box around
  // its projected corners.
  for (const float u : {u1, u2})
    for (const float v : {v1, v2})
      if (!box.Add(origin + across * u + down * v, worldViewProj, viewport)) return std::nullopt;
  return box.Rect(viewport);
}

gfx::ScopedDrawBounds GlowCompositeBounds(TQ_2D_Light& renderer, const std::optional<gfx::D3DRECT>& texels,
                                          uint32_t width, uint32_t height, bool written) {
  gfx::Device* device = renderer.Device();
  // Unknown texels or a missing device give no bounds.
  const std::optional<gfx::D3DRECT> bounds =
      texels && device ? ScreenQuadRect(renderer, *texels, width, height) : std::nullopt;
  // A clear source pixel (0, 0, 0, 0) added by a sum leaves the target as it is.
  const bool addsNothing = device && !written && !renderer.PassOverridesBlending() &&
                           device->GetRenderState(gfx::D3DRS_BLENDOP) == gfx::D3DBLENDOP_ADD &&
                           device->GetRenderState(gfx::D3DRS_SEPARATEALPHABLENDENABLE) == 0;
  // The blend factors aren't looked at, so a caller passing `written` as false must itself have
  // set factors that keep the target under a clear source. The result has to be held in a variable
  // until the draw is done.
  return gfx::ScopedDrawBounds(device, bounds, !addsNothing);
}

}  // namespace zor
