/*
 * Holds the vertices that the tree's nodes write and passes them to the renderer as large batches.
 * The mesh forwards the time to the root's Step, and when drawing walks the root's nodes from last
 * to first, handing all of them one running buffer index. Geometry has to be built in that same
 * order, or a node would draw another node's buffer.
 */
#include "particles/presets/plants/plant_mesh.h"

#include "particles/presets/plants/plant_root.h"
#include "player/render/draw_bounds.h"
#include "player/render/mesh_buffers.h"
#include "player/render/render_effect.h"
#include "player/render/slide_renderer.h"

namespace zor {

std::span<SpriteVertex> PlantMeshBuffer::WriteQuads(uint32_t count) {
  quads = true;
  indices.clear();
  // Vertices kept from the last frame are not cleared, so the caller must fill all four of every
  // quad. The span holds only until the vector is next resized.
  vertices.resize(size_t(count) * 4);
  return vertices;
}

void PlantMeshBuffer::StartMesh() {
  quads = false;
  vertices.clear();
  indices.clear();
}

void PlantMeshBuffer::Draw(TQ_2D_Light& renderer, RenderEffect& effect, std::string_view technique,
                           bool ownBlending) const {
  // Returns before the technique is set, so an empty buffer leaves the effect's earlier selection
  // in place.
  if (Empty()) return;
  if (!technique.empty()) effect.SetTechnique(technique);
  LargeBatch batch = quads ? LargeBatch::Of<SpriteVertex>(vertices)
                           : LargeBatch::Of<SpriteVertex>(vertices, indices);
  batch.node = &node;
  batch.passOverrides = !ownBlending;
  renderer.DrawLargeBatch(batch, &effect);
}

std::optional<gfx::D3DRECT> PlantMeshBuffer::DrawnRect(TQ_2D_Light& renderer) const {
  return zor::DrawnRect(renderer, reinterpret_cast<const uint8_t*>(vertices.data()), vertices.size(),
                        sizeof(SpriteVertex), node.world);
}

ZOR_PtclSys_Mesh::ZOR_PtclSys_Mesh(std::unique_ptr<ZOR_PSTree_Root> owner)
    : TQ_ABObj(std::move(owner)), owner_(static_cast<ZOR_PSTree_Root*>(&Constructor())) {}

// The root is told while it still exists: the base class, which took ownership of it, is destroyed
// after this body.
ZOR_PtclSys_Mesh::~ZOR_PtclSys_Mesh() { owner_->mesh = nullptr; }

void ZOR_PtclSys_Mesh::Update(float localTime) { owner_->Step(localTime, *this); }

void ZOR_PtclSys_Mesh::Render(TQ_2D_Light& renderer, int32_t& passCounter) {
  uint32_t index = 0;
  const auto& nodes = owner_->nodes.value;
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
    if (*it) (*it)->Render(*this, index, owner_->effect, renderer, passCounter);
}

int32_t ZOR_PtclSys_Mesh::NeedsPass() const {
  if (!IsActive()) return 0;
  int32_t passes = 0;
  const auto& nodes = owner_->nodes.value;
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
    if (*it) passes += (*it)->ExtraPassCount();
  return passes;
}

void ZOR_PtclSys_Mesh::PrepareAhead() {
  for (const auto& node : owner_->nodes.value)
    if (node) node->PrepareAhead();
}

PlantMeshBuffer* ZOR_PtclSys_Mesh::Buffer(uint32_t index) {
  return index < buffers_.size() ? buffers_[index].get() : nullptr;
}

void ZOR_PtclSys_Mesh::ResizeBuffers(uint32_t n) {
  // Buffers are held by pointer, so growing the list leaves existing ones where they are;
  // shrinking from 5 to 2 destroys the last three.
  if (buffers_.size() > n) buffers_.resize(n);
  while (buffers_.size() < n) buffers_.push_back(std::make_unique<PlantMeshBuffer>());
}

}  // namespace zor
