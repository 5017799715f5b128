#include "particles/presets/engine/ctrl_particle.h"

#include <cmath>

namespace zor {

bool IPR_ConstantAge::Apply(float dt, CtrlParticle& particle) {
  particle.params[CtrlParticle::kAge] += dt;
  return lifetime >= particle.params[CtrlParticle::kAge];
}

CtrlParticle::~CtrlParticle() {
  for (auto& routine : routines) routine.Release();
  lifeRoutine.Release();
}

void CtrlParticle::InitAt(const Vec3& birth) {
  matrix = Matrix{};
  position = birth;
  velocity = constantAcceleration = stepAcceleration = direction = normal = Vec3{};
  for (float& p : params) p = 0.0f;
  params[kRandomA] = 1.0f;
  params[kRandomB] = 1.0f;
  for (float& f : factors) f = 1.0f;
  pathIndex = 0;
  atlas = AtlasCell{};
  colour = 0xFFFFFF;
  stateFlags = 0;
  routines.clear();
  routines.reserve(4);  // colour, motion and a force or two: grown once
  lifeRoutine.Release();  // null, without making and dropping an empty holder
}

void CtrlParticle::AddRoutine(const TQ_SafePtr<InnerParticleRoutine>& routine, bool applyNow) {
  routines.push_back(routine);
  if (applyNow && routine) routine->Apply(0.0f, *this);
}

bool CtrlParticle::Step(float dt) {
  if (lifeRoutine && !lifeRoutine->Apply(dt, *this)) return false;
  for (float& f : factors) f = 1.0f;
  stepAcceleration = Vec3{};
  bool alive = true;
  for (const auto& routine : routines) {
    if (routine && !routine->Apply(dt, *this)) {
      alive = false;
      break;
    }
  }
  const float speed = std::sqrt(velocity.x * velocity.x + velocity.y * velocity.y + velocity.z * velocity.z);
  direction = speed > 0 ? Vec3{velocity.x / speed, velocity.y / speed, velocity.z / speed} : Vec3{0, 1, 0};
  normal = {-direction.y, direction.x, 0};
  return alive;
}

float* CtrlParticle::Value(int index) {
  if (index >= 0 && index < kParams) return &params[index];
  if (index >= kParams && index < kParams + kFactors) return &factors[index - kParams];
  return nullptr;
}

Vec3 CtrlParticle::QuadCentre() const {
  return {position.x + normal.x * factors[kSideOffset] + direction.x * factors[kForwardOffset],
          position.y + normal.y * factors[kSideOffset] + direction.y * factors[kForwardOffset],
          position.z + normal.z * factors[kSideOffset] + direction.z * factors[kForwardOffset]};
}

void CtrlParticleList::AppendShared(const CtrlParticleList& other) {
  items_.insert(items_.end(), other.items_.begin(), other.items_.end());
}

void CtrlParticleList::PrependShared(const CtrlParticleList& other) {
  items_.insert(items_.begin(), other.items_.begin(), other.items_.end());
}

void CtrlParticleList::StepAll(float dt) {
  // The records lie where they were made, not in list order (a sort moves only
  // the holders): asking early for the record a few places ahead overlaps the
  // waits for them.
  constexpr size_t kAhead = 6;
  size_t kept = 0;
  for (size_t i = 0; i < items_.size(); ++i) {
    if (i + kAhead < items_.size()) {
      if (const CtrlParticle* next = items_[i + kAhead].Get()) {
        const char* bytes = reinterpret_cast<const char*>(next);
        for (size_t line = 0; line < sizeof(CtrlParticle); line += 64) __builtin_prefetch(bytes + line);
      }
    }
    Holder& p = items_[i];
    if (p && p->Step(dt)) {
      if (kept != i) items_[kept] = std::move(p);
      ++kept;
    } else {
      p.Release();
    }
  }
  items_.erase(items_.begin() + ptrdiff_t(kept), items_.end());
}

void CtrlParticleList::Clear() {
  for (Holder& p : items_) p.Release();
  items_.clear();
}

}  // namespace zor
