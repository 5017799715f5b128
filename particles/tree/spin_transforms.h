#pragma once
// Transforms that set a particle's rotation: a start angle with an optional
// spin or alignment, and the root particle's fixed angle with its spin.
#include <cstdint>

#include "core/groups/jitter_groups.h"
#include "core/params/scaled_number.h"
#include "particles/tree/transform.h"

namespace zor {

// From the creator's spin group (first int: spin direction; first jitter:
// spin speed; second int: mode 0 fixed, 1 aligned with the motion, 2
// spinning; second jitter: start angle and its spread, in degrees).
class PtclTr_StandardSpin final : public ZOR_PtclTransform {
 public:
  PtclTr_StandardSpin(const PairedJitterParams& group, float angleSeed, float speedSeed, float way)
      : group(&group), angleSeed(angleSeed), speedSeed(speedSeed), way(way) {}
  bool Apply(float dt, PtclSysParticle& particle) override;

  const PairedJitterParams* group;
  float angleSeed;  // -1..1 across the start angle's spread
  float speedSeed;
  float way;
  float angle = 0;  // radians spun so far
};

// The rotation about Z by the spun angle minus the base angle; the spin runs
// at `speed` radians per second (reversed by direction 1) and restarts from 0
// while the speed is 0.
class PtclTr_Orientation final : public ZOR_PtclTransform {
 public:
  PtclTr_Orientation(const ZOR_SmartAngle& base, const MediaParamTB<int32_t>& direction,
                     const UINTSclaleTo<float>& speed)
      : base(&base), direction(&direction), speed(&speed) {}
  bool Apply(float dt, PtclSysParticle& particle) override;

  const ZOR_SmartAngle* base;
  const MediaParamTB<int32_t>* direction;
  const UINTSclaleTo<float>* speed;
  float angle = 0;
};

}  // namespace zor
