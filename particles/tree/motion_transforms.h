#pragma once
// Transforms that move a particle: by its own velocity, around or away from
// a centre, in a spiral, around a shape, through a noise field or with a flow.
#include <cstdint>

#include "core/groups/jitter_groups.h"
#include "core/params/media_param.h"
#include "geom2d/shapes/shape.h"
#include "particles/tree/transform.h"

namespace zor {

// p += v dt + a dt^2 / 2, then v += a dt.
class PtclTr_Kinematic final : public ZOR_PtclTransform {
 public:
  bool Apply(float dt, PtclSysParticle& particle) override;
};

// Turns the position about the Z axis through a centre at the jittered speed
// (degrees per second) and sets the velocity along the circle.
class PtclTr_Circular final : public ZOR_PtclTransform {
 public:
  PtclTr_Circular(const Vec3& centre, JitterRef speed, const MediaParamTB<int32_t>& mode, float r, float sign)
      : centre(centre), speed(speed), mode(&mode), r(r), sign(sign) {}
  bool Apply(float dt, PtclSysParticle& particle) override;

  Vec3 centre;
  JitterRef speed;
  const MediaParamTB<int32_t>* mode;  // direction mode
  float r;
  float sign;
};

// Moves the position away from a centre (inward when the direction is 1) at
// the jittered speed; a particle on the centre stays there.
class PtclTr_Radial final : public ZOR_PtclTransform {
 public:
  PtclTr_Radial(const Vec3& centre, JitterRef speed, const MediaParamTB<int32_t>& inward, float r)
      : centre(centre), speed(speed), inward(&inward), r(r) {}
  bool Apply(float dt, PtclSysParticle& particle) override;

  Vec3 centre;
  JitterRef speed;
  const MediaParamTB<int32_t>* inward;
  float r;
};

// A spiral about the centre of a shape (plus two offsets): the velocity is a
// tangential speed from the angular group and a radial one from the radial
// group; the kinematics then move the particle.
class PtclTr_Spiral final : public ZOR_PtclTransform {
 public:
  PtclTr_Spiral(const SpiralLawParams& group, TQ_SafePtr<ZOR_VGeom2D> shape, const MediaParamTB<Vec3>& centreOffset,
                float r, float sign)
      : group(&group), shape(std::move(shape)), centreOffset(&centreOffset), r(r), sign(sign) {}
  bool Apply(float dt, PtclSysParticle& particle) override;

  const SpiralLawParams* group;
  TQ_SafePtr<ZOR_VGeom2D> shape;  // may hold none: the centre is then the offsets alone
  const MediaParamTB<Vec3>* centreOffset;
  float r;
  float sign;
};

// Walks (u, v) over a shape by a fixed amount per step (not per second) and
// puts the particle there.
class PtclTr_Loop final : public ZOR_PtclTransform {
 public:
  PtclTr_Loop(TQ_SafePtr<ZOR_VGeom2D> shape, float u, float v, const LoopParams& group, float r)
      : shape(std::move(shape)), u(u), v(v), group(&group), r(r) {}
  bool Apply(float dt, PtclSysParticle& particle) override;

  TQ_SafePtr<ZOR_VGeom2D> shape;
  float u, v;
  const LoopParams* group;
  float r;
};

// Milliseconds of a clock that runs while the program runs.
using ProcessClock = double (*)();
double ProcessMilliseconds();

// The velocity from two noise channels at the position and the clock's time,
// plus a drift.
class PtclTr_VelocityField final : public ZOR_PtclTransform {
 public:
  PtclTr_VelocityField(const VelocityFieldParams& group, float r, ProcessClock clock = &ProcessMilliseconds)
      : group(&group), r(r), clock(clock) {}
  bool Apply(float dt, PtclSysParticle& particle) override;

  const VelocityFieldParams* group;
  float r;
  ProcessClock clock;
};

// What the flow particles born on one shape share: the shape, the settings
// and the settings' values the particles' directions were last made from.
// Kept once, not in each particle, so a particle's flow fits one cache line.
struct FlowCourse {
  FlowCourse(TQ_SafePtr<ZOR_VGeom2D> shape, const FlowParams& group) : shape(std::move(shape)), group(&group) {}

  // Counts the changes of the group's direction and spread seen by any of the
  // particles, so each remakes its direction once per change.
  uint32_t Generation() {
    if (group->last.result != spread || group->angle.value != angle) {
      spread = group->last.result;
      angle = group->angle.value;
      ++generation;
    }
    return generation;
  }

  TQ_SafePtr<ZOR_VGeom2D> shape;
  const FlowParams* group;
  float spread = -1;
  uint32_t angle = 0;
  uint32_t generation = 0;
};

// Flows the particle in the group's direction, spread by its angle phase;
// one that leaves the shape comes back in from its upstream border.
class PtclTr_Flow final : public ZOR_PtclTransform {
 public:
  PtclTr_Flow(TQ_SafePtr<FlowCourse> course, float r, float phase) : course(std::move(course)), r(r), phase(phase) {}
  PtclTr_Flow(TQ_SafePtr<ZOR_VGeom2D> shape, const FlowParams& group, float r, float phase)
      : PtclTr_Flow(TQ_SafePtr<FlowCourse>::Make(std::move(shape), group), r, phase) {}
  bool Apply(float dt, PtclSysParticle& particle) override;

  TQ_SafePtr<FlowCourse> course;
  float r;      // speed blend
  float phase;  // angle phase

 private:
  // The particle's direction, made at the course's generation `made_`.
  uint32_t made_ = 0;
  Vec3 direction_;
};

}  // namespace zor
