/*
 * Rebuilds the radians, both matrices and the direction from one whole-degree angle.
 */
#include "core/composite/smart_angle.h"

#include "core/composite/rotation_z.h"

namespace zor {

ZOR_SmartAngle::ZOR_SmartAngle(uint32_t degrees) : MediaParamT<uint32_t>(degrees) { Recompute(); }

// The derived fields are rebuilt rather than copied, and recompute_ takes its default initializer,
// which ties it to this object instead of other.
ZOR_SmartAngle::ZOR_SmartAngle(const ZOR_SmartAngle& other) : MediaParamT<uint32_t>(other) { Recompute(); }

void ZOR_SmartAngle::Recompute() {
  radians = static_cast<float>(value) * 3.1415927f / 180.0f;
  rotation = RotationAboutZ(-radians);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) rotationTransposed.m[r][c] = rotation.m[c][r];
  // The rotation is by minus the angle, so 90 degrees gives about (0, -1).
  direction = RowX(rotation);
}

}  // namespace zor
