/*
 * Keeps the quads of one generator in rows and draws them; the generator decides what is written.
 * Writing a row has a fixed order: EnsureRowCapacity sizes it and sets its count, IsRowReady opens
 * it, WriteQuad or one of its wrappers fills it, and UnlockRow closes it. A row lives in a vertex
 * buffer or, past kMaxQuads, in plain memory, and a non-empty memory vector tells the later steps
 * which of the two applies. Drawing takes the smaller of count and capacity, so a row whose buffer
 * could not be made draws nothing.
 */
#include "scene/generators/particles_obj.h"

#include <algorithm>

#include "platform/device/device.h"
#include "player/device/device_record.h"
#include "player/render/slide_renderer.h"
#include "scene/generators/particle_generator.h"

namespace zor {
namespace {

// What the sprite draw service sets for a mesh drawn without an effect.
void SetPlainSpriteStates(gfx::Device& d) {
  // Source alpha weighs the sprite against the picture behind it: alpha 0.25 gives a quarter
  // sprite and three quarters background.
  d.SetRenderState(gfx::D3DRS_ALPHABLENDENABLE, 1);
  d.SetRenderState(gfx::D3DRS_SRCBLEND, gfx::D3DBLEND_SRCALPHA);
  d.SetRenderState(gfx::D3DRS_DESTBLEND, gfx::D3DBLEND_INVSRCALPHA);
  d.SetTextureStageState(0, gfx::D3DTSS_COLOROP, gfx::D3DTOP_MODULATE);
  d.SetTextureStageState(0, gfx::D3DTSS_ALPHAOP, gfx::D3DTOP_MODULATE);
  d.SetTextureStageState(0, gfx::D3DTSS_COLORARG1, gfx::D3DTA_TEXTURE);
  d.SetTextureStageState(0, gfx::D3DTSS_COLORARG2, gfx::D3DTA_DIFFUSE);
}

}  // namespace

// The base receives ownership; generator_ is a plain pointer to the same object. BuildGeometry
// runs in the body, when rows_ already exists, because generators call back into this object to
// set their rows.
TQ_ParticlesObj::TQ_ParticlesObj(std::unique_ptr<TQ_ParticleGenerator> generator)
    : TQ_ABObj(std::move(generator)), generator_(static_cast<TQ_ParticleGenerator*>(&Constructor())) {
  generator_->BuildGeometry(*this);
}

TQ_ParticlesObj::~TQ_ParticlesObj() = default;

void TQ_ParticlesObj::Draw(TQ_2D_Light& renderer) { generator_->Render(renderer, *this); }

int32_t TQ_ParticlesObj::NeedsPass() const { return IsActive() && generator_->NeedsBackground() ? 1 : 0; }

void TQ_ParticlesObj::PrepareAhead() { generator_->PrepareAhead(); }

void TQ_ParticlesObj::Update(float localTime) { generator_->Update(localTime, *this); }

void TQ_ParticlesObj::SetRowCount(uint32_t n) {
  // Existing rows keep their buffers and new slots come out null. Filling those keeps the rule
  // that an index below rows_.size() can be dereferenced without a null check.
  rows_.resize(n);
  for (auto& row : rows_)
    if (!row) row = std::make_unique<Row>();
}

void TQ_ParticlesObj::EnsureRowCapacity(uint32_t row, uint32_t n) {
  if (row >= rows_.size()) return;
  Row& r = *rows_[row];
  if (r.capacity < n) {
    if (n <= IndexedMeshBuffer::kMaxQuads) {
      // Counts that climb a little each frame would otherwise make a new
      // buffer every frame: the row at least doubles.
      const uint32_t quads = std::min(std::max(n, 2 * r.capacity), IndexedMeshBuffer::kMaxQuads);
      // With capacity 100 and n 101 this asks for 200 quads, so the next rebuild waits until n
      // passes 200.
      r.buffer.InitQuads(int32_t(quads));
      // A failed buffer leaves capacity 0, which keeps the row closed and makes the next call with
      // quads try again.
      r.capacity = r.buffer.vertices.buffer ? quads : 0;
    } else if (CurrentDevice()) {  // without a device the row holds nothing, as a small one would not
      r.buffer.vertices.Release();
      r.buffer.indices.reset();
      // Once here a row stays in memory: its capacity is above kMaxQuads, so no smaller n can
      // reach the InitQuads branch again.
      r.memory.resize(size_t{n} * 4);
      r.capacity = n;
    }
  }
  // Set even when no memory was obtained, which is why readers limit count by capacity.
  r.count = n;
}

bool TQ_ParticlesObj::IsRowReady(uint32_t row) {
  if (row >= rows_.size()) return false;
  Row& r = *rows_[row];
  if (r.capacity == 0) return false;
  r.written = r.memory.empty() ? r.buffer.vertices.Lock<SpriteVertex>() : r.memory.data();
  return r.written != nullptr;
}

void TQ_ParticlesObj::UnlockRow(uint32_t row) {
  if (row >= rows_.size()) return;
  Row& r = *rows_[row];
  // Only a lock that gave a pointer is undone; memory rows were never locked.
  if (r.written && r.memory.empty()) r.buffer.vertices.Unlock();
  r.written = nullptr;
}

bool TQ_ParticlesObj::AreRowsReady(uint32_t first, uint32_t second) {
  if (!IsRowReady(first)) return false;
  if (IsRowReady(second)) return true;
  // The first row must not stay locked when the caller is told that nothing may be written.
  UnlockRow(first);
  return false;
}

void TQ_ParticlesObj::WriteParticleQuad(uint32_t row, uint32_t column, const Particle& p, float size,
                                        float alphaFactor, const TransparentColorParam& colour) {
  const float s = p.channels[kChannelSize] * size;
  GeneratorQuad quad = BuildRotatedQuad(p.position, s, s);
  // With channel alpha 0.5, factor 1 and colour alpha 200, PackColour gets 0.5 x 200 / 255, about
  // 0.39.
  SetQuadColour(quad, PackColour(colour, p.channels[kChannelAlpha] * alphaFactor * AlphaOf(colour) / 255.0f));
  WriteQuad(row, column, quad);
}

void TQ_ParticlesObj::WriteParticleQuadScaled(uint32_t column, const Particle& p, float widthFactor,
                                              float heightFactor, float alphaFactor,
                                              const TransparentColorParam& colour) {
  const float size = p.channels[kChannelSize], rotation = p.channels[kChannelRotation];
  // Both edges turn by the same angle, so the sprite stays a rectangle. Size 10 with factors 2 and
  // 0.5 gives edges of 20 and 5.
  const Vec3 u = TurnAboutZ({size * widthFactor, 0, 0}, rotation);
  const Vec3 v = TurnAboutZ({0, size * heightFactor, 0}, rotation);
  GeneratorQuad quad = BuildRotatedQuadUV(p.position, u, v, 1.0f);
  SetQuadColour(quad, PackColour(colour, AlphaOf(colour) * p.channels[kChannelAlpha] * alphaFactor / 255.0f));
  WriteQuad(0, column, quad);
}

std::span<const SpriteVertex> TQ_ParticlesObj::RowVertices(uint32_t row) const {
  if (row >= rows_.size()) return {};
  const Row& r = *rows_[row];
  const size_t vertices = size_t{std::min(r.count, r.capacity)} * 4;
  if (!r.memory.empty()) return std::span<const SpriteVertex>(r.memory).first(vertices);
  const gfx::VertexBuffer* buffer = r.buffer.vertices.buffer.get();
  if (!buffer) return {};
  const auto* held = reinterpret_cast<const SpriteVertex*>(buffer->Bytes().data());
  return {held, std::min(vertices, buffer->Bytes().size() / sizeof(SpriteVertex))};
}

void TQ_ParticlesObj::DrawRow(TQ_2D_Light& renderer, uint32_t row, RenderEffect* effect, uint32_t first,
                              uint32_t count) {
  if (row >= rows_.size()) return;
  Row& r = *rows_[row];
  const uint32_t held = std::min(r.count, r.capacity);
  // This also keeps held - first below from wrapping around zero.
  if (first >= held) return;
  // The default count becomes the rest of the row: 10 quads held and first 4 leave 6.
  count = std::min(count, held - first);
  if (r.memory.empty()) {
    renderer.DrawSpriteMesh(r.buffer, effect, first, count);
    return;
  }
  const LargeBatch batch{&r.buffer.node, r.memory.data() + size_t{first} * 4, count * 4, sizeof(SpriteVertex),
                         SpriteVertex::kFvf, {}};
  // A memory row bypasses DrawSpriteMesh, so the plain states are set here; with an effect they
  // are left alone.
  if (gfx::Device* d = renderer.Device(); d && !effect) SetPlainSpriteStates(*d);
  renderer.DrawLargeBatch(batch, effect);
}

}  // namespace zor
