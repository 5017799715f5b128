/*
 * Flies a particle by a velocity of its own: SteerTo sets the constant acceleration that would
 * reach a target velocity in the steering time, and Apply integrates it and drops it when that
 * time is up.
 */
#include "particles/tree/swarm_transform.h"

#include <cmath>
#include <numbers>

#include "core/math/vector.h"
#include "core/random.h"

namespace zor {

Vec3 RandomFlyTarget() {
  const float length = 75 + 25 * RandUnit();
  const float turn = -(RandUnit() * 360) * std::numbers::pi_v<float> / 180;
  return {length * std::cos(turn), length * std::sin(turn), 0};
}

PtclTr_RandomFly::PtclTr_RandomFly(TQ_SafePtr<ZOR_VGeom2D> shape, const FourScaleParams& params)
    : area(std::move(shape)), group(&params) {
  SteerTo(RandomFlyTarget());
  nextTarget = RetargetTime();
}

float PtclTr_RandomFly::RetargetTime() const {
  // A rate of 2 gives a period of 0.5 and so waits of 0.25 to 0.75.
  const float period = 1 / group->p3.result;
  return period / 2 + RandUnit() * period;
}

void PtclTr_RandomFly::SteerTo(const Vec3& target) {
  steeringTime = group->p4.result;
  steering = (target - flyVelocity) / steeringTime;
}

bool PtclTr_RandomFly::Apply(float dt, PtclSysParticle& particle) {
  Vec3& p = particle.position;
  const bool inside = !area || area->Contains(p);
  // Turns back on the step that leaves the area, then again only if that steering has run out with
  // the particle still outside.
  if (!inside && (wasInside || steering == Vec3{})) {
    Vec3 centre;
    area->GetCentre(centre);
    SteerTo(Vec3Normalize(centre - p) * 100);
  }
  wasInside = inside;
  nextTarget -= dt;
  if (nextTarget < 0) {
    nextTarget = RetargetTime();
    // Outside, the timer is drawn anew but no random target may replace the way back.
    if (inside) SteerTo(RandomFlyTarget());
  }
  steeringTime -= dt;
  if (steeringTime < 0) steering = Vec3{};
  const float speed = group->p1.result;
  // Uses the velocity from before this step, so flyVelocity must be advanced after it. The speed
  // and vertical factors change the path, not the stored velocity.
  Vec3 move = (steering * (dt * dt / 2) + flyVelocity * dt) * speed;
  move.y *= group->p2.result;
  p += move;
  particle.velocity = flyVelocity;
  flyVelocity += steering * dt;
  return true;
}

}  // namespace zor
