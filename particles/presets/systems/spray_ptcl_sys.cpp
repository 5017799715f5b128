/*
 * Replaces the splash's single release with births counted from a rate, keeping the inherited
 * choice of emitter and particle set-up.
 */
#include "particles/presets/systems/spray_ptcl_sys.h"

#include "core/io/archive.h"

namespace zor {

void ZOR_SprayPtclSys::Load(TQ_IOF_Archive& archive, uint32_t version) {
  births.rate.LoadNotifying(archive);
  if (version != 1) {
    ZOR_SplashPtclSys::Load(archive, archive.ReadLevelHeader());
    return;
  }
  area.rect.Load(archive);
  // This also sets the particle speed to 0, so particles of a version 1 spray get no starting
  // velocity.
  LoadOldLifeModel(archive);
  ZOR_ParticleSystemCtrl::Load(archive, archive.ReadLevelHeader());
}

bool ZOR_SprayPtclSys::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  archive.Write(births.rate.value);
  return ZOR_SplashPtclSys::Save(archive);
}

std::unique_ptr<ZOR_ParticleSystemCtrl> ZOR_SprayPtclSys::Clone() const {
  return std::unique_ptr<ZOR_ParticleSystemCtrl>(new ZOR_SprayPtclSys(*this));
}

CtrlParticleList ZOR_SprayPtclSys::Emit(float step) { return EmitCount(births.BirthCount(VisibleStep(step))); }

}  // namespace zor
