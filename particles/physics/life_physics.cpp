/*
 * Gives point particles their lifetime through a transform attached in InitParticle, which works
 * out Lifetime() anew for each particle. The endless and limited kinds share one stored layout and
 * differ there only in the name and version of the level header.
 */
#include "particles/physics/life_physics.h"

#include "core/io/archive.h"
#include "particles/tree/life_transforms.h"

namespace zor {

LifetimePhysics::LifetimePhysics() {
  lifetime.jitter.base.scale = 0.1f;
  // 10 at a scale of 0.1 is a lifetime of 1 second.
  lifetime.jitter.base.SetValue(10);
}

float LifetimePhysics::Lifetime() const {
  return lifetime.jitter.base.result * lifetime.jitter.spread.result * lifetime.graph.EvaluateFresh(0);
}

void LifetimePhysics::LoadLifetime(TQ_IOF_Archive& archive) {
  lifetime.Load(archive);
  ZOR_PtclSysPhys_Points::Load(archive, archive.ReadLevelHeader());
}

bool LifetimePhysics::SaveLifetime(TQ_IOF_Archive& archive, std::u16string_view name, uint32_t version) const {
  archive.WriteLevelHeader(name, version);
  lifetime.Save(archive);
  return ZOR_PtclSysPhys_Points::Save(archive);
}

void ZOR_PtclSysPhys_LifeEndless::InitParticle(PtclSysParticle& particle) {
  // A life that wraps round has no end of its own, so the particle's end is tied to its parent's.
  particle.flags |= PtclSysParticle::kDiesWithParent;
  AttachTransform<PtclTr_PhoenixLife>(particle, Lifetime());
}

void ZOR_PtclSysPhys_LifeLimit::InitParticle(PtclSysParticle& particle) {
  AttachTransform<PtclTr_MaxAge>(particle, Lifetime());
}

}  // namespace zor
