/*
 * Gives one particle its own effect copies and runs them in order. Init has to come before Apply:
 * until it fills `copies`, Apply only advances the clock.
 */
#include "particles/tree/effects_vector.h"

#include <algorithm>

#include "core/composite/media_speed_param.h"

namespace zor {

PtclTr_EffectsVector::PtclTr_EffectsVector(const EffectList& effects, ZOR_VGeom2D* sourceShape)
    : nodeEffects(&effects) {
  clock.sourceShape = sourceShape;
}

void PtclTr_EffectsVector::Init(PtclSysParticle& particle) {
  DestroySafePtrVector(copies);
  for (const TQ_SafePtr<ZOR_ParticlSystem_Effect>& effect : nodeEffects->value) {
    // Empty entries are left out here, so the loops over `copies` need no check.
    if (!effect) continue;
    TQ_SafePtr<ZOR_ParticlSystem_Effect> copy(effect->Clone());
    copy->InitForParticle(particle);
    copies.push_back(std::move(copy));
  }
}

bool PtclTr_EffectsVector::Apply(float dt, PtclSysParticle& particle) {
  // At speed 1, a dt of 0.5 s counts as 0.2 s.
  clock.step = clock.speed * std::min(dt, MediaSpeedParam::kMaxStep);
  clock.total += clock.step;
  for (const TQ_SafePtr<ZOR_ParticlSystem_Effect>& copy : copies) copy->Apply(clock, particle);
  return true;
}

bool PtclTr_EffectsVector::ReadsStepStartMatrix() const {
  return std::any_of(copies.begin(), copies.end(), [](const auto& copy) { return copy->ReadsStepStartMatrix(); });
}

}  // namespace zor
