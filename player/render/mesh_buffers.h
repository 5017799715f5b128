#pragma once
// Growable indexed buffers for particle and sprite meshes, and the device
// buffers behind the ribbon builder's lockable arrays.
#include <cstdint>
#include <memory>
#include <string_view>
#include <type_traits>

#include "geom2d/ribbon_buffers.h"
#include "player/render/render_effect.h"
#include "player/render/quad_mesh.h"

namespace zor {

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
  // n sprite vertices and m indices (negative counts make none), triangle list.
  void Create(int32_t vertexCount, int32_t indexCount);
  // q quads (at most IndexedMeshBuffer::kMaxQuads) with their indices, every
  // vertex at the origin in transparent black with its corner's texture coordinates.
  void InitQuads(int32_t quads);
};

// Indices of q quads: 4i, 4i+1, 4i+2, 4i+2, 4i+1, 4i+3.
void WriteQuadIndices(uint16_t* out, uint32_t quads);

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
