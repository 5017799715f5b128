/*
 * Replaces the burst's single release with births counted from a rate, while placing and starting
 * the particles stays with the inherited EmitCount and InitParticle.
 */
#include "particles/presets/systems/fountain_ptcl_sys.h"

#include "core/io/archive.h"

namespace zor {

void ZOR_FontainPtclSys::Load(TQ_IOF_Archive& archive, uint32_t version) {
  births.rate.LoadNotifying(archive);
  // Other versions continue with a nested burst level, whose own header gives the version that
  // selects the burst's layout.
  if (version != 1) {
    ZOR_BurstPtclSys::Load(archive, archive.ReadLevelHeader());
    return;
  }
  LoadPoint(archive);
  LoadMotion(archive);
  LoadLegacyLaunch(archive);
  ApplyLegacyEnvelopes();
  ZOR_ParticleSystemCtrl::Load(archive, archive.ReadLevelHeader());
}

bool ZOR_FontainPtclSys::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  archive.Write(births.rate.value);
  return ZOR_BurstPtclSys::Save(archive);
}

std::unique_ptr<ZOR_ParticleSystemCtrl> ZOR_FontainPtclSys::Clone() const {
  return std::unique_ptr<ZOR_ParticleSystemCtrl>(new ZOR_FontainPtclSys(*this));
}

CtrlParticleList ZOR_FontainPtclSys::Emit(float step) { return EmitCount(births.BirthCount(VisibleStep(step))); }

}  // namespace zor
