#pragma once
// Routines that move a particle: its integration, and the forces that stand
// before it in the routine list so that they act in the same step.
#include "core/math/types.h"
#include "core/safe_ptr.h"
#include "particles/presets/engine/ctrl_particle.h"

namespace zor {

// position += v dt + a dt^2 / 2 with the old velocity, then v += a dt, where
// a is the constant acceleration plus the forces of this step.
class IPR_Kinematic final : public InnerParticleRoutine {
 public:
  bool Apply(float dt, CtrlParticle& particle) override;
  // One routine serves every particle: it holds nothing of its own.
  static const TQ_SafePtr<InnerParticleRoutine>& Shared();
};

// A drag force: k x velocity against the motion.
class IPR_AirResist final : public InnerParticleRoutine {
 public:
  explicit IPR_AirResist(float k) : k(k) {}
  bool Apply(float dt, CtrlParticle& particle) override;

  float k;
};

// Pulls the velocity towards the wind's at rate k.
class IPR_Wind final : public InnerParticleRoutine {
 public:
  IPR_Wind(const Vec3& wind, float k) : wind(wind), k(k) {}
  bool Apply(float dt, CtrlParticle& particle) override;

  Vec3 wind;
  float k;
};

}  // namespace zor
