/*
 * Derives a rotation and two unit vectors from a whole-degree angle, and draws random directions
 * within a sector around it.
 */
#include "core/composite/media_direction.h"

#include <cmath>

#include "core/composite/rotation_z.h"
#include "core/random.h"

namespace zor {
namespace {
constexpr float kPi = 3.1415927f;
}

MediaDirection::MediaDirection() : MediaParamT<uint32_t>(0) { Recompute(); }

void MediaDirection::CopyFrom(const MediaDirection& other) {
  AssignValue(other.value);
  Recompute();
}

void MediaDirection::Recompute() {
  rotation = RotationAboutZ(static_cast<float>(value) * kPi / 180.0f);
  direction = RowX(rotation);
  normal = RowY(rotation);
}

Vec3 MediaSector::RandomDirection() const {
  const float h = static_cast<float>(halfWidth.value);
  // Maps the draw linearly onto the opening: with h = 30, a draw of 0.25 gives -15 and 0.5 gives
  // 0.
  const float offset = RandUnit() * (h - (-h)) + (-h);
  // Subtracting from 360 mirrors y: value 90 with offset 0 becomes 270 degrees, about (0, -1),
  // where direction holds (0, 1).
  const float a = (360.0f - (static_cast<float>(value) + offset)) * kPi / 180.0f;
  return {std::cos(a), std::sin(a), 0.0f};
}

}  // namespace zor
