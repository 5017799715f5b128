#pragma once
// Transforms that run a particle along a path: a walker over a curve's
// samples, and the track's follow walk with its pauses, ping-pong, easing and
// turns, flat or with perspective.
#include <cstdint>

#include "core/groups/scale_groups.h"
#include "geom2d/curve_walker.h"
#include "geom2d/shapes/curve_shapes.h"
#include "particles/tree/transform.h"

namespace zor {

// Walks the samples at the jittered speed, writing position, direction,
// velocity (the direction) and life (the walked share of the path); the
// particle dies past the end. A path of no length leaves life at 0.
class PtclTr_PathTracker final : public ZOR_PtclTransform {
 public:
  PtclTr_PathTracker(const CurveSamples& samples, JitterRef speed, float r)
      : walker(samples), samples(&samples), speed(speed), r(r) {}
  bool Apply(float dt, PtclSysParticle& particle) override;

  CurveWalker walker;
  const CurveSamples* samples;
  JitterRef speed;
  float r;
};

// The progress of a follow walk along a path of some length: waiting at the
// start or the end for the pause group's times, or travelling at the track's
// speed, then mapped by wrap or ping-pong and the easing.
struct FollowProgress {
  enum State : int32_t { kAtStart = 0, kAtEnd = 1, kTravelling = 2 };

  // The progress 0..1 after dt; writes the particle's life (the laps run so
  // far) and hides it during a pause whose hide flag is set.
  float Advance(float dt, float length, PtclSysParticle& particle);

  const TrackParams* track;
  const TrackPauseParams* pauses;
  int32_t state = kAtStart;
  float timer = 0;
  float distance = 0;
  bool backwards = false;
};

// The progress y of the follow walk places the particle at y x the curve's
// length and turns it by the track's orientation mode.
class PtclTr_FollowCurve final : public ZOR_PtclTransform {
 public:
  PtclTr_FollowCurve(TQ_SafePtr<ZOR_VGeom2D_Curve> curve, const TrackParams& track, const TrackPauseParams& pauses);
  bool Apply(float dt, PtclSysParticle& particle) override;

  TQ_SafePtr<ZOR_VGeom2D_Curve> curve;  // may hold none: the particle stays, life 0
  FollowProgress progress;
};

// The follow walk over a straight path of its own, seen in perspective on the
// track curve: far points come closer together and smaller.
class PtclTr_PerspectivePath final : public ZOR_PtclTransform {
 public:
  PtclTr_PerspectivePath(TQ_SafePtr<ZOR_VGeom2D_Curve> curve, TQ_SafePtr<ZOR_VGeom2D_Curve> ownPath,
                         const TrackParams& track, const TrackPauseParams& pauses);
  bool Apply(float dt, PtclSysParticle& particle) override;

  TQ_SafePtr<ZOR_VGeom2D_Curve> curve;
  TQ_SafePtr<ZOR_VGeom2D_Curve> ownPath;
  FollowProgress progress;
};

// Puts the particle at `distance` along the curve and turns it to the curve
// as the orientation mode says.
void PlaceOnCurve(const ZOR_VGeom2D_Curve& curve, float distance, int32_t orientationMode, bool backwards,
                  PtclSysParticle& particle);

}  // namespace zor
