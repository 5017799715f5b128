#pragma once
// One drawing buffer of a particle tree, owned by its render object and
// handed out in the order of the geometry walk.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/math/matrix.h"
#include "platform/device/d3d_types.h"
#include "player/render/mesh_buffers.h"
#include "player/render/vertex_layouts.h"

namespace zor {

class TQ_2D_Light;

// Sprite quads (four 32-byte vertices each, drawn as triangles 0-1-2 and
// 2-1-3) written into memory every frame and drawn through the renderer's
// large-batch service, so that any number of them is drawn whole. The mesh
// buffer part is there for nodes that fill device buffers themselves.
struct PtclSysRenderBuffer : IndexedMeshBuffer {
  // Room for `quads` quads (the memory is kept between frames); the quads
  // written are the ones drawn.
  DoubleTexturedVertexFvf* WriteQuads(uint32_t quads);
  // As WriteQuads, with the first `quads` quads of `vertices` already
  // written: the two trade their memory.
  void TakeQuads(std::vector<DoubleTexturedVertexFvf>& vertices, uint32_t quads);
  // The written quads, each pass of `technique`; `wrap` sets wrap addressing
  // on samplers 0 and 1 (left set).
  void Draw(TQ_2D_Light& renderer, RenderEffect& effect, std::string_view technique, bool wrap) const;
  // As Draw, into a target of the caller's own (a glow's blur source): the
  // technique's blending alone, the slide's pass states left out, and the
  // world moved first by `shift` when given.
  void DrawOffSlide(TQ_2D_Light& renderer, RenderEffect& effect, std::string_view technique, bool wrap,
                    const Matrix* shift) const;
  // The pixels of the device's target that DrawOffSlide with `shift` can
  // change there now; nullopt where unknown.
  std::optional<gfx::D3DRECT> OffSlideRect(TQ_2D_Light& renderer, const Matrix* shift) const;

  std::vector<DoubleTexturedVertexFvf> quadVertices;
  uint32_t quadCount = 0;
  // A triangle list over the first meshVertexCount vertices instead of quads
  // (bands); WriteQuads drops it.
  std::vector<uint32_t> meshIndices;
  uint32_t meshVertexCount = 0;

 private:
  void Submit(TQ_2D_Light& renderer, RenderEffect& effect, std::string_view technique, bool wrap,
              const TransformNode& world, bool onSlide) const;
};

}  // namespace zor
