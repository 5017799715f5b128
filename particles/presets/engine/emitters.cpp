#include "particles/presets/engine/emitters.h"

#include <cmath>
#include <vector>

#include "core/random.h"

namespace zor {
namespace {

constexpr float kRadians = 3.1415927f / 180.0f;

// (L cos a, -L sin a) from `centre`, a in degrees counter-clockwise on the screen.
Vec3 AtAngle(const Vec3& centre, float length, float degrees) {
  const float a = degrees * kRadians;
  return {centre.x + length * std::cos(a), centre.y - length * std::sin(a), centre.z};
}

// Takes entries of a list as "take the entry at index k and erase it" would,
// without moving the rest at every take: a Fenwick tree counts the entries
// still there, so finding the k-th of them costs log n, and the list closes
// its gaps once, at the end. A field of a million places fills in a second,
// not in minutes.
class OrderedTaker {
 public:
  explicit OrderedTaker(std::vector<int32_t>& list)
      : list_(list), counts_(list.size() + 1, 0), taken_(list.size(), false), left_(list.size()) {
    const size_t n = list.size();
    for (size_t i = 1; i <= n; ++i) {
      counts_[i] += 1;
      if (const size_t up = i + (i & -i); up <= n) counts_[up] += counts_[i];
    }
    while (high_ * 2 <= n) high_ *= 2;
  }
  // Closes the gaps, keeping the order of what is left.
  ~OrderedTaker() {
    size_t kept = 0;
    for (size_t i = 0; i < list_.size(); ++i)
      if (!taken_[i]) list_[kept++] = list_[i];
    list_.resize(kept);
  }

  size_t Left() const { return left_; }
  // The k-th entry still there (k < Left()), taken.
  int32_t Take(size_t k) {
    size_t at = 0, rank = k + 1;
    for (size_t step = high_; step > 0; step /= 2) {
      if (at + step < counts_.size() && counts_[at + step] < rank) {
        at += step;
        rank -= counts_[at];
      }
    }
    for (size_t i = at + 1; i < counts_.size(); i += i & -i) counts_[i] -= 1;
    taken_[at] = true;
    --left_;
    return list_[at];
  }

 private:
  std::vector<int32_t>& list_;
  std::vector<size_t> counts_;
  std::vector<bool> taken_;
  size_t left_;
  size_t high_ = 1;
};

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
  if (n <= 0 || s.free.empty()) return list;
  // A free place drawn at random leaves the list; the others keep their order.
  OrderedTaker free(s.free);
  for (int32_t i = 0; i < n && free.Left() > 0; ++i) {
    const int32_t slot = free.Take(size_t(Rand()) % free.Left());
    auto particle = TQ_SafePtr<CtrlParticle>::Make(s.positions[size_t(slot)].position);
    auto* death = new IPR_ArrayPtclDeath(slot, slots);
    s.positions[size_t(slot)].death = death;
    particle->AddRoutine(TQ_SafePtr<InnerParticleRoutine>(death), false);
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
