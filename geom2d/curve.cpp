/*
 * Answers position, direction and length queries from the sample list alone, so results follow the
 * last Rebuild, not later node edits. Sample i stores its segment's length and the distance at
 * that segment's end, so segment i spans cumulativeLength - segmentLength to cumulativeLength. The
 * searches by distance rely on these spans being contiguous and ascending.
 */
#include "geom2d/curve.h"

#include "geom2d/curve_walker.h"
#include "geom2d/vec_ops.h"

namespace zor {

bool ZOR_Curve::NearestPoint(Vec3 position, Vec3* outPoint, Vec3* outDirection) const {
  const size_t n = samples.size();
  if (n < 2) return false;
  float best = 0;
  size_t bestSegment = 0;
  Vec3 bestPoint;
  for (size_t i = 0; i + 1 < n; ++i) {
    const Vec3 a = samples[i].position, b = samples[i + 1].position;
    const float length = samples[i].segmentLength;
    Vec3 candidate = a;
    if (length != 0) {
      // Dividing by the squared length makes u a fraction of the chord: from (0,0) to (10,0),
      // position (3,4) gives 30/100 = 0.3, hence (3,0).
      const float u = Dot(position - a, b - a) / (length * length);
      candidate = u < 0 ? a : u > 1 ? b : a + (b - a) * u;
    }
    const Vec3 d = position - candidate;
    const float distance2 = Dot(d, d);
    // The first segment must seed best, since no squared distance is below its initial 0.
    if (i == 0 || distance2 < best) {
      best = distance2;
      bestSegment = i;
      bestPoint = candidate;
    }
  }
  if (outPoint) *outPoint = bestPoint;
  if (outDirection) {
    const float length = samples[bestSegment].segmentLength;
    const Vec3 chord = samples[bestSegment + 1].position - samples[bestSegment].position;
    *outDirection = length != 0 ? chord * (1.0f / length) : Vec3{};
  }
  return true;
}

float ZOR_Curve::GetLength() const { return TotalLength(samples); }

bool ZOR_Curve::TracePoint(float distance, float offset, Vec3& outPoint, Vec3* outDirection, bool& written) const {
  written = true;  // the walk writes a point, the origin where none lies
  CurveWalker walker(samples);
  return walker.Seek(distance, offset, outPoint, outDirection);
}

bool ZOR_Curve::TangentAt(float distance, Vec3& outDirection) const {
  const int32_t n = static_cast<int32_t>(samples.size());
  if (distance < 0 || n < 2) return false;
  // Bisects on segment spans. With lengths 10, 5, 5, distance 12 tests mid 1 (10 to 15) and stops
  // there. mid stays below n - 1, so the last sample's zero lengths are not consulted; a distance
  // past the end settles on the last segment.
  int32_t lower = 0, upper = n - 1;
  while (upper - lower > 1) {
    const int32_t mid = lower + (upper - lower) / 2;
    if (distance > samples[mid].cumulativeLength) {
      lower = mid;
    } else if (distance < samples[mid].cumulativeLength - samples[mid].segmentLength) {
      upper = mid;
    } else {
      lower = mid;
      upper = mid + 1;
      break;
    }
  }
  outDirection = Normalized(samples[upper].position - samples[lower].position);
  return true;
}

void ZOR_Curve::ForEachSegment(const std::function<void(const Vec3&, const Vec3&)>& fn) const {
  for (size_t i = 1; i < samples.size(); ++i) fn(samples[i - 1].position, samples[i].position);
}

void ZOR_Curve::ForEachSegmentRange(const std::function<void(float, float)>& fn) const {
  float start = 0;
  for (size_t i = 0; i + 1 < samples.size(); ++i) {
    fn(start, samples[i].cumulativeLength);
    start = samples[i].cumulativeLength;
  }
}

}  // namespace zor
