#include "particles/presets/engine/emitters.h"

#include <cmath>

#include "core/random.h"

namespace zor {
namespace {

constexpr float kRadians = 3.1415927f / 180.0f;

// (L cos a, -L sin a) from `centre`, a in degrees counter-clockwise on the screen.
Vec3 AtAngle(const Vec3& centre, float length, float degrees) {
  const float a = degrees * kRadians;
  return {centre.x + length * std::cos(a), centre.y - length * std::sin(a), centre.z};
}

}  // namespace

CtrlParticleList ZOR_PointImitter::Emit(int32_t n) {
  return Make(n, [&] { return point.value; });
}

CtrlParticleList ZOR_RectImitter::Emit(int32_t n) {
  const Vec3 c0 = rect.corners[0].value, c3 = rect.corners[3].value;
  return Make(n, [&] {
    const float y = c0.y + RandUnit() * (c3.y - c0.y);
    const float x = c0.x + RandUnit() * (c3.x - c0.x);
    return Vec3{x, y, 0.0f};
  });
}

CtrlParticleList ZOR_CircleImitter::Emit(int32_t n) {
  return Make(n, [&] {
    const float length = RandUnit() * diameter / 2;
    return AtAngle(point.value, length, 360.0f * RandUnit());
  });
}

CtrlParticleList ZOR_SectorImitter::Emit(int32_t n) {
  const float lo = float(direction.value) - float(width.value) / 2;
  const float hi = float(direction.value) + float(width.value) / 2;
  return Make(n, [&] {
    const float length = float(radius.value) * RandUnit();
    return AtAngle(point.value, length, lo + RandUnit() * (hi - lo));
  });
}

CtrlParticleList ZOR_PosArrImitter::Emit(int32_t n) {
  CtrlParticleList list;
  PositionSlots& s = *slots;
  for (int32_t i = 0; i < n && !s.free.empty(); ++i) {
    const size_t a = size_t(Rand()) % s.free.size();
    const int32_t slot = s.free[a];
    auto particle = TQ_SafePtr<CtrlParticle>::Make(s.positions[size_t(slot)].position);
    auto* death = new IPR_ArrayPtclDeath(slot, slots);
    s.positions[size_t(slot)].death = death;
    particle->AddRoutine(TQ_SafePtr<InnerParticleRoutine>(death), false);
    s.free.erase(s.free.begin() + ptrdiff_t(a));
    list.PushBack(std::move(particle));
  }
  return list;
}

IPR_ArrayPtclDeath::~IPR_ArrayPtclDeath() {
  PositionSlots& s = *slots;
  if (slot < 0 || size_t(slot) >= s.positions.size()) return;
  s.positions[size_t(slot)].death = nullptr;
  s.free.push_back(slot);
}

}  // namespace zor
