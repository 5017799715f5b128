/*
 * Both transforms rebuild the rotation on every Apply and carry only the spun angle between steps.
 * They read their settings through pointers, so changes show at the next step and the settings
 * must outlive them.
 */
#include "particles/tree/spin_transforms.h"

#include "core/math/matrix.h"
#include "player/render/vector_helpers.h"

namespace zor {
namespace {
constexpr float kSpinRadians = 0.017453292f;
}

bool PtclTr_StandardSpin::Apply(float dt, PtclSysParticle& particle) {
  const JitterValue& start = group->secondJitter;
  // Base 90, spread 10 and seed 0.5 give -95 degrees, about -1.658 radians.
  float a = -(start.base.result + angleSeed * start.spread.result) * kSpinRadians;
  const int32_t mode = group->secondInt.value;
  if (mode == 2) {
    angle += JitterRef(group->firstJitter).At(speedSeed) * DirectionSign(group->firstInt.value, way) * dt;
    a += angle;
  }
  Matrix m = MatrixRotationZ(a);
  // Aligned: the sprite's x axis along the direction of motion.
  if (mode == 1) m = m * RotationBetweenVectors(particle.direction, {1, 0, 0});
  // The parent's rotation comes last, turning the already spun or aligned sprite with it.
  if (const PtclSysParticle* parent = particle.Parent()) m = m * parent->rotation;
  particle.rotation = m;
  return true;
}

bool PtclTr_Orientation::Apply(float dt, PtclSysParticle& particle) {
  const float rate = speed->result;
  angle = rate != 0 ? angle + ReversedBy(direction->value) * dt * rate : 0.0f;
  particle.rotation = MatrixRotationZ(angle - base->radians);
  return true;
}

}  // namespace zor
