/*
 * Stores the gravity and drag settings and turns them into acceleration for each particle they are
 * attached to. AttachForcedMotion puts the force transform ahead of the kinematic one, then adds
 * the birth factors. The force transform reads its settings through pointers at every Apply, so
 * the emitter's forces and size must outlive it.
 */
#include "particles/physics/source_forces.h"

#include "core/groups/group_io.h"
#include "core/io/archive.h"
#include "core/math/vector.h"
#include "particles/tree/motion_transforms.h"

namespace zor {

void ForceParams::Load(TQ_IOF_Archive& archive) {
  const int32_t version = ReadGroupVersion(archive);
  if (version >= 2)
    dragMode.LoadRaw(archive);
  else
    dragMode.AssignValue(3);
  gravityMode.LoadRaw(archive);
  LoadChanged(archive, gravity, drag);
}

void ForceParams::Save(TQ_IOF_Archive& archive) const {
  archive.Write(kVersion);
  SaveAll(archive, dragMode, gravityMode, gravity, drag);
}

bool PtclTr_StandardForces::Apply(float, PtclSysParticle& particle) {
  const int32_t gravityMode = forces->gravityMode.value;
  float g = gravityMode >= 1 ? forces->gravity.result : 0.0f;
  if (gravityMode > 1) g = -g;
  particle.acceleration.y += g;
  const int32_t dragMode = forces->dragMode.value;
  const float k = forces->drag.result;
  if (dragMode >= 3) {
    // A negative k brakes: k = -0.5 and a velocity of 10 add -5.
    particle.acceleration += particle.velocity * k;
  } else if (dragMode >= 1) {
    float q = Vec3Dot(particle.velocity, particle.velocity);
    if (dragMode == 1) {
      // The weight runs from s to 1: s = 0.5 and randomA = 0.5 give 0.75.
      const float s = size->spread.result;
      q *= s + particle.randomA * (1 - s);
    }
    particle.acceleration += particle.direction * (0.02f * k * q);
  }
  return true;
}

void AttachForcedMotion(const ZOR_PSGeometry_Emitter& emitter, const ForceParams& forces, PtclSysParticle& particle,
                        const PtclSysParticle& parent) {
  AttachTransform<PtclTr_StandardForces>(particle, forces, emitter.size);
  AttachTransform<PtclTr_Kinematic>(particle);
  emitter.AttachBirthFactors(particle, parent);
}

}  // namespace zor
