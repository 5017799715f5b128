#pragma once
// The particle of the control engine: a plain record that its routines move,
// age, colour and end, and the list a system keeps its live particles in.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "core/math/types.h"
#include "core/safe_ptr.h"

namespace zor {

class CtrlParticle;

// One step of a particle's behaviour. Routines are shared through their
// holders, so one routine may serve many particles; what belongs to one
// particle lives in routines made for it.
class InnerParticleRoutine {
 public:
  virtual ~InnerParticleRoutine() = default;
  // False ends the particle's life.
  virtual bool Apply(float dt, CtrlParticle& particle) = 0;
  // What one Apply costs in the warm-up's units of work (see
  // ZOR_ParticleSystemCtrl::kPreRunWork): 1 for a few arithmetic steps;
  // routines that cost many times that say so.
  virtual uint32_t Work() const { return 1; }
};

// Ages a particle by time; alive while its age has not passed the lifetime.
// Every life routine derives from it: its limit is the particle's lifetime
// (or, for distance-limited kinds, the distance it may travel).
class IPR_ConstantAge : public InnerParticleRoutine {
 public:
  explicit IPR_ConstantAge(float lifetime) : lifetime(lifetime) {}
  bool Apply(float dt, CtrlParticle& particle) override;
  virtual float GetLimit() const { return lifetime; }

  float lifetime;
};

// A test on a particle, and what to do with it, for interaction routines.
class RoutineCondition {
 public:
  virtual ~RoutineCondition() = default;
  virtual bool Test(float dt, const CtrlParticle& particle) = 0;
};

class RoutineAction {
 public:
  virtual ~RoutineAction() = default;
  // `output` may receive a particle the action makes; false ends the particle.
  virtual bool Act(CtrlParticle& particle, TQ_SafePtr<CtrlParticle>& output) = 0;
};

class CtrlParticle {
 public:
  // Parameters: 0 the age (or the distance travelled), 1 and 2 random factors
  // A and B, 3 the spin factor, 4 to 6 free for the families.
  static constexpr int kParams = 7;
  static constexpr int kAge = 0, kRandomA = 1, kRandomB = 2, kSpin = 3, kLateral = 6;
  // Factors, reset to 1 before every step: 1 size, 2 opacity, 4 and 5 the
  // forward and sideways quad offsets, 6 the lateral offset of path routines.
  static constexpr int kFactors = 7;
  static constexpr int kSizeFactor = 1, kOpacityFactor = 2, kForwardOffset = 4, kSideOffset = 5,
                       kLateralFactor = 6;

  struct AtlasCell {
    float width = 1, height = 1, u = 0, v = 0;
  };

  explicit CtrlParticle(const Vec3& birth) { InitAt(birth); }
  CtrlParticle(const CtrlParticle&) = delete;
  CtrlParticle& operator=(const CtrlParticle&) = delete;
  // Its routines go first, in list order, then its life routine.
  ~CtrlParticle();

  // Every field as at birth: at `birth`, at rest, factors 1, no routines.
  // Values no routine has set yet are 0; the colour is white.
  void InitAt(const Vec3& birth);
  // Appends a shared routine; `applyNow` runs it once at once with dt 0.
  void AddRoutine(const TQ_SafePtr<InnerParticleRoutine>& routine, bool applyNow);
  void ClearRoutines() {
    routines.clear();
    routineWork = 0;
  }
  void SetLifeRoutine(const TQ_SafePtr<IPR_ConstantAge>& routine) { lifeRoutine = routine; }
  // One step: the life routine, then the factors reset and the routines in
  // order until one ends the life, then the direction of travel. False once
  // the particle is dead.
  bool Step(float dt);

  // The work of one Step in the warm-up's units: the step itself, its life
  // routine and its routines (summed as they are added: the warm-up asks at
  // every step, and visiting each routine would cost a tenth of the step).
  uint64_t StepWork() const { return 1 + (lifeRoutine ? lifeRoutine->Work() : 0) + routineWork; }
  // The life routine's limit, 1 without one.
  float LifeLimit() const { return lifeRoutine ? lifeRoutine->GetLimit() : 1.0f; }
  float Age() const { return params[kAge]; }
  // Parameters 0 to 6, then factors 0 to 6 as values 7 to 13; null outside.
  float* Value(int index);
  // Where the particle's quad is centred: its position moved by its offset
  // factors along its direction and normal (one pixel each while no wobble
  // sets them).
  Vec3 QuadCentre() const {
    return {position.x + normal.x * factors[kSideOffset] + direction.x * factors[kForwardOffset],
            position.y + normal.y * factors[kSideOffset] + direction.y * factors[kForwardOffset],
            position.z + normal.z * factors[kSideOffset] + direction.z * factors[kForwardOffset]};
  }

  Matrix matrix;
  Vec3 position;
  Vec3 velocity;
  Vec3 constantAcceleration;
  Vec3 stepAcceleration;
  Vec3 direction;
  Vec3 normal;
  float params[kParams];
  float factors[kFactors];
  int32_t pathIndex = 0;
  AtlasCell atlas;
  uint32_t colour = 0xFFFFFF;  // COLORREF
  int32_t stateFlags = 0;
  // Added through AddRoutine and cleared through ClearRoutines, which keep
  // routineWork, the sum of their Work.
  std::vector<TQ_SafePtr<InnerParticleRoutine>> routines;
  uint64_t routineWork = 0;
  TQ_SafePtr<IPR_ConstantAge> lifeRoutine = TQ_SafePtr<IPR_ConstantAge>::Null();
};

// The life limits of particles taken in turn. Particles mostly share one life
// routine: its limit is asked once per run of particles that share it, not
// once per particle. The run starts as that of no routine, whose limit is 1.
class LifeLimitRun {
 public:
  float Of(const CtrlParticle& p) {
    if (p.lifeRoutine.Get() != life_) {
      life_ = p.lifeRoutine.Get();
      limit_ = p.LifeLimit();
    }
    return limit_;
  }

 private:
  const IPR_ConstantAge* life_ = nullptr;
  float limit_ = 1.0f;
};

// The live particles of a system in drawing order (later ones over earlier
// ones), each held through a shared holder.
class CtrlParticleList {
 public:
  using Holder = TQ_SafePtr<CtrlParticle>;

  CtrlParticleList() = default;
  CtrlParticleList(const CtrlParticleList&) = delete;
  CtrlParticleList& operator=(const CtrlParticleList&) = delete;
  CtrlParticleList(CtrlParticleList&&) noexcept = default;
  CtrlParticleList& operator=(CtrlParticleList&&) noexcept = default;
  ~CtrlParticleList() { Clear(); }

  void Reserve(size_t n) {
    items_.reserve(n);
    records_.reserve(n);
  }
  void PushBack(Holder particle) {
    records_.push_back(particle.Get());
    items_.push_back(std::move(particle));
  }
  // Shares every particle of `other`, in its order, at the end or the front.
  void AppendShared(const CtrlParticleList& other);
  void PrependShared(const CtrlParticleList& other);
  // Steps every particle in order; those whose step ends their life leave the
  // list and are released. The order of the others is kept.
  void StepAll(float dt);
  // Releases every particle, first to last.
  void Clear();
  // Orders the particles by key(particle) ascending, equal keys keeping their
  // order; a key that is not a number sorts last. Each key is taken once and
  // the sort runs over (key, place) pairs: comparing through the holders
  // would visit scattered particles n log n times.
  template <class Key>
  void StableSortBy(Key&& key) {
    std::vector<std::pair<float, uint32_t>> keyed(items_.size());
    for (size_t i = 0; i < items_.size(); ++i) {
      const float k = key(*records_[i]);
      keyed[i] = {k == k ? k : std::numeric_limits<float>::infinity(), uint32_t(i)};
    }
    // The place breaks ties, which makes the plain sort stable.
    std::sort(keyed.begin(), keyed.end());
    std::vector<Holder> sorted;
    std::vector<CtrlParticle*> records;
    sorted.reserve(items_.size());
    records.reserve(items_.size());
    for (const auto& [k, i] : keyed) {
      sorted.push_back(std::move(items_[i]));
      records.push_back(records_[i]);
    }
    items_ = std::move(sorted);
    records_ = std::move(records);
  }

  size_t Count() const { return items_.size(); }
  // The work of stepping every particle once (CtrlParticle::StepWork).
  uint64_t StepWork() const;
  bool Empty() const { return items_.empty(); }
  CtrlParticle& operator[](size_t i) const { return *records_[i]; }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  std::vector<Holder> items_;
  // items_[i].Get() beside each holder (a held holder never changes its
  // object): a pass reaches a record, or asks for one ahead, without waiting
  // first for its holder to come from memory.
  std::vector<CtrlParticle*> records_;
};

}  // namespace zor
