#include "particles/presets/engine/ctrl_particle.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <typeinfo>
#include <utility>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "particles/presets/engine/colour_routine.h"
#include "particles/presets/engine/motion_routines.h"

namespace zor {
namespace {

using Routine = TQ_SafePtr<InnerParticleRoutine>;

// What a step resets before the routines: the factors to 1, the forces to 0.
void ResetForRoutines(CtrlParticle& p) {
  static constexpr float kUnset[] = {1, 1, 1, 1, 1, 1, 1};
  // A factor left out of the list would be reset to 0, not 1.
  static_assert(std::size(kUnset) == CtrlParticle::kFactors);
  std::memcpy(p.factors, kUnset, sizeof p.factors);
  p.stepAcceleration = Vec3{};
}

// The routines of one step after the life routine: the factors reset, then
// the routines in order until one ends the life. False once one has. The
// shared integration, in nearly every particle's list, runs here in line
// rather than through its holder and a call. A colour routine is handed back
// in `colour` instead of run, for a list to run in a packed pass: it writes
// the colour alone, from the age and the life limit, which the integration
// leaves alone; any other routine after it might read or write the colour,
// so it runs at once before such a one, and `colour` is null again.
bool RunRoutines(CtrlParticle& p, float dt, const Routine& kinematic, IPR_Color*& colour) {
  ResetForRoutines(p);
  bool forces = false;  // whether a routine that may add a force has run
  for (const Routine& routine : p.routines) {
    if (routine.SharesHolderWith(kinematic)) {
      if (forces)
        IPR_Kinematic::Integrate(dt, p);
      else
        IPR_Kinematic::Integrate(dt, p, Vec3{});
      continue;
    }
    InnerParticleRoutine* r = routine.Get();
    if (!r) continue;
    if (colour) std::exchange(colour, nullptr)->Apply(dt, p);
    // The class's one type record, emitted beside its first virtual function,
    // is compared by address: the names the full comparison reads would
    // cost a call to compare for every other routine.
    if (&typeid(*r) == &typeid(IPR_Color)) {
      colour = static_cast<IPR_Color*>(r);
      continue;
    }
    forces = true;
    if (!r->Apply(dt, p)) return false;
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

static_assert(sizeof(Vec3) == 3 * sizeof(float) &&
                  offsetof(CtrlParticle, normal) == offsetof(CtrlParticle, direction) + sizeof(Vec3),
              "a particle's normal follows its direction float for float");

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
    const __m128 dx = pick(x, _mm_setzero_ps()), dy = pick(y, _mm_set1_ps(1.0f)), dz = pick(z, _mm_setzero_ps());
    // Each particle's direction and the first of its normal, (dx, dy, dz,
    // -dy), as one store; then the rest of its normal, (dx, 0), as another.
    __m128 r0 = dx, r1 = dy, r2 = dz, r3 = _mm_xor_ps(dy, _mm_set1_ps(-0.0f));
    _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
    _mm_storeu_ps(&a.direction.x, r0);
    _mm_storeu_ps(&b.direction.x, r1);
    _mm_storeu_ps(&c.direction.x, r2);
    _mm_storeu_ps(&d.direction.x, r3);
    const __m128 low = _mm_unpacklo_ps(dx, _mm_setzero_ps()), high = _mm_unpackhi_ps(dx, _mm_setzero_ps());
    _mm_storel_pi(reinterpret_cast<__m64*>(&a.normal.y), low);
    _mm_storeh_pi(reinterpret_cast<__m64*>(&b.normal.y), low);
    _mm_storel_pi(reinterpret_cast<__m64*>(&c.normal.y), high);
    _mm_storeh_pi(reinterpret_cast<__m64*>(&d.normal.y), high);
  }
#endif
  for (; i < n; ++i) Orient(*ps[i]);
}

// A step up to the direction, its colour routine handed back as RunRoutines
// does: the life routine, then the routines. False once either ends the life;
// one that a routine ended is oriented at once (another list may still hold
// and draw it), one its life routine ended is not. A dead particle's colour
// routine, if any, has run.
bool StepUpToDirection(CtrlParticle& p, float dt, const Routine& kinematic, IPR_Color*& colour) {
  colour = nullptr;
  if (p.lifeRoutine && !p.lifeRoutine->Apply(dt, p)) return false;
  if (RunRoutines(p, dt, kinematic, colour)) return true;
  Orient(p);
  return false;
}

// The step of the particle most lists are made of: a life routine that only
// ages it, then a colour routine and the shared integration. Such a one is
// known by its routines' holders, compared with those met before; a type is
// looked at only when a holder changes. The holders are kept meanwhile, so
// that no other can be made at the same address during the pass; being
// these two types, they end alike whenever they are dropped. The step is
// StepUpToDirection's for that list, with the same operations in the same
// order.
class PlainStep {
 public:
  explicit PlainStep(const Routine& kinematic) : kinematic_(kinematic) {}

  // Steps `p` as StepUpToDirection would, and true, when `p` is such a
  // particle; otherwise leaves it as it is, and false.
  bool TryStep(CtrlParticle& p, float dt, bool& alive, IPR_Color*& colour) {
    if (p.routines.size() != 2 || !p.routines[1].SharesHolderWith(kinematic_)) return false;
    if (!p.lifeRoutine.SharesHolderWith(life_) && !Remember(p.lifeRoutine, life_, ages_)) return false;
    if (!p.routines[0].SharesHolderWith(tint_) && !Remember(p.routines[0], tint_, colours_)) return false;
    // Null until a routine of each kind is remembered, when a particle with
    // no holder for it would share the remembered (null) one.
    if (!ages_ || !colours_) return false;
    colour = nullptr;
    p.params[CtrlParticle::kAge] += dt;
    alive = ages_->lifetime >= p.params[CtrlParticle::kAge];
    if (!alive) return true;
    ResetForRoutines(p);
    IPR_Kinematic::Integrate(dt, p, Vec3{});
    colour = colours_;
    return true;
  }

 private:
  // Keeps `routine` in `kept` and its object in `object` when it is exactly
  // a Kind; false otherwise. A class's one type record, emitted beside its
  // first virtual function, is compared by address, as RunRoutines does.
  template <class Base, class Kind>
  static bool Remember(const TQ_SafePtr<Base>& routine, TQ_SafePtr<Base>& kept, Kind*& object) {
    Base* const r = routine.Get();
    if (!r || &typeid(*r) != &typeid(Kind)) return false;
    kept = routine;
    object = static_cast<Kind*>(r);
    return true;
  }

  const Routine& kinematic_;
  TQ_SafePtr<IPR_ConstantAge> life_ = TQ_SafePtr<IPR_ConstantAge>::Null();
  Routine tint_ = Routine::Null();
  IPR_ConstantAge* ages_ = nullptr;
  IPR_Color* colours_ = nullptr;
};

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
  ClearRoutines();
  routines.reserve(4);  // colour, motion and a force or two: grown once
  lifeRoutine.Release();  // null, without making and dropping an empty holder
}

void CtrlParticle::AddRoutine(const TQ_SafePtr<InnerParticleRoutine>& routine, bool applyNow) {
  routines.push_back(routine);
  if (routine) routineWork += routine->Work();
  if (applyNow && routine) routine->Apply(0.0f, *this);
}

bool CtrlParticle::Step(float dt) {
  IPR_Color* colour;
  if (!StepUpToDirection(*this, dt, IPR_Kinematic::Shared(), colour)) return false;
  if (colour) colour->Apply(dt, *this);
  Orient(*this);
  return true;
}

uint64_t CtrlParticleList::StepWork() const {
  uint64_t work = 0;
  for (const CtrlParticle* particle : records_)
    if (particle) work += particle->StepWork();
  return work;
}

float* CtrlParticle::Value(int index) {
  if (index >= 0 && index < kParams) return &params[index];
  if (index >= kParams && index < kParams + kFactors) return &factors[index - kParams];
  return nullptr;
}

void CtrlParticleList::AppendShared(const CtrlParticleList& other) {
  items_.insert(items_.end(), other.items_.begin(), other.items_.end());
  records_.insert(records_.end(), other.records_.begin(), other.records_.end());
}

void CtrlParticleList::PrependShared(const CtrlParticleList& other) {
  items_.insert(items_.begin(), other.items_.begin(), other.items_.end());
  records_.insert(records_.begin(), other.records_.begin(), other.records_.end());
}

void CtrlParticleList::StepAll(float dt) {
  // Survivors wait here for their directions and colours, set a block at a
  // time. No routine reads another particle's direction or colour, and a
  // particle's own direction is read only in its next step, so setting them
  // a few particles later changes nothing.
  constexpr size_t kBlock = 8;
  const Routine& kinematic = IPR_Kinematic::Shared();
  CtrlParticle* waiting[kBlock];
  CtrlParticle* uncoloured[kBlock];
  IPR_Color* colours[kBlock];
  size_t pending = 0, tints = 0;
  const auto settle = [&] {
    IPR_Color::ApplyAll(colours, uncoloured, tints);
    OrientAll(waiting, pending);
    pending = tints = 0;
  };
  PlainStep plain(kinematic);
  size_t kept = 0;
  for (size_t i = 0; i < items_.size(); ++i) {
    Holder& p = items_[i];
    CtrlParticle* particle = records_[i];
    IPR_Color* colour = nullptr;
    bool alive = false;
    if (particle && !plain.TryStep(*particle, dt, alive, colour))
      alive = StepUpToDirection(*particle, dt, kinematic, colour);
    if (alive) {
      if (colour) {
        uncoloured[tints] = particle;
        colours[tints++] = colour;
      }
      waiting[pending++] = particle;
      if (pending == kBlock) settle();
      if (kept != i) {
        items_[kept] = std::move(p);
        records_[kept] = particle;
      }
      ++kept;
    } else {
      p.Release();
    }
  }
  settle();
  items_.erase(items_.begin() + ptrdiff_t(kept), items_.end());
  records_.resize(kept);
}

void CtrlParticleList::Clear() {
  for (Holder& p : items_) p.Release();
  items_.clear();
  records_.clear();
}

}  // namespace zor
