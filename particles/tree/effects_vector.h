#pragma once
// The transform a node gives each of its particles: the particle's own copies
// of the node's effects, run in list order on the particle's effect clock.
#include "core/params/smart_list.h"
#include "particles/tree/effect_base.h"

namespace zor {

using EffectList = ZOR_SmartVectorPtr<ZOR_ParticlSystem_Effect>;

class PtclTr_EffectsVector final : public ZOR_PtclTransform {
 public:
  PtclTr_EffectsVector(const EffectList& nodeEffects, ZOR_VGeom2D* sourceShape);

  // Copies every effect of the node's list (releasing earlier copies) and
  // sets each copy up for the particle.
  void Init(PtclSysParticle& particle) override;
  // Advances the clock by the step (clamped to 0.2 s) and runs every copy.
  bool Apply(float dt, PtclSysParticle& particle) override;
  // Whether one of the copies reads the particle's stepStartMatrix.
  bool ReadsStepStartMatrix() const;

  SafePtrVector<ZOR_ParticlSystem_Effect> copies;
  const EffectList* nodeEffects;
  EffectClock clock;
};

}  // namespace zor
