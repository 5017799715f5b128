#pragma once
// Transforms that set or shape one value of the particle record: by a factor,
// by a creator's jittered or graphed value, by an oscillator, by a colour list
// or from the parent.
#include <cstdint>

#include "core/colour/colour_params.h"
#include "core/jitter/jitter_values.h"
#include "particles/tree/transform.h"

namespace zor {

// Vector k follows the parent's vector k.
class PtclTr_InheritVectorPrm final : public ZOR_PtclTransform {
 public:
  explicit PtclTr_InheritVectorPrm(int32_t vector) : vector(vector) {}
  bool Apply(float dt, PtclSysParticle& particle) override;

  int32_t vector;
};

// value[i] *= a fixed factor.
class PtclTr_PrmMultiplicator final : public PtclTr_FloatPrm {
 public:
  PtclTr_PrmMultiplicator(int32_t index, float factor) : PtclTr_FloatPrm(index), factor(factor) {}
  bool Apply(float dt, PtclSysParticle& particle) override;

  float factor;
};

// value[i] *= a float the creator owns and keeps current.
class PtclTr_RefMultiplicator final : public PtclTr_FloatPrm {
 public:
  PtclTr_RefMultiplicator(int32_t index, const float* factor) : PtclTr_FloatPrm(index), factor(factor) {}
  bool Apply(float dt, PtclSysParticle& particle) override;

  const float* factor;
};

// value[i] *= the creator's jittered value at the particle's own random number.
class PtclTr_JitterCtrl final : public PtclTr_FloatPrm {
 public:
  PtclTr_JitterCtrl(int32_t index, const JitterValue& group) : PtclTr_FloatPrm(index), group(group) {}
  bool Apply(float dt, PtclSysParticle& particle) override;

  JitterRef group;
};

// value[i] *= the group's graph at the particle's life x its jittered value.
class PtclTr_TimePrm final : public PtclTr_FloatPrm {
 public:
  PtclTr_TimePrm(int32_t index, const GraphedJitterValue& group) : PtclTr_FloatPrm(index), group(&group) {}
  bool Apply(float dt, PtclSysParticle& particle) override;

  const GraphedJitterValue* group;
};

// The frequency (radians per second) and amplitude of an oscillator, as the
// creator's group holds them.
struct OscillatorValues {
  const float* frequency;
  const float* amplitude;
};

// A cosine oscillator on value[i]: with a base b it swings the value between
// factors around b, without one it adds to it.
class PtclTr_Harmonic final : public PtclTr_FloatPrm {
 public:
  PtclTr_Harmonic(int32_t index, OscillatorValues group, float base, float phase)
      : PtclTr_FloatPrm(index), group(group), base(base), phase(phase) {}
  bool Apply(float dt, PtclSysParticle& particle) override;

  OscillatorValues group;
  float base;
  float phase;
};

// The same with smooth value noise in place of the cosine. The noise seed is
// drawn when the transform is made.
class PtclTr_Perlin final : public PtclTr_FloatPrm {
 public:
  PtclTr_Perlin(int32_t index, OscillatorValues group, float base);
  bool Apply(float dt, PtclSysParticle& particle) override;

  OscillatorValues group;
  float base;
  float time = 0;
  double persistence = 0.5;
  double frequency = 1.0;
  double amplitude = 2.0;
  int32_t octaves = 1;
  int32_t seed;
};

// The particle's colour (bytes as floats, 0..255) from a colour list: the
// first colour, a blend of the first two, or a pick from the list, at the
// particle's life or at a fixed position when the group asks for it.
class PtclTr_Color final : public ZOR_PtclTransform {
 public:
  PtclTr_Color(const ColorListParams& group, float fixedPosition) : group(&group), fixedPosition(fixedPosition) {}
  bool Apply(float dt, PtclSysParticle& particle) override;

  const ColorListParams* group;
  float fixedPosition;
};

}  // namespace zor
