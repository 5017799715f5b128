/*
 * Keeps the x and y of the input polyline for derived offsetters, dropping z.
 */
#include "geom2d/offset_maker.h"

namespace zor {

void ZOR_PointCurveOffseter::SetPoints(uint32_t count, const PointAccessor& accessor) {
  points_.resize(count);
  for (uint32_t i = 0; i < count; ++i) {
    const Vec3 p = accessor(i);
    points_[i] = {p.x, p.y};
  }
}

}  // namespace zor
