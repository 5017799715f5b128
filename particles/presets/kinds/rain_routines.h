#pragma once
// The life of a rain drop on glass: falling onto the pane, running down it in
// jerks, flowing into a drop it touches, and leaving with the pane. A drop's
// state lives in its particle's state flags; random factor A is its size,
// B its opacity.
#include <cstdint>

#include "core/math/types.h"
#include "core/safe_ptr.h"
#include "particles/presets/engine/ctrl_particle.h"
#include "particles/presets/engine/interaction.h"

namespace zor {

enum RainFlags : int32_t {
  kRainMerging = 1,  // flowing into another drop
  kRainFalling = 2,  // not landed yet
  kRainSliding = 4,  // running down the glass
};

// Seconds a drop takes to land, and to flow into another.
inline constexpr float kRainFallTime = 0.15f;
inline constexpr float kRainMergeTime = 0.1f;
// The largest size drops flowing together reach.
inline constexpr float kRainMaxSize = 1.3f;

// Moves the drop onto its landing point over the fall time, fading it in;
// once landed it keeps it opaque (unless it is merging).
class IPR_RainFall final : public InnerParticleRoutine {
 public:
  explicit IPR_RainFall(const Vec3& target) : target(target) {}
  bool Apply(float dt, CtrlParticle& drop) override;

  Vec3 target;
  float timeLeft = kRainFallTime;
};

// A running drop: drops above size 1 run freely down the slide force; smaller
// ones are held back by a friction over the cube of their size that changes
// at random intervals, so they run in jerks; a drop moving against the force
// stops dead. Running drops above 0.7 lose water as they go.
class IPR_RainDynamic final : public InnerParticleRoutine {
 public:
  IPR_RainDynamic(const Vec3& slide, float friction, float interval)
      : slide(slide), friction(friction), interval(interval) {}
  bool Apply(float dt, CtrlParticle& drop) override;

  Vec3 slide;
  float friction;
  float interval;
  float timer = 0.0f;
};

// Flows the drop into its target over the merge time, fading it; then the
// target grows by the drop's volume (at most to the largest size), starts
// to run, and the drop ends.
class IPR_RainMerge final : public InnerParticleRoutine {
 public:
  explicit IPR_RainMerge(const TQ_SafePtr<CtrlParticle>& target) : target(target) {}
  bool Apply(float dt, CtrlParticle& drop) override;

  TQ_SafePtr<CtrlParticle> target;
  float timeLeft = kRainMergeTime;
};

// Two touching drops: the particle (the upper one) starts flowing into
// `other` unless either is busy falling or merging. The answer says
// whether the pass should go on looking for partners of the particle.
class PRA_RainMerge final : public RoutineAction {
 public:
  bool Act(CtrlParticle& particle, TQ_SafePtr<CtrlParticle>& other) override;
  // One instance serves every rain system: it holds nothing.
  static const TQ_SafePtr<RoutineAction>& Shared();
};

// Ends drops that leave the pane; a falling drop is never tested.
class IPR_RainInteractionRoutine final : public IPR_InteractionRoutine {
 public:
  IPR_RainInteractionRoutine() : IPR_InteractionRoutine(TQ_SafePtr<RoutineCondition>::Null(), TQ_SafePtr<RoutineAction>::Null()) {}
  bool Apply(float dt, CtrlParticle& drop) override;
  // The condition held from now on (the previous one is released).
  void SetArea(const TQ_SafePtr<RoutineCondition>& area) { condition = area; }
};

}  // namespace zor
