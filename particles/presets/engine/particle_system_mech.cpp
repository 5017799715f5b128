/*
 * Owns the quad buffers of one particle system and passes frame calls on to that system's live
 * copy. The copy in turn calls back here: it sizes a buffer with PrepareBuffer, writes vertices
 * between Lock and Unlock, then draws through DrawBuffer or DrawQuads. Each ParticleQuads stores
 * its quads either in a device mesh or in plain memory, and drawing and measuring branch on
 * InMemory to suit. The base class takes ownership of the copy, while owner_ is a plain pointer to
 * the same object.
 */
#include "particles/presets/engine/particle_system_mech.h"

#include <algorithm>

#include "particles/presets/engine/particle_system_ctrl.h"
#include "particles/presets/engine/ptcl_sys_settings.h"
#include "platform/device/resource.h"
#include "player/render/draw_bounds.h"
#include "player/render/slide_renderer.h"

namespace zor {

// ---- ParticleQuads ----

uint32_t ParticleQuads::Capacity() const {
  // A quad is four vertices or two triangles, so 8 vertices in memory and a mesh of 4 triangles
  // both count as 2 quads.
  return InMemory() ? uint32_t(memory_.size() / 4) : mesh.triangleCount / 2;
}

// Memory is only ever filled with more than kMaxQuads quads, so a buffer that has moved there
// never returns to the device pair: a smaller request fits and a larger one is past the limit
// again.
bool ParticleQuads::Grow(uint32_t quads) {
  if (quads <= Capacity()) return true;
  if (quads <= IndexedMeshBuffer::kMaxQuads) {
    mesh.InitQuads(int32_t(quads));
    // The capacity is read back from the mesh, so a pair that could not be made is reported as a
    // failure.
    return Capacity() >= quads;
  }
  // Past 16-bit indices: every quad in memory, drawn in pieces.
  mesh.Create(0, 0);
  // Assigning resets every vertex, so positions, colours and texture coordinates written earlier
  // must be written again after growing.
  memory_.assign(size_t(quads) * 4, SpriteVertex{});
  return true;
}

std::span<SpriteVertex> ParticleQuads::Lock() {
  if (InMemory()) return memory_;
  SpriteVertex* locked = mesh.vertices.Lock<SpriteVertex>();
  if (!locked) return {};
  return {locked, size_t(Capacity()) * 4};
}

void ParticleQuads::Unlock() {
  if (!InMemory()) mesh.vertices.Unlock();
}

// The clamp keeps later reads of Count() * 4 vertices inside the buffer, even after a Grow that
// failed.
void ParticleQuads::SetCount(uint32_t quads) { count_ = std::min(quads, Capacity()); }

// ---- QuadTexCoords ----

QuadTexCoords QuadTexCoords::For(const FrameTextureSet& frames, const PtclSysSettings& settings) {
  // With uScale 0.5 and horizontal mirroring, u becomes 0.5, 0.5, 0, 0 instead of 0, 0, 0.5, 0.5;
  // the vertex positions stay as they are.
  float left = 0, right = frames.uScale, top = 0, bottom = frames.vScale;
  if (settings.mirrorHorizontally.value) std::swap(left, right);
  if (settings.mirrorVertically.value) std::swap(top, bottom);
  return {{left, left, right, right}, {bottom, top, bottom, top}};
}

// ---- ZOR_ParticleSystemMech ----

ZOR_ParticleSystemMech::ZOR_ParticleSystemMech(std::unique_ptr<ZOR_ParticleSystemCtrl> owner)
    : TQ_ABObj(std::unique_ptr<TQ_ABObj_Constructor>(owner.get())), owner_(owner.release()) {}

void ZOR_ParticleSystemMech::Render(TQ_2D_Light& renderer, int32_t& passCounter) {
  owner_->Render(renderer, passCounter);
}

int32_t ZOR_ParticleSystemMech::NeedsPass() const { return IsActive() ? owner_->UsesScreenGlow() : 0; }

void ZOR_ParticleSystemMech::PrepareAhead() { owner_->PrepareAhead(); }

void ZOR_ParticleSystemMech::Update(float localTime) { owner_->Update(localTime); }

void ZOR_ParticleSystemMech::SetBufferCount(size_t count) {
  while (buffers_.size() < count) buffers_.push_back(std::make_unique<ParticleQuads>());
  // The loop above has already filled the missing slots, since resize alone would add null
  // pointers; here it only trims.
  buffers_.resize(count);
}

bool ZOR_ParticleSystemMech::PrepareBuffer(size_t i, uint32_t quads) {
  ParticleQuads* buffer = Buffer(i);
  if (!buffer) return false;
  // Grow expects at least one quad, so zero skips it and simply leaves nothing to draw.
  const bool room = quads == 0 || buffer->Grow(quads);
  buffer->SetCount(quads);
  return room;
}

void ZOR_ParticleSystemMech::WriteTexCoords(size_t i, const FrameTextureSet& frames, const PtclSysSettings& settings) {
  ParticleQuads* buffer = Buffer(i);
  if (!buffer) return;
  const std::span<SpriteVertex> vertices = buffer->Lock();
  const QuadTexCoords uv = QuadTexCoords::For(frames, settings);
  // Covers the whole capacity, not just the current count, so quads that come into use later
  // without growth already have their coordinates.
  for (size_t k = 0; k < vertices.size(); ++k) {
    vertices[k].u = uv.u[k % 4];
    vertices[k].v = uv.v[k % 4];
  }
  buffer->Unlock();
}

void ZOR_ParticleSystemMech::DrawBuffer(TQ_2D_Light& renderer, RenderEffect& effect, std::string_view technique,
                                        size_t i) {
  DrawBufferQuads(renderer, effect, technique, i, false);
}

void ZOR_ParticleSystemMech::DrawQuads(TQ_2D_Light& renderer, RenderEffect& effect, std::string_view technique,
                                       size_t i) {
  DrawBufferQuads(renderer, effect, technique, i, true);
}

std::optional<gfx::D3DRECT> ZOR_ParticleSystemMech::DrawnRect(TQ_2D_Light& renderer, size_t i) {
  ParticleQuads* buffer = Buffer(i);
  if (!buffer) return std::nullopt;
  // Only the quads to be drawn are measured; the minimum below also stops the read at the end of
  // the stored vertices.
  const size_t vertices = size_t(buffer->Count()) * 4;
  if (buffer->InMemory()) {
    const std::span<SpriteVertex> quads = buffer->Lock();
    return zor::DrawnRect(renderer, reinterpret_cast<const uint8_t*>(quads.data()), std::min(vertices, quads.size()),
                          sizeof(SpriteVertex), buffer->mesh.node.world);
  }
  const gfx::VertexBuffer* device = buffer->mesh.vertices.buffer.get();
  if (!device) return std::nullopt;
  const std::vector<uint8_t>& bytes = device->Bytes();
  return zor::DrawnRect(renderer, bytes.data(), std::min(vertices, bytes.size() / sizeof(SpriteVertex)),
                        sizeof(SpriteVertex), buffer->mesh.node.world);
}

void ZOR_ParticleSystemMech::DrawBufferQuads(TQ_2D_Light& renderer, RenderEffect& effect,
                                             std::string_view technique, size_t i, bool onSlide) {
  ParticleQuads* buffer = Buffer(i);
  if (!buffer) return;
  if (!buffer->InMemory()) {
    // Both calls take a triangle count, hence twice the number of quads.
    if (onSlide)
      renderer.DrawMeshWithTechnique(buffer->mesh, effect, technique, 2 * buffer->Count());
    else
      renderer.DrawMeshWithOwnBlending(buffer->mesh, effect, technique, 2 * buffer->Count());
    return;
  }
  const std::span<SpriteVertex> quads = buffer->Lock().first(size_t(buffer->Count()) * 4);
  LargeBatch batch = LargeBatch::Of<SpriteVertex>(quads);
  batch.node = &buffer->mesh.node;
  batch.passOverrides = onSlide;
  // The batch draw takes no technique name, so it has to be selected on the effect first.
  effect.SetTechnique(technique);
  renderer.DrawLargeBatch(batch, &effect);
}

}  // namespace zor
