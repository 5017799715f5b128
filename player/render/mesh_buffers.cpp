#include "player/render/mesh_buffers.h"

#include <algorithm>
#include <cstring>

#include "platform/device/device.h"
#include "player/device/device_record.h"
#include "player/render/render_context.h"

namespace zor {

void WriteQuadIndices(uint16_t* out, uint32_t quads) {
  for (uint32_t i = 0; i < quads; ++i) {
    const uint16_t b = uint16_t(4 * i);
    const uint16_t q[6] = {b, uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 2), uint16_t(b + 1), uint16_t(b + 3)};
    std::memcpy(out + 6 * i, q, sizeof q);
  }
}

namespace {

// The indices of q quads written into the whole of the buffer.
void FillQuadIndices(gfx::IndexBuffer* buffer, uint32_t quads) {
  void* data = nullptr;
  if (quads == 0 || !buffer || !buffer->Lock(0, 0, &data, 0)) return;
  WriteQuadIndices(static_cast<uint16_t*>(data), quads);
  buffer->Unlock();
}

}  // namespace

void IndexedMeshBuffer::Reserve(uint32_t n, uint32_t t, bool doubleTextured) {
  if (indexCapacity < t) {
    indices = CreateIndexBuffer16(3 * t);
    indexCapacity = indices ? t : 0;
  }
  triangleCount = t;
  if (uint32_t(std::max(vertices.vertexCount, 0)) < n || !vertices.buffer) {
    if (doubleTextured)
      vertices.Recreate32(n, gfx::D3DUSAGE_WRITEONLY);
    else
      vertices.CreateSprite(n);
  }
  vertices.vertexCount = int32_t(n);
  primitiveType = gfx::D3DPT_TRIANGLELIST;
  primitiveCount = 0;
  drawTriangleCount = t;
}

void IndexedMeshBuffer::Reserve32(uint32_t n, uint32_t t) { Reserve(n, t, true); }
void IndexedMeshBuffer::Reserve24(uint32_t n, uint32_t t) { Reserve(n, t, false); }

void IndexedMeshBuffer::ReserveQuads(uint32_t q) {
  q = std::min(q, kMaxQuads);
  vertices.Recreate32(4 * q, gfx::D3DUSAGE_WRITEONLY);
  primitiveType = gfx::D3DPT_TRIANGLELIST;
  primitiveCount = 0;
  triangleCount = 2 * q;
  indices = CreateIndexBuffer16(6 * q);
  indexCapacity = indices ? 2 * q : 0;
  FillQuadIndices(indices.get(), q);
}

template <class V>
void IndexedMeshBuffer::DrawWithTechnique(RenderEffect& effect, std::string_view technique, bool wrap) const {
  gfx::Device* d = CurrentDeviceRecord().device;
  RenderContext* context = CurrentRenderContext();
  if (!d || !context) return;
  context->SetCameraTransforms();
  d->SetTransform(gfx::D3DTS_WORLD, node.world);
  effect.SetTechnique(technique);
  auto wrapSamplers = [&] {
    if (!wrap) return;
    for (uint32_t s : {0u, 1u}) {
      d->SetSamplerState(s, gfx::D3DSAMP_ADDRESSU, gfx::D3DTADDRESS_WRAP);
      d->SetSamplerState(s, gfx::D3DSAMP_ADDRESSV, gfx::D3DTADDRESS_WRAP);
    }
  };
  RunEffectPasses(effect, wrapSamplers, [&] {
    d->SetIndices(indices);
    d->SetFVF(V::kFvf);
    d->SetStreamSource(0, vertices.buffer, 0, sizeof(V));
    d->DrawIndexedPrimitive(primitiveType, 0, 0, uint32_t(std::max(vertices.vertexCount, 0)), 0,
                            drawTriangleCount);
  });
}

void IndexedMeshBuffer::DrawWithTechnique32(RenderEffect& effect, std::string_view technique, bool wrap) const {
  DrawWithTechnique<DoubleTexturedVertexFvf>(effect, technique, wrap);
}

void IndexedMeshBuffer::DrawWithTechnique24(RenderEffect& effect, std::string_view technique) const {
  DrawWithTechnique<SpriteVertex>(effect, technique, false);
}

void QuadBuffer::Create(int32_t n, int32_t m) {
  n = std::max(n, 0);
  m = std::max(m, 0);
  vertices.CreateSprite(uint32_t(n));
  primitiveType = gfx::D3DPT_TRIANGLELIST;
  primitiveCount = 0;
  triangleCount = uint32_t(m / 3);
  indices = CreateIndexBuffer16(uint32_t(m));
}

void QuadBuffer::InitQuads(int32_t quads) {
  const uint32_t q = std::min(uint32_t(std::max(quads, 0)), IndexedMeshBuffer::kMaxQuads);
  Create(int32_t(4 * q), int32_t(6 * q));
  triangleCount = 2 * q;
  FillQuadIndices(indices.get(), q);
  if (SpriteVertex* v = vertices.Lock<SpriteVertex>()) {
    for (uint32_t i = 0; i < 4 * q; ++i) v[i] = {0, 0, 0, 0, kStripUv[i % 4][0], kStripUv[i % 4][1]};
    vertices.Unlock();
  }
}

namespace {

std::shared_ptr<gfx::VertexBuffer> MakeBuffer(gfx::Device& d, uint32_t n, RibbonVertex*) {
  return d.CreateVertexBuffer(n * sizeof(RibbonVertex), gfx::D3DUSAGE_WRITEONLY, kDoubleTexturedFvf,
                              gfx::D3DPOOL_MANAGED);
}
std::shared_ptr<gfx::IndexBuffer> MakeBuffer(gfx::Device& d, uint32_t n, uint16_t*) {
  return d.CreateIndexBuffer(n * 2, gfx::D3DUSAGE_WRITEONLY, gfx::D3DFMT_INDEX16, gfx::D3DPOOL_MANAGED);
}

}  // namespace

template <class T>
T* DeviceLockableBuffer<T>::Lock() {
  void* data = nullptr;
  if (!buffer_ || !buffer_->Lock(0, 0, &data, 0)) return nullptr;
  locked_ = static_cast<T*>(data);
  return locked_;
}

template <class T>
void DeviceLockableBuffer<T>::Unlock() {
  if (locked_) buffer_->Unlock();
  locked_ = nullptr;
}

template <class T>
T* DeviceLockableBuffer<T>::ReplaceLocked(uint32_t capacity, uint32_t keep) {
  gfx::Device* device = CurrentDeviceRecord().device;
  if (!device || capacity == 0) return nullptr;
  auto fresh = MakeBuffer(*device, capacity, static_cast<T*>(nullptr));
  void* data = nullptr;
  if (!fresh || !fresh->Lock(0, 0, &data, 0)) return nullptr;
  keep = std::min({keep, capacity, locked_ ? capacity_ : 0u});
  if (keep) std::memcpy(data, locked_, size_t(keep) * sizeof(T));
  Unlock();
  buffer_ = std::move(fresh);
  capacity_ = capacity;
  locked_ = static_cast<T*>(data);
  return locked_;
}

template class DeviceLockableBuffer<RibbonVertex>;
template class DeviceLockableBuffer<uint16_t>;

}  // namespace zor
