/*
 * Builds and draws triangle lists with 16-bit indices, from device buffers or straight from
 * memory. The Reserve methods size a mesh's buffers and DrawWithTechnique then runs an effect's
 * passes over them, while QuadBuffer makes a pair filled with quads at the origin.
 * DeviceLockableBuffer lets a writer move to a larger buffer in the middle of a lock. SplitBatch
 * cuts up a batch too big for one draw: Split files pieces through AddTriangle and CloseDraw,
 * which share the draw being built in gathered_, and Draw later submits them in order, still
 * reading the caller's vertices.
 */
#include "player/render/mesh_buffers.h"

#include <algorithm>
#include <cstring>

#include "platform/device/device.h"
#include "player/device/device_record.h"
#include "player/render/render_context.h"

namespace zor {

// Each quad takes four new vertices and shares its middle two between both triangles: quad 1 gives
// 4, 5, 6 and 6, 5, 7. The output must hold 6 * quads values, and the count must stay within
// kMaxQuads or the 16-bit casts wrap.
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
    // Capacity counts triangles, not indices; a failed creation records 0, so the next request for
    // any triangles tries again.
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
  // Capping first keeps the vertex and index sizes in step: 100 quads take 400 vertices, 600
  // indices and 200 triangles.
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
    // Format and stride both come from V, so a buffer made by Reserve24 must be drawn with
    // DrawWithTechnique24 and one from Reserve32 or ReserveQuads with DrawWithTechnique32; nothing
    // here checks it.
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

bool QuadBuffer::Create(int32_t n, int32_t m) {
  n = std::max(n, 0);
  m = std::max(m, 0);
  vertices.CreateSprite(uint32_t(n));
  primitiveType = gfx::D3DPT_TRIANGLELIST;
  primitiveCount = 0;
  indices = CreateIndexBuffer16(uint32_t(m));
  // A pair the device could not make holds nothing: its old capacity would
  // have later writers lock a buffer that is not there.
  if ((n > 0 && !vertices.buffer) || (m > 0 && !indices)) {
    vertices.Release();
    vertices.vertexCount = 0;
    indices.reset();
    triangleCount = 0;
    return false;
  }
  triangleCount = uint32_t(m / 3);
  return true;
}

void QuadBuffer::InitQuads(int32_t quads) {
  const uint32_t q = std::min(uint32_t(std::max(quads, 0)), IndexedMeshBuffer::kMaxQuads);
  if (!Create(int32_t(4 * q), int32_t(6 * q))) return;
  FillQuadIndices(indices.get(), q);
  if (SpriteVertex* v = vertices.Lock<SpriteVertex>()) {
    // The corner cycles with i % 4, the order WriteQuadIndices expects, so vertex 6 gets the
    // coordinates of corner 2.
    for (uint32_t i = 0; i < 4 * q; ++i) v[i] = {0, 0, 0, 0, kStripUv[i % 4][0], kStripUv[i % 4][1]};
    vertices.Unlock();
  }
}

namespace {

// The unused pointer only picks the overload from the element type, letting ReplaceLocked serve
// vertices and indices alike. n counts elements and is turned into bytes here.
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

// The new buffer is locked before the old one is let go, so a failure returns null with the old
// buffer and its lock intact. On success the new one comes back locked.
template <class T>
T* DeviceLockableBuffer<T>::ReplaceLocked(uint32_t capacity, uint32_t keep) {
  gfx::Device* device = CurrentDeviceRecord().device;
  if (!device || capacity == 0) return nullptr;
  auto fresh = MakeBuffer(*device, capacity, static_cast<T*>(nullptr));
  void* data = nullptr;
  if (!fresh || !fresh->Lock(0, 0, &data, 0)) return nullptr;
  // Only elements that both buffers have room for can be kept, and none unless the old one is
  // locked: keeping 500 from a capacity of 400 copies 400.
  keep = std::min({keep, capacity, locked_ ? capacity_ : 0u});
  if (keep) std::memcpy(data, locked_, size_t(keep) * sizeof(T));
  // Must follow the copy, since locked_ points into the old buffer until here.
  Unlock();
  buffer_ = std::move(fresh);
  capacity_ = capacity;
  locked_ = static_cast<T*>(data);
  return locked_;
}

// The member bodies live in this source file, so each element type in use needs its instantiation
// here.
template class DeviceLockableBuffer<RibbonVertex>;
template class DeviceLockableBuffer<uint16_t>;

void SplitBatch::Split(const LargeBatch& batch) {
  vertices_ = static_cast<const uint8_t*>(batch.vertices);
  stride_ = batch.stride;
  pieces_.clear();
  indices_.clear();
  copies_.clear();
  if (!vertices_ || stride_ == 0) return;
  if (batch.indices.empty())
    SplitQuads(batch.vertexCount);
  else
    SplitTriangles(batch.indices, batch.vertexCount);
}

void SplitBatch::SplitQuads(uint32_t vertexCount) {
  // Every draw reads its own run of the caller's vertices with the same indices.
  constexpr uint32_t kQuadsPerDraw = IndexedMeshBuffer::kMaxQuads;
  const uint32_t quads = vertexCount / 4;
  indices_.resize(6 * size_t(std::min(quads, kQuadsPerDraw)));
  WriteQuadIndices(indices_.data(), uint32_t(indices_.size() / 6));
  for (uint32_t first = 0; first < quads; first += kQuadsPerDraw) {
    const uint32_t n = std::min(kQuadsPerDraw, quads - first);
    pieces_.push_back({false, size_t(first) * 4 * stride_, 4 * n, 0, 2 * n});
  }
}

void SplitBatch::SplitTriangles(std::span<const uint32_t> indices, uint32_t vertexCount) {
  if (slots_.size() < vertexCount) slots_.resize(vertexCount);
  // Draw numbers only grow; on the rare wrap every slot is made stale again.
  if (uint64_t(draw_) + indices.size() / 3 + 2 > UINT32_MAX) {
    // Each triangle closes at most one draw; the 2 in the bound covers the first increment and the
    // final CloseDraw.
    std::fill(slots_.begin(), slots_.end(), Slot{});
    draw_ = 0;
  }
  // Numbers start at 1, so a default slot, holding 0, never matches a draw.
  ++draw_;
  for (size_t t = 0; t + 3 <= indices.size(); t += 3) {
    const uint32_t* tri = &indices[t];
    if (tri[0] < vertexCount && tri[1] < vertexCount && tri[2] < vertexCount) AddTriangle(tri);
  }
  CloseDraw();
}

void SplitBatch::AddTriangle(const uint32_t* tri) {
  Gathered& g = gathered_;
  if (!g.gathering) {
    // Within one window the distinct vertices cannot pass the limit: no need
    // to count them.
    const uint32_t lo = std::min({g.lo, tri[0], tri[1], tri[2]});
    // An empty draw has lo at the maximum and hi at 0, so its first triangle sets the window
    // alone; later ones widen it: 10..50 with corners 5, 60, 61 becomes 5..61.
    const uint32_t hi = std::max({g.hi, tri[0], tri[1], tri[2]});
    if (hi - lo < kMaxRibbonVertices) {
      g.lo = lo;
      g.hi = hi;
      for (int i = 0; i < 3; ++i) g.corners.push_back(tri[i]);
      return;
    }
    // A window draw of some size ends here; a small one (a triangle with
    // far corners, or triangles scattered over the batch) gathers instead.
    if (g.corners.size() >= 3 * kMinWindowTriangles) {
      CloseDraw();
      AddTriangle(tri);
      return;
    }
    g.gathering = true;
    for (uint32_t v : g.corners) g.local.push_back(uint16_t(Number(v)));
  }
  // New vertices are counted before any is numbered, so a triangle that does not fit leaves the
  // draw untouched. Corners 7, 7, 9, none seen yet, count as 2.
  uint32_t fresh = 0;
  for (int i = 0; i < 3; ++i) {
    const bool repeat = (i > 0 && tri[i] == tri[0]) || (i > 1 && tri[i] == tri[1]);
    if (slots_[tri[i]].draw != draw_ && !repeat) ++fresh;
  }
  if (g.used.size() + fresh > kMaxRibbonVertices) {
    CloseDraw();
    AddTriangle(tri);
    return;
  }
  for (int i = 0; i < 3; ++i) {
    g.corners.push_back(tri[i]);
    g.local.push_back(uint16_t(Number(tri[i])));
  }
}

// A slot stamped with another draw's number is stale, so v gets the next position in used.
// Vertices met as 900, 12, 900 are numbered 0, 1, 0, matching the order in which CloseDraw copies
// them.
uint32_t SplitBatch::Number(uint32_t v) {
  Slot& slot = slots_[v];
  if (slot.draw != draw_) {
    slot = {draw_, uint32_t(gathered_.used.size())};
    gathered_.used.push_back(v);
  }
  return slot.local;
}

void SplitBatch::CloseDraw() {
  Gathered& g = gathered_;
  if (!g.corners.empty()) {
    Piece p{g.gathering, 0, 0, indices_.size(), uint32_t(g.corners.size() / 3)};
    if (g.gathering) {
      // An offset rather than a pointer, because copies_ may move as later draws append to it.
      p.vertexOffset = copies_.size();
      p.vertexCount = uint32_t(g.used.size());
      for (uint32_t v : g.used) copies_.insert(copies_.end(), vertices_ + size_t(v) * stride_, vertices_ + (size_t(v) + 1) * stride_);
      indices_.insert(indices_.end(), g.local.begin(), g.local.end());
    } else {
      // With lo 1000 and hi 1500 the draw covers 501 vertices, and corner 1200 becomes index 200.
      p.vertexOffset = size_t(g.lo) * stride_;
      p.vertexCount = g.hi - g.lo + 1;
      const size_t at = indices_.size();
      indices_.resize(at + g.corners.size());
      std::transform(g.corners.begin(), g.corners.end(), indices_.begin() + ptrdiff_t(at),
                     [lo = g.lo](uint32_t v) { return uint16_t(v - lo); });
    }
    pieces_.push_back(p);
  }
  g.corners.clear();
  g.local.clear();
  g.used.clear();
  g.lo = UINT32_MAX;
  g.hi = 0;
  g.gathering = false;
  // Makes every slot stale at once without touching slots_.
  ++draw_;
}

void SplitBatch::Draw(gfx::Device& device) const {
  for (const Piece& p : pieces_) {
    const uint8_t* vertices = (p.copied ? copies_.data() : vertices_) + p.vertexOffset;
    device.DrawIndexedPrimitiveUP(gfx::D3DPT_TRIANGLELIST, 0, p.vertexCount, p.triangles, &indices_[p.firstIndex],
                                  gfx::D3DFMT_INDEX16, vertices, stride_);
  }
}

}  // namespace zor
