#pragma once
// The picture node's fixed random turn of each particle.
#include "core/jitter/jitter_values.h"
#include "particles/tree/effect_base.h"

namespace zor {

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
  float turn_ = 0;
  // The entries of the turn's matrix, kept while the turn stays: its cosine,
  // its sine and the entry below the diagonal; the identity's until the first
  // turn. Three floats rather than the whole matrix keep every particle's
  // copy a cache line smaller.
  float cos_ = 1, sin_ = 0, below_ = 0;
};

}  // namespace zor
