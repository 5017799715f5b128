#pragma once
// A vertex buffer with its count, made on the current device.
#include <cstdint>
#include <memory>

#include "platform/device/resource.h"
#include "player/render/vertex_layouts.h"

namespace zor {

struct QuadVB {
  std::shared_ptr<gfx::VertexBuffer> buffer;
  void* lock = nullptr;
  int32_t vertexCount = 0;

  // Releases the old buffer and makes n vertices of `stride` bytes (write-only,
  // managed pool). False, with no buffer, when there is no device.
  bool Create(uint32_t n, uint32_t stride, uint32_t fvf, uint32_t usage = gfx::D3DUSAGE_WRITEONLY);
  template <class V>
  bool Create(uint32_t n) {
    return Create(n, sizeof(V), V::kFvf);
  }
  bool CreateWorldColored() { return Create<WorldColoredVertex>(4); }
  bool CreateScreenColored() { return Create<ScreenColoredVertex>(4); }
  bool CreateScreenTextured() { return Create<ScreenTexturedVertex>(4); }
  bool CreateWorldTextured(uint32_t n) { return Create<WorldTexturedVertex>(n); }
  bool CreateSprite(uint32_t n) { return Create<SpriteVertex>(n); }
  bool Recreate32(uint32_t n, uint32_t usage) {
    return Create(n, sizeof(DoubleTexturedVertex), kDoubleTexturedFvf, usage);
  }
  void Release();

  // The whole buffer as V, or null without a buffer; Unlock() after use.
  template <class V>
  V* Lock() {
    return static_cast<V*>(LockBytes());
  }
  void Unlock();
  // Vertices of V the buffer holds.
  template <class V>
  uint32_t Capacity() const {
    return buffer ? buffer->Length() / uint32_t(sizeof(V)) : 0;
  }

 private:
  void* LockBytes();
};

// A 16-bit index buffer of n indices on the current device; null without one.
std::shared_ptr<gfx::IndexBuffer> CreateIndexBuffer16(uint32_t n);

}  // namespace zor
