/*
 * Ages particles by distance and places them on sampled paths. The distance routines add speed
 * times dt to the age and test it against a limit; the path routines take position and velocity
 * from a walker or a stored sample, with LateralOffset shifting the particle sideways.
 */
#include "particles/presets/engine/life_routines.h"

#include <algorithm>

namespace zor {
namespace {

float Speed(const UINTSclaleTo<float>* speed) { return speed ? speed->result : 0.0f; }

}  // namespace

bool IPR_ConstDistance::Apply(float dt, CtrlParticle& p) {
  p.params[CtrlParticle::kAge] += Speed(speed) * dt;
  // GetLimit is virtual, so IPR_ConstPath reuses this test with its path's length; an age equal to
  // the limit still lives.
  return GetLimit() >= p.params[CtrlParticle::kAge];
}

IPR_ConstPath::IPR_ConstPath(const TQ_SafePtr<PathCursor>& path, const UINTSclaleTo<float>* speed)
    : IPR_ConstDistance(0.0f, speed), path(path) {}

float IPR_ConstPath::GetLimit() const { return path ? TotalLength(path->samples) : 0.0f; }

float LateralOffset(const CtrlParticle& p, const MediaParamT<uint32_t>* offset) {
  const float o = offset ? float(offset->value) : 0.0f;
  return p.factors[CtrlParticle::kLateralFactor] * p.params[CtrlParticle::kLateral] * o;
}

IPR_PathTracker::IPR_PathTracker(const TQ_SafePtr<PathCursor>& path, const MediaParamT<uint32_t>* lateral,
                                 const UINTSclaleTo<float>* speed, float speedFactor)
    : IPR_ConstantAge(0.0f), path(path), lateral(lateral), speed(speed), speedFactor(speedFactor) {}

bool IPR_PathTracker::Apply(float dt, CtrlParticle& p) {
  if (!path) return false;
  const float d = speedFactor * dt * Speed(speed);
  p.params[CtrlParticle::kAge] += d;
  // The walker itself moves on by d, so particles sharing one cursor would push each other along.
  // The age only records the distance here; the walker's answer decides the end.
  return path->walker.AdvanceOffset(d, LateralOffset(p, lateral), p.position, &p.velocity);
}

float IPR_PathTracker::GetLimit() const { return path ? TotalLength(path->samples) : 0.0f; }

bool IPR_PathPoint::Apply(float, CtrlParticle& p) {
  if (!path) return false;
  const bool inside = path->walker.Seek(p.Age(), LateralOffset(p, lateral), p.position, &p.velocity);
  p.pathIndex = path->walker.segment;
  return inside;
}

bool IPR_IndexedPathPoint::Apply(float, CtrlParticle& p) {
  if (!path || path->samples.size() < 2) return false;
  const CurveSamples& s = path->samples;
  const CurveSample& at = s[size_t(std::clamp<int32_t>(p.pathIndex, 0, int32_t(s.size()) - 1))];
  const float o = LateralOffset(p, lateral);
  // The offset runs across the tangent: with tangent (1, 0) and o = 5 the particle sits at y - 5,
  // x unchanged.
  p.position = {at.position.x + at.tangent.y * o, at.position.y - at.tangent.x * o, 0.0f};
  p.velocity = at.tangent;
  return true;
}

}  // namespace zor
