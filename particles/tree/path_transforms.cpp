/*
 * Moves particles along curves, either by walking samples until the end or by a repeating follow
 * walk. FollowProgress turns time into a progress from 0 to 1, with pauses, laps and easing; the
 * follow transforms scale that to a distance, and PlaceOnCurve sets position and rotation from it.
 * The particle's life carries the lap count from one step to the next, so it is state as well as
 * output.
 */
#include "particles/tree/path_transforms.h"

#include <cmath>
#include <numbers>

#include "core/math/matrix.h"
#include "core/math/vector.h"
#include "player/render/vector_helpers.h"

namespace zor {
namespace {

float Frac(float x) { return x - std::floor(x); }

// The modes keep 0 at 0 and 1 at 1, so easing never shifts the ends where the pauses hold the
// particle. Halfway, mode 2 gives 0.25 and the others 0.5.
float Ease(int32_t mode, float y) {
  switch (mode) {
    case 1:
      return 1 - (std::cos(y * std::numbers::pi_v<float>) + 1) / 2;
    case 2:
      return y * y;
    case 3:
      return 3 * y * y - 2 * y * y * y;
    case 4:
      return y * y * y * (6 * y * y - 15 * y + 10);
    default:
      return y;
  }
}

float CurveLength(const ZOR_VGeom2D_Curve* curve) { return curve ? curve->GetLength() : 0.0f; }

}  // namespace

// Returning false past the end makes the particle's Step mark it dead. With fewer than two samples
// there is no segment to measure, so the particle is left as it is.
bool PtclTr_PathTracker::Apply(float dt, PtclSysParticle& particle) {
  Vec3 point, tangent;
  const bool inside = walker.Advance(speed.At(r) * dt, point, tangent);
  const CurveSamples& s = *samples;
  if (s.size() < 2) return inside;
  particle.position = point;
  particle.direction = tangent;
  particle.velocity = tangent;
  const float total = TotalLength(s);
  const CurveSample& at = s[size_t(walker.segment)];
  // Cumulative less segment length is the path before this segment: 50 - 20 + 5 walked inside it
  // gives 35, a life of 0.35 on a path of 100.
  const float walked = walker.distanceInSegment + (at.cumulativeLength - at.segmentLength);
  particle.life = total > 0 ? walked / total : 0.0f;
  return inside;
}

float FollowProgress::Advance(float dt, float length, PtclSysParticle& particle) {
  // Written as a negation so that a NaN length is caught too; the division below needs a positive
  // one.
  if (!(length > 0)) {
    particle.life = 0;
    return 0;
  }
  float left = dt;  // the time of this step still to use
  for (;;) {
    while (state == kAtStart || state == kAtEnd) {
      timer -= left;
      left = 0;
      if (timer >= 0) {
        const bool hide = (state == kAtStart ? pauses->hideDuringStartPause : pauses->hideDuringEndPause).value;
        if (hide) particle.alpha = 0;
        // The state's number is the progress itself: 0 at the start, 1 at the end.
        return float(state);
      }
      // What the pause did not use goes into travelling: 0.2 left on the timer and a step of 0.5
      // leave 0.3.
      left = -timer;
      if (track->pingPong.value != 0 || state == kAtStart) {
        state = kTravelling;
      } else {
        // Back to the start, whose wait has already run by the overshoot.
        state = kAtStart;
        timer = pauses->startPause.result - left;
        left = 0;
      }
    }
    distance += track->speed.result * left;
    left = 0;
    const float x = distance / length;
    // life still holds the last step's x, so 0.95 followed by 1.05 marks a lap. Storing x before
    // the loop repeats keeps the same lap from being counted again after the wait. With no time
    // left, even a pause of 0 shows the end for this step.
    if (std::floor(x) != std::floor(particle.life)) {  // a lap ended: wait at the end it reached
      state = backwards ? kAtStart : kAtEnd;
      timer = (backwards ? pauses->startPause : pauses->endPause).result;
      particle.life = x;
      continue;
    }
    particle.life = x;
    float y;
    if (track->pingPong.value != 0) {
      // Two laps make one round trip: x = 1.3 gives q = 0.65, so it runs backwards at y = 0.7.
      const float q = Frac(x / 2);
      backwards = q >= 0.5f;
      y = 1 - 2 * std::fabs(q - 0.5f);
    } else {
      y = Frac(x);
    }
    return Ease(track->easing.value, y);
  }
}

void PlaceOnCurve(const ZOR_VGeom2D_Curve& curve, float distance, int32_t mode, bool backwards,
                  PtclSysParticle& particle) {
  Vec3 tangent;
  curve.PointAtDistance(distance, 0, particle.position, &tangent);
  const Vec3 heading = backwards ? -tangent : tangent;
  Matrix turn;
  switch (mode) {
    case 1:
      // Uses the tangent, not the heading: on the way back the picture is mirrored, where a half
      // turn would put it upside down.
      turn = RotationBetweenVectors(Vec3Normalize(tangent), {1, 0, 0});
      if (backwards) turn = MatrixScaling(-1, 1, 1) * turn;
      break;
    case 2:
      if (heading.x < 0) turn = MatrixScaling(-1, 1, 1);
      break;
    case 3:
      if (heading.y > 0) turn = MatrixScaling(1, -1, 1);
      break;
    default:
      return;
  }
  particle.rotation = particle.rotation * turn;
}

// The progress keeps pointers to both parameter groups, so they must outlive the transform. The
// timer starts with the start pause, as the walk begins waiting.
PtclTr_FollowCurve::PtclTr_FollowCurve(TQ_SafePtr<ZOR_VGeom2D_Curve> path, const TrackParams& track,
                                       const TrackPauseParams& pauses)
    : curve(std::move(path)), progress{&track, &pauses, FollowProgress::kAtStart, pauses.startPause.result} {}

bool PtclTr_FollowCurve::Apply(float dt, PtclSysParticle& particle) {
  const float length = CurveLength(curve.Get());
  const float y = progress.Advance(dt, length, particle);
  if (curve)
    PlaceOnCurve(*curve, y * length, progress.track->orientationMode.value, progress.backwards, particle);
  return true;
}

PtclTr_PerspectivePath::PtclTr_PerspectivePath(TQ_SafePtr<ZOR_VGeom2D_Curve> path,
                                               TQ_SafePtr<ZOR_VGeom2D_Curve> own, const TrackParams& track,
                                               const TrackPauseParams& pauses)
    : curve(std::move(path)),
      ownPath(std::move(own)),
      progress{&track, &pauses, FollowProgress::kAtStart, pauses.startPause.result} {}

bool PtclTr_PerspectivePath::Apply(float dt, PtclSysParticle& particle) {
  const TrackParams& track = *progress.track;
  // A fixed position skips Advance, so neither life nor the pauses move.
  float h = track.fixedPositionFlag.value != 0 ? track.fixedPosition.result
                                               : progress.Advance(dt, CurveLength(ownPath.Get()), particle);
  const bool reversed = track.reverse.value != 0;
  if (reversed) h = 1 - h;
  const float e = track.perspectiveDepth.result;
  particle.scale = 1 / (1 + e * h);
  const float length = CurveLength(curve.Get());
  // With e = 1 and h = 0.5 the scale and the share of the curve are both 0.667; h = 0 and h = 1
  // still meet the curve's ends. Reversing h and the distance together swaps the near and far ends
  // but keeps the direction of travel.
  float distance = length * h * (1 + e) / (1 + e * h);
  if (reversed) distance = length - distance;
  if (curve) PlaceOnCurve(*curve, distance, track.orientationMode.value, progress.backwards, particle);
  return true;
}

}  // namespace zor
