/*
 * Keeps the vertices of one draw in memory and hands them to the renderer as a large batch.
 * WriteQuads or TakeQuads sets what is drawn next; indices put into meshIndices afterwards turn
 * the same vertices into a triangle list. Draw and DrawOffSlide differ only in the world matrix
 * and the pass overrides, and both end in Submit.
 */
#include "particles/tree/render_buffer.h"

#include <algorithm>
#include <span>

#include "platform/device/device.h"
#include "player/render/draw_bounds.h"
#include "player/render/slide_renderer.h"

namespace zor {

DoubleTexturedVertexFvf* PtclSysRenderBuffer::WriteQuads(uint32_t quads) {
  quadCount = quads;
  meshIndices.clear();
  meshVertexCount = 0;
  // The vector only grows here, so its size says nothing about how much is drawn: after 10 quads
  // follow 100, it still holds 400 vertices and quadCount limits the draw to 40.
  if (quadVertices.size() < size_t(quads) * 4) quadVertices.resize(size_t(quads) * 4);
  return quadVertices.data();
}

void PtclSysRenderBuffer::TakeQuads(std::vector<DoubleTexturedVertexFvf>& vertices, uint32_t quads) {
  // Zero quads drops the mesh without resizing anything; `vertices` must hold at least quads * 4
  // entries.
  WriteQuads(0);
  quadCount = quads;
  quadVertices.swap(vertices);
}

void PtclSysRenderBuffer::Draw(TQ_2D_Light& renderer, RenderEffect& effect, std::string_view technique,
                               bool wrap) const {
  Submit(renderer, effect, technique, wrap, node, true);
}

void PtclSysRenderBuffer::DrawOffSlide(TQ_2D_Light& renderer, RenderEffect& effect, std::string_view technique,
                                       bool wrap, const Matrix* shift) const {
  if (!shift) {
    Submit(renderer, effect, technique, wrap, node, false);
    return;
  }
  TransformNode moved;
  moved.world = *shift * node.world;
  moved.clockwiseFront = node.clockwiseFront;
  Submit(renderer, effect, technique, wrap, moved, false);
}

std::optional<gfx::D3DRECT> PtclSysRenderBuffer::OffSlideRect(TQ_2D_Light& renderer, const Matrix* shift) const {
  const size_t count = meshIndices.empty() ? size_t(quadCount) * 4 : meshVertexCount;
  return DrawnRect(renderer, reinterpret_cast<const uint8_t*>(quadVertices.data()),
                   std::min(count, quadVertices.size()), sizeof(DoubleTexturedVertexFvf),
                   shift ? *shift * node.world : node.world);
}

void PtclSysRenderBuffer::Submit(TQ_2D_Light& renderer, RenderEffect& effect, std::string_view technique, bool wrap,
                                 const TransformNode& world, bool onSlide) const {
  if (quadCount == 0 && meshIndices.empty()) return;
  if (gfx::Device* device = renderer.Device(); device && wrap) {
    for (uint32_t s : {0u, 1u}) {
      device->SetSamplerState(s, gfx::D3DSAMP_ADDRESSU, gfx::D3DTADDRESS_WRAP);
      device->SetSamplerState(s, gfx::D3DSAMP_ADDRESSV, gfx::D3DTADDRESS_WRAP);
    }
  }
  effect.SetTechnique(technique);
  LargeBatch batch =
      meshIndices.empty()
          ? LargeBatch::Of<DoubleTexturedVertexFvf>(std::span(quadVertices.data(), size_t(quadCount) * 4))
          : LargeBatch::Of<DoubleTexturedVertexFvf>(std::span(quadVertices.data(), meshVertexCount), meshIndices);
  // Only the address is kept, so the node must live until DrawLargeBatch returns, as
  // DrawOffSlide's local one does.
  batch.node = &world;
  batch.passOverrides = onSlide;
  renderer.DrawLargeBatch(batch, &effect);
}

}  // namespace zor
