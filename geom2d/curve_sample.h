#pragma once
// The sample record of every curve and the rules that turn nodes into
// samples: polyline, cubic spline and chain of Bezier segments.
#include <vector>

#include "core/math/types.h"

namespace zor {

struct CurveSample {
  Vec3 position;
  Vec3 tangent;
  float segmentLength = 0;     // to the next sample
  float cumulativeLength = 0;  // from the first sample to the end of this segment
};
using CurveSamples = std::vector<CurveSample>;

// A node with handles, both offsets from its position.
struct BezierNode {
  Vec3 position;
  Vec3 forwardHandle;
  Vec3 backwardHandle;
};

// Fills segmentLength and cumulativeLength of every sample from the positions.
void ComputeSampleLengths(CurveSamples& samples);

// The length of the whole sample list; 0 with fewer than two samples.
inline float TotalLength(const CurveSamples& samples) {
  return samples.size() >= 2 ? samples[samples.size() - 2].cumulativeLength : 0.0f;
}

// One sample per point; tangents are unit chords, bisected at inner points.
CurveSamples PolylineSamples(const std::vector<Vec3>& points);

// More than two points: node count * density + 1 samples at equal steps of
// the spline parameter, with zero tangents. Two or fewer: the polyline rule.
// A density below 1 is taken as 1.
CurveSamples CubicSplineSamples(const std::vector<Vec3>& points, int density);

// The Bezier segments between consecutive nodes, `steps` per segment,
// walked backwards when `reverse` is set; tangents are unit derivatives.
CurveSamples BezierChainSamples(const std::vector<BezierNode>& nodes, int steps, bool reverse);

}  // namespace zor
