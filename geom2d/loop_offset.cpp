/*
 * Measures a closed polyline edge by edge and finds points by distance around it. SetPoints fills
 * the arrays that a tracer reads at each call, so it must run first, and running it again changes
 * what existing tracers answer.
 */
#include "geom2d/loop_offset.h"

#include <algorithm>
#include <cmath>

#include "geom2d/vec_ops.h"

namespace zor {

void ZOR_LoopZerroLine::SetPoints(uint32_t count, const PointAccessor& accessor) {
  points_.resize(count);
  for (uint32_t i = 0; i < count; ++i) points_[i] = XY(accessor(i));
  directions_.resize(count);
  lengths_.resize(count);
  // A square of side 10 ends up with 0, 10, 20, 30, 40; without points only the 0 remains and the
  // perimeter is 0.
  cumulative_.assign(1, 0.0f);
  for (uint32_t i = 0; i < count; ++i) {
    const Vec2 d = points_[(i + 1) % count] - points_[i];
    lengths_[i] = Length(d);
    directions_[i] = Normalized(d);
    cumulative_.push_back(cumulative_.back() + lengths_[i]);
  }
}

TQ_SafePtr<ZOR_StripeTracer> ZOR_LoopZerroLine::CreateTracer() {
  return TQ_SafePtr<ZOR_StripeTracer>(new ZOR_LoopTracer(*this));
}

bool ZOR_LoopTracer::NextBasePoint(uint32_t& cursor, Vec3& out) {
  const auto& points = loop_.Points();
  const uint32_t n = static_cast<uint32_t>(points.size());
  // Cursor n still passes, and the modulo turns it into the first corner; z of out is left as it
  // was.
  if (n == 0 || cursor > n) return false;
  out.x = points[cursor % n].x;
  out.y = points[cursor % n].y;
  ++cursor;
  return true;
}

bool ZOR_LoopTracer::TracePoint(float along, float across, Vec3& outPoint, Vec3* outDirection, bool& written) {
  outPoint = {};
  written = true;
  const float perimeter = loop_.GetLength();
  if (!(perimeter > 0) || !std::isfinite(along)) return false;  // nowhere to go
  const float a = static_cast<float>(std::fmod(double(along), double(perimeter)));
  const auto& cumulative = loop_.Cumulative();
  // On a square of side 10, 25 finds the 30 at index 3, so the point lies 5 along edge 2. A
  // distance right on a later corner takes the edge ending there; 0 finds index 0, which has no
  // entry before it, hence the check on k.
  const auto found = std::lower_bound(cumulative.begin(), cumulative.end(), a);
  if (found == cumulative.end()) return false;
  const size_t k = static_cast<size_t>(found - cumulative.begin());
  const size_t j = k > 0 ? k - 1 : 0;
  const float t = a - cumulative[j];
  const Vec2 p = loop_.Points()[j], d = loop_.Directions()[j];
  outPoint = {p.x + d.x * t, p.y + d.y * t, 0.0f};
  if (outDirection) *outDirection = {d.y, -d.x, 0.0f};
  return true;
}

}  // namespace zor
