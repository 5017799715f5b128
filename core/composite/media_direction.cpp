#include "core/composite/media_direction.h"

#include <cmath>

#include "core/math/matrix.h"
#include "core/random.h"

namespace zor {
namespace {
constexpr float kPi = 3.1415927f;

Vec4 Row(const Matrix& m, int r) { return {m.m[r][0], m.m[r][1], m.m[r][2], m.m[r][3]}; }
}  // namespace

MediaDirection::MediaDirection() : MediaParamT<uint32_t>(0) { Recompute(); }

void MediaDirection::CopyFrom(const MediaDirection& other) {
  AssignValue(other.value);
  Recompute();
}

void MediaDirection::Recompute() {
  rotation = MatrixRotationZ(static_cast<float>(value) * kPi / 180.0f);
  direction = Row(rotation, 0);
  normal = Row(rotation, 1);
}

Vec3 MediaSector::RandomDirection() const {
  const float h = static_cast<float>(halfWidth.value);
  const float offset = RandUnit() * (h - (-h)) + (-h);
  const float a = (360.0f - (static_cast<float>(value) + offset)) * kPi / 180.0f;
  return {std::cos(a), std::sin(a), 0.0f};
}

}  // namespace zor
