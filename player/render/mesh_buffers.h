#pragma once
// Growable indexed buffers for particle and sprite meshes, and the device
// buffers behind the ribbon builder's lockable arrays.
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>
#include <type_traits>

#include "geom2d/ribbon_buffers.h"
#include "player/render/render_effect.h"
#include "player/render/quad_mesh.h"

namespace zor {

namespace gfx {
class Device;
}  // namespace gfx

struct IndexedMeshBuffer : IndexedQuadMesh {
  // Quads whose indices 16-bit values can address (4 vertices each).
  static constexpr uint32_t kMaxQuads = kMaxRibbonVertices / 4;

  // triangleCount is the last requested triangle count.
  uint32_t drawTriangleCount = 0;
  uint32_t indexCapacity = 0;      // triangles the index buffer holds

  // Buffers grow only when a request exceeds what they hold.
  void Reserve32(uint32_t vertexCount, uint32_t triangles);
  void Reserve24(uint32_t vertexCount, uint32_t triangles);
  // New buffers for q quads (at most kMaxQuads) with their indices filled.
  void ReserveQuads(uint32_t quads);
  // Each pass of the technique over the whole buffer; `wrap` sets wrap
  // addressing on samplers 0 and 1 (left set).
  void DrawWithTechnique32(RenderEffect& effect, std::string_view technique, bool wrap) const;
  void DrawWithTechnique24(RenderEffect& effect, std::string_view technique) const;

 private:
  void Reserve(uint32_t vertexCount, uint32_t triangles, bool doubleTextured);
  template <class V>
  void DrawWithTechnique(RenderEffect& effect, std::string_view technique, bool wrap) const;
};

// Sprite quads in one buffer pair, as the falling-code renderer fills them.
struct QuadBuffer : IndexedQuadMesh {
  // n sprite vertices and m indices (negative counts make none), triangle
  // list. When the device cannot make them the pair holds nothing (no
  // buffers, no vertices, no triangles) and the answer is false.
  bool Create(int32_t vertexCount, int32_t indexCount);
  // q quads (at most IndexedMeshBuffer::kMaxQuads) with their indices, every
  // vertex at the origin in transparent black with its corner's texture
  // coordinates; an empty pair when the device cannot make them.
  void InitQuads(int32_t quads);
};

// Indices of q quads: 4i, 4i+1, 4i+2, 4i+2, 4i+1, 4i+3.
void WriteQuadIndices(uint16_t* out, uint32_t quads);

// A batch of any size held in memory, past what one draw with 16-bit indices
// can address: vertices of one layout and, for a triangle batch, three 32-bit
// indices per triangle. A quad batch has no indices: its vertices run four per
// quad, drawn as WriteQuadIndices orders them (a last partial quad is no quad).
struct LargeBatch {
  const TransformNode* node = nullptr;  // the object world; null keeps the world as set
  const void* vertices = nullptr;
  uint32_t vertexCount = 0;
  uint32_t stride = 0;
  uint32_t fvf = 0;
  std::span<const uint32_t> indices;  // empty for a quad batch
  // With an effect, the renderer's pass overrides follow each BeginPass, as
  // for strips; off for meshes whose effect passes blend as they choose.
  bool passOverrides = true;

  template <class V>
  static LargeBatch Of(std::span<const V> vertices, std::span<const uint32_t> indices = {}) {
    return {nullptr, vertices.data(), uint32_t(vertices.size()), sizeof(V), V::kFvf, indices, true};
  }
};

// A large batch cut into triangle-list draws of at most kMaxRibbonVertices
// vertices with 16-bit indices, in the batch's order, every triangle in
// exactly one draw: never wrapped, never cut. A draw whose triangles lie
// within one window of that many vertices reads the caller's vertices (its
// indices rebased) and ends where the next triangle would leave the window.
// Triangles whose corners lie far apart, or that are scattered over the
// batch, are gathered instead: the draw holds copies of the vertices it uses
// and ends where the next triangle would bring them past the limit. A
// triangle naming a vertex the batch lacks is not drawn. The caller's
// vertices must outlive the split. Splitting again reuses the memory of the
// last split, so that a batch cut every frame allocates nothing once it has
// reached its size.
class SplitBatch {
 public:
  SplitBatch() = default;
  explicit SplitBatch(const LargeBatch& batch) { Split(batch); }

  // Replaces what was split before.
  void Split(const LargeBatch& batch);
  size_t DrawCount() const { return pieces_.size(); }
  // Each draw with the device's states, vertex format and program as they stand.
  void Draw(gfx::Device& device) const;

 private:
  struct Piece {
    bool copied;          // vertices in copies_, else in the caller's batch
    size_t vertexOffset;  // bytes
    uint32_t vertexCount;
    size_t firstIndex;    // into indices_
    uint32_t triangles;
  };
  // A vertex's index in the draw being gathered, valid while `draw` holds
  // that draw's number.
  struct Slot {
    uint32_t draw = 0, local = 0;
  };
  // The triangles of the draw being built: their corners as the batch
  // numbers them; the lowest and highest corner while it reads a window;
  // once it gathers, the corners as its copies number them and the distinct
  // vertices in order of first use.
  struct Gathered {
    std::vector<uint32_t> corners;
    uint32_t lo = UINT32_MAX, hi = 0;
    bool gathering = false;
    std::vector<uint16_t> local;
    std::vector<uint32_t> used;
  };
  // Below this many triangles a draw that leaves its window gathers rather
  // than ends, so that scattered triangles do not become a draw each.
  static constexpr uint32_t kMinWindowTriangles = 1024;

  void SplitQuads(uint32_t vertexCount);
  void SplitTriangles(std::span<const uint32_t> indices, uint32_t vertexCount);
  void AddTriangle(const uint32_t* tri);
  // Vertex v's number among the copies of the draw being gathered.
  uint32_t Number(uint32_t v);
  // Files the draw being built and starts the next.
  void CloseDraw();

  const uint8_t* vertices_ = nullptr;
  uint32_t stride_ = 0;
  std::vector<Piece> pieces_;
  std::vector<uint16_t> indices_;
  std::vector<uint8_t> copies_;
  std::vector<Slot> slots_;
  uint32_t draw_ = 0;  // numbers draws across splits, so slots never need clearing
  Gathered gathered_;
};

// A device vertex or index buffer as a lockable array of T.
template <class T>
class DeviceLockableBuffer final : public LockableBuffer<T> {
 public:
  uint32_t Capacity() const override { return capacity_; }
  T* Lock() override;
  void Unlock() override;
  T* ReplaceLocked(uint32_t capacity, uint32_t keep) override;
  // The buffer for binding: a gfx::VertexBuffer or gfx::IndexBuffer.
  const auto& Buffer() const { return buffer_; }

 private:
  using Device = std::conditional_t<std::is_same_v<T, uint16_t>, gfx::IndexBuffer, gfx::VertexBuffer>;
  std::shared_ptr<Device> buffer_;
  uint32_t capacity_ = 0;
  T* locked_ = nullptr;
};

using RibbonDeviceVertices = DeviceLockableBuffer<RibbonVertex>;
using RibbonDeviceIndices = DeviceLockableBuffer<uint16_t>;

}  // namespace zor
