#pragma once
#include <cstdint>
#include <span>

namespace zor {

struct GraphPoint {
  float x = 0.0f;
  float y = 0.0f;
  friend bool operator==(const GraphPoint&, const GraphPoint&) = default;
};

// Piecewise-linear evaluation of y(x) over the points, walking forward from
// `cursor`, which the caller keeps between calls (start it at 1). Segments
// whose ends share x are skipped; x before the cursor's segment extrapolates
// it; x beyond the last point gives 0 and leaves the cursor at the end.
// A cursor of 0 is treated as 1.
float EvaluatePolyline(std::span<const GraphPoint> points, float x, uint32_t& cursor);

// The largest y of the points, never below 0.
float PolylineMax(std::span<const GraphPoint> points);

}  // namespace zor
