#pragma once
// The per-particle step objects: a particle applies its transforms in list
// order every step. A transform keeps pointers to its creator's settings, not
// copies, so a setting changed later takes effect at the next step; the
// creator outlives the particles it made.
#include <cstdint>

#include "core/jitter/jitter_values.h"
#include "particles/tree/particle.h"

namespace zor {

class ZOR_PtclTransform {
 public:
  ZOR_PtclTransform() = default;
  ZOR_PtclTransform(const ZOR_PtclTransform&) = default;
  virtual ~ZOR_PtclTransform() = default;

  // One step; false marks the particle dead (its other transforms still run).
  virtual bool Apply(float dt, PtclSysParticle& particle) = 0;
  // Once, when a node takes the particle (followed there by Apply with dt 0).
  virtual void Init(PtclSysParticle& particle) {}
};

// A transform on one float of the particle's indexed block. An index outside
// the block (it may come from a file) leaves the particle alone.
class PtclTr_FloatPrm : public ZOR_PtclTransform {
 public:
  explicit PtclTr_FloatPrm(int32_t index) : index(index) {}

  int32_t index;

 protected:
  float* Target(PtclSysParticle& p) const { return p.FloatAt(index); }
  // The particle's own random number for this float: the float six places on
  // (random A for the scale, random B for the alpha); 1 outside the block.
  float OwnRandom(PtclSysParticle& p) const;
};

// A creator's value with its spread: ((1 - r) x j + r) x v, so r = 1 gives v
// and r = 0 gives j x v, j being the spread's lowest factor.
struct JitterRef {
  JitterRef(const JitterValue& j) : value(&j.base.result), factor(&j.spread.result) {}
  JitterRef(const ZOR_JitterParam& j) : value(&j.result), factor(&j.spread.result) {}

  float At(float r) const { return ((1 - r) * *factor + r) * *value; }

  const float* value;
  const float* factor;
};

// The sign a direction mode asks for: 0 (or less) +1, 1 -1, 2 or more the
// particle's own random sign.
inline float DirectionSign(int32_t mode, float own) { return mode <= 0 ? 1.0f : mode == 1 ? -1.0f : own; }

// The factor a stored direction scales a motion by: 1 for 0, -1 for 1, and
// 1 - 2 * direction for any other number a file holds (taken in 64 bits).
inline float ReversedBy(int32_t direction) { return float(1 - 2 * int64_t(direction)); }

// A transform appended to a particle's list.
template <class T, class... Args>
T& AttachTransform(PtclSysParticle& particle, Args&&... args) {
  auto made = TQ_SafePtr<ZOR_PtclTransform>::Make<T>(std::forward<Args>(args)...);
  T& t = static_cast<T&>(*made);
  particle.transforms.push_back(std::move(made));
  return t;
}

}  // namespace zor
