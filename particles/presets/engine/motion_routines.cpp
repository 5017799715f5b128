#include "particles/presets/engine/motion_routines.h"

#include "core/math/vector.h"

namespace zor {

bool IPR_Kinematic::Apply(float dt, CtrlParticle& p) {
  const Vec3 a = p.constantAcceleration + p.stepAcceleration;
  const float half = dt * dt * 0.5f;
  p.position.x += p.velocity.x * dt + a.x * half;
  p.position.y += p.velocity.y * dt + a.y * half;
  p.position.z += p.velocity.z * dt + a.z * half;
  p.velocity.x += a.x * dt;
  p.velocity.y += a.y * dt;
  p.velocity.z += a.z * dt;
  return true;
}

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
