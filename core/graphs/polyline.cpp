/*
 * Evaluates a polyline by walking segments from a cursor the caller holds, and finds its peak.
 */
#include "core/graphs/polyline.h"

#include <algorithm>

namespace zor {

float EvaluatePolyline(std::span<const GraphPoint> p, float x, uint32_t& cursor) {
  if (cursor == 0) cursor = 1;
  // The cursor moves with i past segments that end before x, so a later, larger x resumes there; a
  // smaller one never walks back.
  for (uint32_t i = cursor; i < p.size(); cursor = ++i) {
    const GraphPoint& a = p[i - 1];
    const GraphPoint& b = p[i];
    // From (0, 0) to (2, 4), x = 1 gives 0 + 1/2 * 4 = 2.
    if (b.x != a.x && x <= b.x) return a.y + (x - a.x) / (b.x - a.x) * (b.y - a.y);
  }
  return 0.0f;
}

float PolylineMax(std::span<const GraphPoint> points) {
  float m = 0.0f;
  for (const GraphPoint& p : points) m = std::max(m, p.y);
  return m;
}

}  // namespace zor
