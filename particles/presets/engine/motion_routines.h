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
  bool Apply(float dt, CtrlParticle& particle) override {
    Integrate(dt, particle);
    return true;
  }
  // What Apply does, for a list step that runs the shared routine in line.
  static void Integrate(float dt, CtrlParticle& p) { Integrate(dt, p, p.stepAcceleration); }
  // The same with this step's forces `forces`: a step that knows them to be
  // still 0 passes them in a register rather than reading back its own
  // stores of them, which would wait for those stores.
  static void Integrate(float dt, CtrlParticle& p, const Vec3& forces) {
    const float ax = p.constantAcceleration.x + forces.x;
    const float ay = p.constantAcceleration.y + forces.y;
    const float az = p.constantAcceleration.z + forces.z;
    const float half = dt * dt * 0.5f;
    p.position.x += p.velocity.x * dt + ax * half;
    p.position.y += p.velocity.y * dt + ay * half;
    p.position.z += p.velocity.z * dt + az * half;
    p.velocity.x += ax * dt;
    p.velocity.y += ay * dt;
    p.velocity.z += az * dt;
  }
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
