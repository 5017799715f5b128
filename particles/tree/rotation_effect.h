#pragma once
// The picture node's fixed random turn of each particle.
#include "core/jitter/jitter_values.h"
#include "particles/tree/effect_base.h"

namespace zor {

// One particle's turn about z, kept as the entries of its matrix while it
// stays the same: its cosine, its sine and the entry below the diagonal; the
// identity's until the first turn. Three floats rather than the whole matrix
// keep every particle's turn a cache line smaller.
class ParticleTurn {
 public:
  // Turns `particle` by the angle that `angle` gives a particle drawing r.
  void Apply(const JitterValue& angle, float r, PtclSysParticle& particle);

 private:
  float turn_ = 0;
  float cos_ = 1, sin_ = 0, below_ = 0;
};

// Turns each particle by one angle of its own, drawn once between base -
// spread and base + spread (both stored in degrees).
class ZOR_PtclSysEffect_Rotation : public ZOR_ParticlSystem_Effect {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PtclSysEffect_Rotation";
  static constexpr uint32_t kVersion = 1;

  // Draws the particle's value.
  ZOR_PtclSysEffect_Rotation();

  bool Apply(EffectClock& clock, PtclSysParticle& particle) override;
  bool Save(TQ_IOF_Archive& archive) const override;
  // u32 base, u32 spread (each notifying), then the effect level.
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  TQ_SafePtr<JitterValue> angle;
  float r;

 protected:
  // Shares the angle; draws the copy's own value.
  ZOR_PtclSysEffect_Rotation(const ZOR_PtclSysEffect_Rotation& source);

 private:
  ParticleTurn turn_;
};

// The picture node's turn of one particle: a value of its own drawn on the
// node's rotation settings. A whole copy of the effect would be twice the
// bytes for a step to fetch from memory, for every particle.
class PtclTr_PictureTurn final : public ZOR_PtclTransform {
 public:
  // Shares the settings' angle; draws the particle's value as a copy of the
  // effect would.
  explicit PtclTr_PictureTurn(const ZOR_PtclSysEffect_Rotation& settings);

  bool Apply(float dt, PtclSysParticle& particle) override;

 private:
  TQ_SafePtr<JitterValue> angle_;
  float r_;
  ParticleTurn turn_;
};

}  // namespace zor
