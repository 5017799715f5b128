/*
 * These routines pass a drop between its states through its flags: the fall clears kRainFalling,
 * PRA_RainMerge sets kRainMerging, and a finished merge sets kRainSliding on the target. An Apply
 * that returns false ends its drop. Falling and merging drops are left out of running and of new
 * merges.
 */
#include "particles/presets/kinds/rain_routines.h"

#include <algorithm>
#include <cmath>

#include "core/math/vector.h"
#include "core/random.h"

namespace zor {
namespace {

bool Busy(const CtrlParticle& drop) { return (drop.stateFlags & (kRainMerging | kRainFalling)) != 0; }

}  // namespace

bool IPR_RainFall::Apply(float dt, CtrlParticle& drop) {
  float& opacity = drop.params[CtrlParticle::kRandomB];
  if (dt >= timeLeft) {
    timeLeft = 0;
    drop.stateFlags &= ~kRainFalling;
    // This branch runs at each step after landing too; without the test it would undo the fading
    // of a merge.
    if (!(drop.stateFlags & kRainMerging)) opacity = 1;
    return true;
  }
  // The share of the way still left. With 0.15 left and steps of 0.03 it is 0.8, then 0.75, so 0.6
  // of the whole remains: an even approach.
  const float f = 1 - dt / timeLeft;
  timeLeft -= dt;
  drop.position = target - (target - drop.position) * f;
  opacity = 1 - (1 - opacity) * f;
  return true;
}

bool IPR_RainDynamic::Apply(float dt, CtrlParticle& drop) {
  // Resting drops carry this routine as well, so they start to run as soon as a merge sets
  // kRainSliding.
  if (Busy(drop) || !(drop.stateFlags & kRainSliding)) return true;
  float& size = drop.params[CtrlParticle::kRandomA];
  const float a = size;
  if (a > 1) {
    drop.constantAcceleration = slide;
  } else if (Vec3Dot(slide, drop.velocity) >= 0) {
    // The speed settles near slide * size cubed / friction: for a slide of 100 and a friction of
    // 10, 10 at size 1 but 5.12 at size 0.8.
    drop.constantAcceleration = slide - drop.velocity * (friction / (a * a * a));
  } else {
    drop.constantAcceleration = {};
    drop.velocity = {};
  }
  // The loss follows the distance run: 100 pixels cost 0.1 of size.
  if (a > 0.7f) size = a - Vec3Length(drop.velocity) * dt * 0.001f;
  if (timer > interval) {
    friction = RandUniform(1, 20);
    interval = RandUniform(0.1f, 1.0f);
    timer = 0;
  } else {
    timer += dt;
  }
  return true;
}

bool IPR_RainMerge::Apply(float dt, CtrlParticle& drop) {
  CtrlParticle& into = *target;
  // At the end exactly: a time left of 0 would divide 0 by 0 at the next step.
  if (dt >= timeLeft) {
    const float a = into.params[CtrlParticle::kRandomA], b = drop.params[CtrlParticle::kRandomA];
    // Volumes add, not sizes: 0.8 and 0.6 give about 0.9, while 1.2 and 1.0 would give about 1.4
    // and are held at 1.3.
    into.params[CtrlParticle::kRandomA] = std::min(kRainMaxSize, std::cbrt(a * a * a + b * b * b));
    if (!(into.stateFlags & kRainSliding)) {
      into.stateFlags |= kRainSliding;
      into.atlas = {0.5f, 0.5f, 0, 0};
      into.matrix = Matrix{};
    }
    return false;
  }
  const float f = 1 - dt / timeLeft;
  timeLeft -= dt;
  drop.params[CtrlParticle::kRandomB] *= f;
  // Measured from the target's present position, so the drop follows a target that is itself
  // running.
  drop.position = into.position - (into.position - drop.position) * f;
  return true;
}

// A busy upper drop ends its search, a busy lower one lets it go on to the next partner, and a
// started merge ends it, so a drop flows into one target only.
bool PRA_RainMerge::Act(CtrlParticle& upper, TQ_SafePtr<CtrlParticle>& lower) {
  if (Busy(upper)) return false;
  if (Busy(*lower)) return true;
  upper.AddRoutine(TQ_SafePtr<InnerParticleRoutine>::Make<IPR_RainMerge>(lower), false);
  upper.stateFlags |= kRainMerging;
  // Movement of its own would add to the pull of the merge; IPR_RainDynamic skips merging drops
  // and so leaves both at zero.
  upper.velocity = {};
  upper.constantAcceleration = {};
  return false;
}

const TQ_SafePtr<RoutineAction>& PRA_RainMerge::Shared() {
  static const TQ_SafePtr<RoutineAction> shared(new PRA_RainMerge);
  return shared;
}

bool IPR_RainInteractionRoutine::Apply(float dt, CtrlParticle& drop) {
  // A falling drop starts away from its landing point, possibly beyond the pane, where the test
  // would end it before it lands.
  if (drop.stateFlags & kRainFalling) return true;
  return IPR_InteractionRoutine::Apply(dt, drop);
}

}  // namespace zor
