/*
 * Makes the configured number of particles on each parent, within the budget, and flags each one
 * set up here to end with its parent.
 */
#include "particles/physics/const_group.h"

#include "core/io/archive.h"

namespace zor {

ParticleList ZOR_PtclSysPhys_ConstPntGroup::CreateParticles(const ParticleList* parents, ParticleBudget& budget) {
  return MakeOnParents(parents, count.value, budget);
}

void ZOR_PtclSysPhys_ConstPntGroup::InitParticle(PtclSysParticle& particle) {
  particle.flags |= PtclSysParticle::kDiesWithParent;
}

bool ZOR_PtclSysPhys_ConstPntGroup::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  count.Save(archive);
  return ZOR_PtclSysPhys_Points::Save(archive);
}

void ZOR_PtclSysPhys_ConstPntGroup::Load(TQ_IOF_Archive& archive, uint32_t) {
  // The count precedes the base level, whose own header supplies the version passed on.
  count.LoadRaw(archive);
  ZOR_PtclSysPhys_Points::Load(archive, archive.ReadLevelHeader());
}

}  // namespace zor
