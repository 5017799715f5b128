/*
 * Gives newborn fountain particles an extra motion on top of the burst system's InitParticle: a
 * steady acceleration for fire, a wind routine for smoke.
 */
#include "particles/presets/kinds/fountain_presets.h"

#include "core/math/vector.h"
#include "particles/presets/engine/motion_routines.h"

namespace zor {

void TQ_PtclFire::InitParticle(CtrlParticle& p) {
  ZOR_BurstPtclSys::InitParticle(p);
  // Assigned after the base call, so it replaces any acceleration set there.
  p.constantAcceleration = ScreenDirection() * settings.launchSpeed.result;
}

void TQ_PtclSmoke::LoadOwn(TQ_IOF_Archive& archive) {
  unused.Load(archive);
  wind.LoadNotifying(archive);
}

void TQ_PtclSmoke::SaveOwn(TQ_IOF_Archive& archive) const {
  unused.Save(archive);
  archive.Write(wind.value);
}

void TQ_PtclSmoke::InitParticle(CtrlParticle& p) {
  p.AddRoutine(TQ_SafePtr<InnerParticleRoutine>(new IPR_Wind({wind.result, 0, 0}, settings.airResistance.result)),
               false);
  // Cleared for good: the wind takes the place of the launch and the drag.
  settings.flags &= ~uint32_t(PtclSysSettings::kVerticalLaunch);
  // Called after the flag is cleared, so even the first particle sees it off.
  ZOR_BurstPtclSys::InitParticle(p);
}

}  // namespace zor
