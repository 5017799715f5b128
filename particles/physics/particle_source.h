#pragma once
// Particle sources: where and when the particles of one node of a growing
// particle tree are born. A source keeps the node's living particles in birth
// order and gives each new one the transforms that animate its size, opacity,
// wobble and spin. The owning node drives it (spawn, emit, update, clear).
#include <cstdint>
#include <string_view>

#include "core/groups/jitter_groups.h"
#include "core/groups/scale_groups.h"
#include "core/jitter/jitter_values.h"
#include "core/io/stored_item.h"
#include "core/math/vector.h"
#include "core/zor_string.h"
#include "geom2d/figures/custom_figure.h"
#include "particles/tree/particle.h"
#include "particles/tree/physics_base.h"
#include "particles/tree/value_transforms.h"

namespace zor {

class ZOR_PSTree_Node;

// The unit vector of v; (0, 1, 0), the rest direction of a particle, for a
// vector of no length.
Vec3 NormalizedOrRest(const Vec3& v);

// The floating-point remainder of a by b (sign of a), taken in double precision.
float FloatFmod(float a, float b);

// The envelope over a life fraction a: rising from the start factor before
// the fade-in end, falling to the end factor after the fade-out start, the
// overall factor between.
float EnvelopeFactor(const GeometryParams& envelope, float a);

// A random cell of a columns x rows atlas into the particle's picture cell
// (column drawn first). A count of 0 or less counts as 1.
void DrawAtlasCell(PtclSysParticle& particle, int32_t columns, int32_t rows);

// value[i] *= the creator's jittered value at the particle's own random
// number; the source's alpha rule, kept apart from the size rule because
// the alpha group is a parameter with its spread, not a value pair.
class PtclTr_JitterUpdater final : public PtclTr_FloatPrm {
 public:
  PtclTr_JitterUpdater(int32_t index, const ZOR_JitterParam& group) : PtclTr_FloatPrm(index), group(group) {}
  bool Apply(float dt, PtclSysParticle& particle) override;
  JitterRef group;
};

// One of a source's oscillators: the group's mode picks a cosine (1), value
// noise (2) or nothing.
class PtclTr_Oscilator final : public ZOR_PtclTransform {
 public:
  // The Perlin channel draws its seed here, after the cosine's phase is set.
  PtclTr_Oscilator(int32_t channel, const HarmonicParams& group, float base, float phase);
  bool Apply(float dt, PtclSysParticle& particle) override;

  const HarmonicParams* group;
  PtclTr_Harmonic harmonic;
  PtclTr_Perlin perlin;
};

class ZOR_PtclSys_Geometry : public ZOR_IOF_Item {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PtclSys_Geometry";
  static constexpr uint32_t kVersion = 1;
  ZOR_PtclSys_Geometry();
  ~ZOR_PtclSys_Geometry() override;

  // Per-particle set-up shared by all kinds: atlas cell, size and alpha
  // jitter, the four oscillators, the spin.
  virtual void InitParticle(PtclSysParticle& particle);
  // Sources that make their particles once, when the owner is spawned.
  virtual ParticleList CreateParticles(const TQ_SafePtr<PtclSysParticle>& parent) { return {}; }
  // Sources that make particles over time, per parent particle and step.
  virtual ParticleList Emit(float dt, const TQ_SafePtr<PtclSysParticle>& parent) { return {}; }
  // The owner introduces itself; no kind needs it.
  virtual void AttachOwnerNode(ZOR_PSTree_Node* node) {}
  // Releases every particle and empties the list (the particles are not marked dead).
  virtual void ClearParticles();

  // A new particle on `parent` at the offset, set up by InitParticle and
  // appended; null when the list is full.
  TQ_SafePtr<PtclSysParticle> CreateParticle(const TQ_SafePtr<PtclSysParticle>& parent);
  // How many more particles the list may take.
  uint64_t Room() const;

  bool Save(TQ_IOF_Archive& archive) const override;
  // Every field, whatever the version.
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  zor_string name;
  MediaParamT<Vec3> offset{Vec3{0, 0, 0}};
  HarmonicParams scaleOscillator;
  HarmonicParams alphaOscillator;
  JitterValue size;
  ZOR_JitterParam transparency;
  GeometryParams scaleEnvelope;
  GeometryParams alphaEnvelope;
  HarmonicParams alongOscillator{WobbleDefaults{}};
  HarmonicParams acrossOscillator{WobbleDefaults{}};
  PairedJitterParams spin;
  ParticleList particles;
  // Written by the owning node, never stored.
  int32_t atlasColumns = 1;
  int32_t atlasRows = 1;
  int32_t level = 0;  // ancestors of the owner node's parent

 protected:
  // InitParticle with the oscillators starting at `phase` rather than at a
  // drawn one (null: drawn).
  void InitParticleAt(PtclSysParticle& particle, const float* phase);
};

// A source that lays its particles over a figure.
class ZOR_PtclSys_Source : public ZOR_PtclSys_Geometry {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PtclSys_Source";
  static constexpr uint32_t kVersion = 1;

  // The figure as a complete object, then the geometry level.
  bool Save(TQ_IOF_Archive& archive) const override;
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  ZOR_CustomFigure shape;
};

// Steps every particle of the source; the dead are released and dropped, the
// survivors keep their birth order.
void UpdateParticleList(ZOR_PtclSys_Geometry& source, float dt);

}  // namespace zor
