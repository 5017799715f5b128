#pragma once
// The render object of a plant tree and the buffers its drawing nodes fill:
// sprite vertices (24 bytes) in memory, drawn through the renderer's
// large-batch service so that a node of any size is drawn whole.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/device/d3d_types.h"
#include "player/render/transform_node.h"
#include "player/render/vertex_layouts.h"
#include "player/show/render_object.h"

namespace zor {

class RenderEffect;
class TQ_2D_Light;
class ZOR_PSTree_Root;

struct PlantMeshBuffer {
  // Room for q quads, four vertices each (the memory is kept between frames).
  std::span<SpriteVertex> WriteQuads(uint32_t quads);
  // A triangle list: the vertices and indices are appended by the caller.
  void StartMesh();
  bool Empty() const { return vertices.empty() || (!quads && indices.empty()); }
  // Every triangle in each pass of the effect's technique: `technique`, or
  // the one the effect has selected when empty. `ownBlending` leaves the
  // blending to the technique alone (drawing into a target of the node's own).
  void Draw(TQ_2D_Light& renderer, RenderEffect& effect, std::string_view technique, bool ownBlending = false) const;
  // The pixels of the device's target that Draw can change there now;
  // nullopt where unknown.
  std::optional<gfx::D3DRECT> DrawnRect(TQ_2D_Light& renderer) const;

  std::vector<SpriteVertex> vertices;
  std::vector<uint32_t> indices;  // three per triangle; unused for quads
  bool quads = true;
  TransformNode node;
};

class ZOR_PtclSys_Mesh final : public TQ_ABObj {
 public:
  explicit ZOR_PtclSys_Mesh(std::unique_ptr<ZOR_PSTree_Root> owner);
  ~ZOR_PtclSys_Mesh() override;

  void Update(float localTime) override;
  std::unique_ptr<SlideDrawItem> StandIn(float seconds) const override { return TwinAt(seconds); }
  void Render(TQ_2D_Light& renderer, int32_t& passCounter) override;
  int32_t NeedsPass() const override;
  void PrepareAhead() override;
  bool SetsPassFlag() const override { return true; }

  ZOR_PSTree_Root& Owner() const { return *owner_; }
  // The buffer at `index`, or null past the ones the tree asked for.
  PlantMeshBuffer* Buffer(uint32_t index);
  uint32_t BufferCount() const { return uint32_t(buffers_.size()); }
  // n buffers: the surplus released from the end, the missing ones new.
  void ResizeBuffers(uint32_t n);

 private:
  ZOR_PSTree_Root* owner_;
  std::vector<std::unique_ptr<PlantMeshBuffer>> buffers_;
};

}  // namespace zor
