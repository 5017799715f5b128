#pragma once
// Cursors over curves: CurveWalker walks a sample list by distance (with an
// optional sideways offset); PathWalker walks a control polyline back and
// forth.
#include <cstdint>
#include <vector>

#include "geom2d/curve_sample.h"

namespace zor {

class CurveWalker {
 public:
  // The walker refers to the array, not to its storage: it stays usable
  // across reallocation but sees a Rebuild's new samples at its old segment.
  explicit CurveWalker(const CurveSamples& samples) : samples_(&samples) {}

  // Walks `step` further; inside a segment the point and the tangent are
  // interpolated (the tangent is not renormalised). Past the end: the end of
  // the last segment and false.
  bool Advance(float step, Vec3& outPoint, Vec3& outTangent);
  // The same walk with each sample displaced by `offset` along (ty, -tx);
  // the direction is the displaced chord, not normalised.
  bool AdvanceOffset(float step, float offset, Vec3& outPoint, Vec3* outDirection);
  // Jumps to `distance` from the start and evaluates there.
  bool Seek(float distance, float offset, Vec3& outPoint, Vec3* outDirection);

  int32_t segment = 0;
  float distanceInSegment = 0;

 private:
  const CurveSamples* samples_;
};

// The walk state a path keeps between frames.
struct PathWalkState {
  float walkDistance = 0;  // past the current point, in the current direction
  int32_t walkIndex = 0;
  bool walkForward = true;
  Vec3 walkDirection;  // unit direction of the current segment
};

struct PathWalker {
  // The owner first adds the distance to travel to state.walkDistance.
  // With fewer than two points the single point (if any) is written and the
  // state is left alone; zero-length segments are passed over.
  static void Advance(PathWalkState& state, const std::vector<Vec3>& polyline, Vec3& outPoint);
};

}  // namespace zor
