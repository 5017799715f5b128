/*
 * Adds gravity and quadratic drag to a particle's acceleration, and binds new particles to a
 * motion law. The two forces work in Apply and add to what is already there, so several can act on
 * one particle; the law acts once, in InitForParticle. Save writes the class's own header and
 * fields and then the base level. Load reads in the same order, with its own header already
 * consumed and the base header read here.
 */
#include "particles/tree/force_effects.h"

#include "core/io/archive.h"
#include "core/math/vector.h"

namespace zor {

// ---- gravitation ----

ZOR_PtclSysEffect_ForceGravitation::ZOR_PtclSysEffect_ForceGravitation()
    : direction(std::make_unique<ZOR_SmartAngle>(270)), strength(std::make_unique<UINTSclaleTo<float>>(0, 1.0f)) {}

bool ZOR_PtclSysEffect_ForceGravitation::Apply(EffectClock&, PtclSysParticle& particle) {
  const Vec4& d = direction->direction;
  const float s = strength->result;
  particle.acceleration = particle.acceleration + Vec3{d.x * s, d.y * s, d.z * s};
  return true;
}

bool ZOR_PtclSysEffect_ForceGravitation::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  direction->Save(archive);
  strength->Save(archive);
  return ZOR_ParticlSystem_Effect::Save(archive);
}

void ZOR_PtclSysEffect_ForceGravitation::Load(TQ_IOF_Archive& archive, uint32_t) {
  direction->LoadNotifying(archive);
  strength->LoadNotifying(archive);
  ZOR_ParticlSystem_Effect::Load(archive, archive.ReadLevelHeader());
}

// ---- drag ----

ZOR_PtclSysEffect_ForceDrag::ZOR_PtclSysEffect_ForceDrag()
    : coefficient(std::make_unique<UINTSclaleTo<float>>(0, -0.0001f)) {}

bool ZOR_PtclSysEffect_ForceDrag::Apply(EffectClock&, PtclSysParticle& particle) {
  Vec3 v = particle.velocity;
  // Drag acts on the overall motion, so a child at rest under a moving parent is still slowed.
  if (const PtclSysParticle* parent = particle.Parent()) v = v + parent->GetWorldVelocity();
  // The force grows with the square of the speed: k = -0.01 and v = (3, 4, 0) give |v| = 5 and an
  // added (-0.15, -0.2, 0).
  particle.acceleration = particle.acceleration + v * (coefficient->result * Vec3Length(v));
  return true;
}

bool ZOR_PtclSysEffect_ForceDrag::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  coefficient->Save(archive);
  return ZOR_ParticlSystem_Effect::Save(archive);
}

void ZOR_PtclSysEffect_ForceDrag::Load(TQ_IOF_Archive& archive, uint32_t) {
  coefficient->LoadNotifying(archive);
  ZOR_ParticlSystem_Effect::Load(archive, archive.ReadLevelHeader());
}

// ---- motion law ----

ZOR_PtclSysEffect_MotionLaw::ZOR_PtclSysEffect_MotionLaw() : law(CreateMotionLawByName(kDefaultLaw)) {}

bool ZOR_PtclSysEffect_MotionLaw::InitForParticle(PtclSysParticle& particle) {
  // Without a law the particle is left untouched and the call still returns true.
  if (law) law->AttachTransform(particle, TQ_SafePtr<ZOR_VGeom2D>());
  return true;
}

bool ZOR_PtclSysEffect_MotionLaw::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  if (law) {
    archive.WriteObject(*law);
  } else {
    // A file must hold a law here; an empty one writes the default.
    if (auto fallback = CreateMotionLawByName(kDefaultLaw)) archive.WriteObject(*fallback);
  }
  return ZOR_ParticlSystem_Effect::Save(archive);
}

void ZOR_PtclSysEffect_MotionLaw::Load(TQ_IOF_Archive& archive, uint32_t) {
  // Replaces the law made by the constructor.
  law = TQ_SafePtr<ZOR_PtclSys_MotionLaw>(ReadMotionLawByName(archive));
  ZOR_ParticlSystem_Effect::Load(archive, archive.ReadLevelHeader());
}

}  // namespace zor
