/*
 * Keeps the list that pairs owners with their chains and counts what lives in it. This level's
 * archive part is a header alone; it writes no stripes.
 */
#include "particles/tree/stripe_physics.h"

#include "core/io/archive.h"

namespace zor {

uint64_t ZOR_PtclSysPhys_PntStripes::LiveCount() const {
  uint64_t count = 0;
  // Counts 1 for the owner even where the chain is null.
  for (const StripeEntry& s : stripes) count += 1 + (s.chain ? s.chain->LiveCount() : 0);
  return count;
}

void ZOR_PtclSysPhys_PntStripes::AddStripe(const TQ_SafePtr<PtclSysParticle>& owner,
                                           const TQ_SafePtr<ZOR_PtclSysPhys_Points>& chain) {
  stripes.push_back({owner, chain});
}

bool ZOR_PtclSysPhys_PntStripes::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  return ZOR_PtclSys_Physics::Save(archive);
}

void ZOR_PtclSysPhys_PntStripes::Load(TQ_IOF_Archive& archive, uint32_t) {
  ZOR_PtclSys_Physics::Load(archive, archive.ReadLevelHeader());
}

}  // namespace zor
