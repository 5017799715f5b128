#include "geom2d/curve_walker.h"

#include <cmath>

#include "geom2d/vec_ops.h"

namespace zor {
namespace {

// r of a distance inside a segment; a zero-length segment gives its start.
float SegmentRatio(float distance, float length) { return length > 0 ? distance / length : 0.0f; }

// The walk shared by Advance and AdvanceOffset: moves the cursor by `step`
// and calls evaluate(segment, r) inside the segment that holds it; past the
// end it clamps to the end of the last segment and reports false.
template <class Evaluate>
bool WalkSegments(const CurveSamples& s, int32_t& segment, float& distanceInSegment, float step,
                  Evaluate evaluate) {
  const int32_t n = static_cast<int32_t>(s.size());
  if (n < 2) return false;
  if (segment < 0) segment = 0;
  while (segment < n - 1) {
    distanceInSegment += step;
    const float length = s[segment].segmentLength;
    if (distanceInSegment <= length) {
      evaluate(segment, SegmentRatio(distanceInSegment, length));
      return true;
    }
    segment += 1;
    distanceInSegment -= length;
    step = 0;
  }
  segment = n - 2;
  distanceInSegment = s[segment].segmentLength;
  evaluate(segment, 1.0f);
  return false;
}

}  // namespace

bool CurveWalker::Advance(float step, Vec3& outPoint, Vec3& outTangent) {
  const CurveSamples& s = *samples_;
  return WalkSegments(s, segment, distanceInSegment, step, [&](int32_t i, float r) {
    outPoint = s[i].position + (s[i + 1].position - s[i].position) * r;
    outTangent = s[i].tangent + (s[i + 1].tangent - s[i].tangent) * r;
  });
}

bool CurveWalker::AdvanceOffset(float step, float offset, Vec3& outPoint, Vec3* outDirection) {
  const CurveSamples& s = *samples_;
  auto displaced = [offset](const CurveSample& c) {
    return Vec3{c.position.x + offset * c.tangent.y, c.position.y - offset * c.tangent.x, 0.0f};
  };
  return WalkSegments(s, segment, distanceInSegment, step, [&](int32_t i, float r) {
    const Vec3 a = displaced(s[i]);
    const Vec3 b = displaced(s[i + 1]);
    outPoint = a + (b - a) * r;
    if (outDirection) *outDirection = b - a;
  });
}

bool CurveWalker::Seek(float distance, float offset, Vec3& outPoint, Vec3* outDirection) {
  const CurveSamples& s = *samples_;
  outPoint = {};
  if (outDirection) *outDirection = {1, 0, 0};
  if (distance < 0) return false;
  const int32_t n = static_cast<int32_t>(s.size());
  if (n == 1) {
    outPoint = s[0].position;
    if (outDirection) *outDirection = s[0].tangent;
    return true;
  }
  if (n == 0) return false;
  if (distance > s[n - 2].cumulativeLength) {
    segment = n - 2;
    distanceInSegment = s[n - 2].segmentLength;
    AdvanceOffset(0, offset, outPoint, outDirection);
    return false;
  }
  int32_t lo = 0, hi = n - 1;
  while (hi - lo > 1) {
    const int32_t mid = lo + (hi - lo) / 2;
    if (distance > s[mid].cumulativeLength)
      lo = mid;
    else if (distance < s[mid].cumulativeLength - s[mid].segmentLength)
      hi = mid;
    else
      break;
  }
  segment = lo;
  distanceInSegment = 0;
  return AdvanceOffset(distance - (s[lo].cumulativeLength - s[lo].segmentLength), offset, outPoint, outDirection);
}

void PathWalker::Advance(PathWalkState& w, const std::vector<Vec3>& poly, Vec3& outPoint) {
  const int32_t count = static_cast<int32_t>(poly.size());
  if (count < 2) {
    if (count == 1) outPoint = poly[0];
    return;
  }
  if (w.walkIndex >= count || w.walkIndex < 0) w = PathWalkState{};
  if (!std::isfinite(w.walkDistance)) w.walkDistance = 0;
  float total = 0;
  for (int32_t i = 1; i < count; ++i) total += Length(poly[i] - poly[i - 1]);
  if (!(total > 0)) {
    outPoint = poly[w.walkIndex];
    w.walkDistance = 0;
    return;
  }

  // The walk goes segment by segment, as its rounding is part of where a path
  // object ends up. A distance too long to walk that way within kExactSteps is
  // reduced by whole round trips, each of which returns to the same point and
  // direction; a few more steps then finish it.
  constexpr int32_t kExactSteps = 1 << 14;
  const int32_t bound = kExactSteps + 2 * count + 2;
  for (int32_t step = 0; step <= bound; ++step) {
    if (step == kExactSteps) w.walkDistance = std::fmod(w.walkDistance, 2 * total);
    int32_t next = w.walkForward ? w.walkIndex + 1 : w.walkIndex - 1;
    if (next < 0 || next >= count) {  // a rebuilt polyline may strand the walker at an end
      w.walkForward = !w.walkForward;
      next = w.walkForward ? w.walkIndex + 1 : w.walkIndex - 1;
    }
    const Vec3 d = poly[next] - poly[w.walkIndex];
    const float length = Length(d);
    if (length > 0) w.walkDirection = d * (1.0f / length);
    if (length > w.walkDistance) {
      outPoint = poly[w.walkIndex] + w.walkDirection * w.walkDistance;
      return;
    }
    w.walkIndex = next;
    if (next == 0 || next == count - 1) w.walkForward = !w.walkForward;
    w.walkDistance -= length;
  }
  outPoint = poly[w.walkIndex];
}

}  // namespace zor
