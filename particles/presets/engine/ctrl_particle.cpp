#include "particles/presets/engine/ctrl_particle.h"

#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zor {
namespace {

// The routines of one step after the life routine: the factors reset, then
// the routines in order until one ends the life. False once one has.
bool RunRoutines(CtrlParticle& p, float dt) {
  for (float& f : p.factors) f = 1.0f;
  p.stepAcceleration = Vec3{};
  for (const auto& routine : p.routines) {
    if (routine && !routine->Apply(dt, p)) return false;
  }
  return true;
}

// The direction of travel (straight up at rest) and its normal.
void Orient(CtrlParticle& p) {
  const Vec3& v = p.velocity;
  const float speed = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  p.direction = speed > 0 ? Vec3{v.x / speed, v.y / speed, v.z / speed} : Vec3{0, 1, 0};
  p.normal = {-p.direction.y, p.direction.x, 0};
}

// Orient for `n` particles at once: the square roots and divisions, most of
// a plain particle's step, run four lanes wide. Each lane makes the same
// operations in the same order as Orient, so the bits agree.
void OrientAll(CtrlParticle* const* ps, size_t n) {
  size_t i = 0;
#if defined(__SSE2__)
  for (; i + 4 <= n; i += 4) {
    CtrlParticle &a = *ps[i], &b = *ps[i + 1], &c = *ps[i + 2], &d = *ps[i + 3];
    const __m128 x = _mm_setr_ps(a.velocity.x, b.velocity.x, c.velocity.x, d.velocity.x);
    const __m128 y = _mm_setr_ps(a.velocity.y, b.velocity.y, c.velocity.y, d.velocity.y);
    const __m128 z = _mm_setr_ps(a.velocity.z, b.velocity.z, c.velocity.z, d.velocity.z);
    const __m128 speed =
        _mm_sqrt_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(x, x), _mm_mul_ps(y, y)), _mm_mul_ps(z, z)));
    const __m128 moving = _mm_cmpgt_ps(speed, _mm_setzero_ps());
    const auto pick = [&](__m128 v, __m128 rest) {
      return _mm_or_ps(_mm_and_ps(moving, _mm_div_ps(v, speed)), _mm_andnot_ps(moving, rest));
    };
    alignas(16) float dx[4], dy[4], dz[4];
    _mm_store_ps(dx, pick(x, _mm_setzero_ps()));
    _mm_store_ps(dy, pick(y, _mm_set1_ps(1.0f)));
    _mm_store_ps(dz, pick(z, _mm_setzero_ps()));
    CtrlParticle* lanes[4] = {&a, &b, &c, &d};
    for (int k = 0; k < 4; ++k) {
      lanes[k]->direction = {dx[k], dy[k], dz[k]};
      lanes[k]->normal = {-dy[k], dx[k], 0};
    }
  }
#endif
  for (; i < n; ++i) Orient(*ps[i]);
}

}  // namespace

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
  const bool alive = RunRoutines(*this, dt);
  Orient(*this);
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
  // Survivors wait here for their directions, set a block at a time. No
  // routine reads another particle's direction, and a particle's own is read
  // only in its next step, so setting it a few particles later changes nothing.
  constexpr size_t kBlock = 8;
  CtrlParticle* waiting[kBlock];
  size_t pending = 0;
  size_t kept = 0;
  for (size_t i = 0; i < items_.size(); ++i) {
    if (i + kAhead < items_.size()) {
      if (const CtrlParticle* next = items_[i + kAhead].Get()) {
        const char* bytes = reinterpret_cast<const char*>(next);
        for (size_t line = 0; line < sizeof(CtrlParticle); line += 64) __builtin_prefetch(bytes + line);
      }
    }
    Holder& p = items_[i];
    CtrlParticle* particle = p.Get();
    bool alive = particle && (!particle->lifeRoutine || particle->lifeRoutine->Apply(dt, *particle));
    if (alive) {
      alive = RunRoutines(*particle, dt);
      // One a routine ended may live on in another list: oriented as Step does.
      if (!alive) Orient(*particle);
    }
    if (alive) {
      waiting[pending++] = particle;
      if (pending == kBlock) {
        OrientAll(waiting, pending);
        pending = 0;
      }
      if (kept != i) items_[kept] = std::move(p);
      ++kept;
    } else {
      p.Release();
    }
  }
  OrientAll(waiting, pending);
  items_.erase(items_.begin() + ptrdiff_t(kept), items_.end());
}

void CtrlParticleList::Clear() {
  for (Holder& p : items_) p.Release();
  items_.clear();
}

}  // namespace zor
