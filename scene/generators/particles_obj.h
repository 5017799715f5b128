#pragma once
// The render object of every generator: it owns the generator's copy, holds
// the rows of quads the generator writes every frame, and hands updating and
// drawing to the generator.
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <span>
#include <vector>

#include "core/colour/colour_params.h"
#include "player/render/mesh_buffers.h"
#include "player/show/render_object.h"
#include "scene/generators/generator_quad.h"
#include "scene/generators/particle.h"

namespace zor {

class RenderEffect;
class TQ_2D_Light;
class TQ_ParticleGenerator;

class TQ_ParticlesObj final : public TQ_ABObj {
 public:
  // Takes the copy and lets it build its geometry with this object.
  explicit TQ_ParticlesObj(std::unique_ptr<TQ_ParticleGenerator> generator);
  ~TQ_ParticlesObj() override;

  void Draw(TQ_2D_Light& renderer) override;
  // One pass when the generator blends with the picture drawn so far.
  int32_t NeedsPass() const override;
  void PrepareAhead() override;
  bool CanRehearse() const override { return generator_->CanRehearse(); }
  void Update(float localTime) override;
  std::unique_ptr<SlideDrawItem> StandIn(float seconds) const override { return TwinAt(seconds); }

  TQ_ParticleGenerator& Generator() const { return *generator_; }

  // ---- rows ----
  // n rows; new rows hold nothing, removed rows let their buffers go.
  void SetRowCount(uint32_t n);
  uint32_t RowCount() const { return uint32_t(rows_.size()); }
  // The row holds n quads from now on. Its memory grows when it must and
  // never shrinks; a row of more quads than 16-bit indices address is kept
  // in memory and drawn through the splitting draw service.
  void EnsureRowCapacity(uint32_t row, uint32_t n);
  uint32_t QuadCount(uint32_t row) const { return row < rows_.size() ? rows_[row]->count : 0; }
  // Opens the row's whole memory for writing; false (nothing to write) when
  // there is no such row, it holds no memory, or the lock gives no pointer.
  bool IsRowReady(uint32_t row);
  void UnlockRow(uint32_t row);
  // Both rows open, or neither.
  bool AreRowsReady(uint32_t first, uint32_t second);
  // Quad `column` of an open row (inline: rows are written quad by quad, by the thousand).
  void WriteQuad(uint32_t row, uint32_t column, const GeneratorQuad& quad) {
    if (row >= rows_.size()) return;
    Row& r = *rows_[row];
    if (r.written && column < r.capacity) std::memcpy(r.written + size_t{column} * 4, quad.data(), sizeof quad);
  }
  // An upright square of side p.size x size, its alpha p.alpha x alphaFactor
  // x the colour's alpha.
  void WriteParticleQuad(uint32_t row, uint32_t column, const Particle& p, float size, float alphaFactor,
                         const TransparentColorParam& colour);
  // Into row 0: p.size x widthFactor by p.size x heightFactor, turned by
  // p's rotation.
  void WriteParticleQuadScaled(uint32_t column, const Particle& p, float widthFactor, float heightFactor,
                               float alphaFactor, const TransparentColorParam& colour);
  // Draws quads of a row through the effect, or without one with alpha
  // blending and the device's stage-0 texture modulated by the vertex colour.
  void DrawRow(TQ_2D_Light& renderer, uint32_t row, RenderEffect* effect, uint32_t first = 0,
               uint32_t count = std::numeric_limits<uint32_t>::max());
  // The row's buffers and transform (identity: quads are written in picture pixels).
  QuadBuffer& RowBuffer(uint32_t row) { return rows_[row]->buffer; }
  // The vertices of the quads DrawRow draws of a row; none without such a row.
  std::span<const SpriteVertex> RowVertices(uint32_t row) const;

 private:
  struct Row {
    QuadBuffer buffer;                 // while the row fits 16-bit indices
    std::vector<SpriteVertex> memory;  // once it has outgrown them
    uint32_t capacity = 0;             // quads the row can hold
    uint32_t count = 0;                // quads it holds
    SpriteVertex* written = nullptr;   // open for writing
  };

  std::vector<std::unique_ptr<Row>> rows_;
  TQ_ParticleGenerator* generator_;
};

}  // namespace zor
