#include "particles/presets/engine/motion_routines.h"

#include "core/math/vector.h"

namespace zor {

const TQ_SafePtr<InnerParticleRoutine>& IPR_Kinematic::Shared() {
  // Kept for the life of the program: particles released at exit still share it.
  static const auto* const shared = new TQ_SafePtr<InnerParticleRoutine>(new IPR_Kinematic);
  return *shared;
}

bool IPR_AirResist::Apply(float, CtrlParticle& p) {
  p.stepAcceleration -= p.velocity * k;
  return true;
}

bool IPR_Wind::Apply(float, CtrlParticle& p) {
  p.stepAcceleration += (wind - p.velocity) * k;
  return true;
}

}  // namespace zor
