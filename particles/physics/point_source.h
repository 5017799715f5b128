#pragma once
// One particle per parent particle, riding on it, living its life and
// fading by the source's envelopes.
#include "particles/physics/particle_source.h"

namespace zor {

class ZOR_PSGeometry_Point final : public ZOR_PtclSys_Geometry {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PSGeometry_Point";
  static constexpr uint32_t kVersion = 1;

  ParticleList CreateParticles(const TQ_SafePtr<PtclSysParticle>& parent) override;

  bool Save(TQ_IOF_Archive& archive) const override;
  void Load(TQ_IOF_Archive& archive, uint32_t version);
};

// value[index] *= the envelope at the particle's life.
class PtclTr_AgeTransform final : public PtclTr_FloatPrm {
 public:
  PtclTr_AgeTransform(int32_t index, const GeometryParams& envelope) : PtclTr_FloatPrm(index), envelope(&envelope) {}
  bool Apply(float dt, PtclSysParticle& particle) override;

  const GeometryParams* envelope;
};

}  // namespace zor
