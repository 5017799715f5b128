#pragma once
// The flight of a swarm particle over an area: it steers toward random
// velocity targets while inside, and back toward the centre once it leaves.
#include "core/groups/scale_groups.h"
#include "geom2d/shapes/shape.h"
#include "particles/tree/transform.h"

namespace zor {

// A random velocity target: 75 to 100 long (the length drawn first), turned
// by a random angle (drawn second).
Vec3 RandomFlyTarget();

class PtclTr_RandomFly final : public ZOR_PtclTransform {
 public:
  // Steers toward a first target (two draws) and times the next (one draw).
  PtclTr_RandomFly(TQ_SafePtr<ZOR_VGeom2D> area, const FourScaleParams& group);
  bool Apply(float dt, PtclSysParticle& particle) override;

  TQ_SafePtr<ZOR_VGeom2D> area;  // may hold none: the particle then counts as inside
  const FourScaleParams* group;  // speed, vertical factor, retarget rate, steering time
  Vec3 flyVelocity;
  Vec3 steering;  // acceleration toward the current target
  float steeringTime = 0;
  float nextTarget = 0;
  bool wasInside = true;

 private:
  // Half to one and a half retarget periods; one draw.
  float RetargetTime() const;
  void SteerTo(const Vec3& target);
};

}  // namespace zor
