#pragma once
// Routines that shape one value of a particle over its age: ramps, and the
// oscillations the settings block gives each particle (with their makers).
#include <cstdint>

#include "core/groups/scale_groups.h"
#include "core/safe_ptr.h"
#include "particles/presets/engine/ctrl_particle.h"

namespace zor {

// A routine working on one value of the particle (CtrlParticle::Value).
class FloatParamRoutine : public InnerParticleRoutine {
 public:
  explicit FloatParamRoutine(int index) : index(index) {}

  int index;
};

// Moves the value at `rate` per second of age until `remaining` has been
// added (with the sign of the rate).
class IPR_Increment final : public FloatParamRoutine {
 public:
  IPR_Increment(int index, float remaining, float rate) : FloatParamRoutine(index), remaining(remaining), rate(rate) {}
  bool Apply(float dt, CtrlParticle& particle) override;

  float lastAge = 0.0f;
  float remaining;
  float rate;
};

// Multiplies factor `index` by `from` until age t1, by `to` after t2 and by
// the straight ramp between them in between.
class IPR_IncrementM final : public FloatParamRoutine {
 public:
  IPR_IncrementM(int factor, float from, float to, float t1, float t2)
      : FloatParamRoutine(factor), from(from), to(to), t1(t1), t2(t2) {}
  bool Apply(float dt, CtrlParticle& particle) override;

  float from, to, t1, t2;
};

class OscilationRoutine : public FloatParamRoutine {
 public:
  using FloatParamRoutine::FloatParamRoutine;
};

// factor x= cos(age x frequency + phase) x amplitude + base.
class IPR_Harmonic final : public OscilationRoutine {
 public:
  IPR_Harmonic(int factor, float phase, float base, float frequency, float amplitude)
      : OscilationRoutine(factor), phase(phase), base(base), frequency(frequency), amplitude(amplitude) {}
  bool Apply(float dt, CtrlParticle& particle) override;

  float phase, base, frequency, amplitude;
};

// Three octaves of value noise along the particle's own time.
struct NoiseRecord {
  double persistence = 0.5;
  double frequency = 0.0;
  double amplitude = 0.0;
  int32_t octaves = 3;
  int32_t seed = 0;
};

// factor x= amplitude x noise(time) + base. Made with its seed drawn and
// applied once at once.
class IPR_Perlin final : public OscilationRoutine {
 public:
  IPR_Perlin(CtrlParticle& particle, int factor, float amplitude, float base, float frequency);
  bool Apply(float dt, CtrlParticle& particle) override;
  // Three octaves of value noise in double precision: as dear as some
  // sixteen plain routines.
  uint32_t Work() const override { return 16; }

  float time = 0.0f;
  float base;
  TQ_SafePtr<NoiseRecord> noise;
};

// The particle's oscillation of factor k from `params`: a cosine with a random
// phase, or noise, around 1 - amplitude (so the factor swings below 1). It is
// applied once at once and then added to the particle's routines; kind 0
// (none) makes nothing and draws nothing.
void CreateHarmonicRoutine(const HarmonicParams& params, int factor, CtrlParticle& particle);
// The same around 0: an offset in pixels (the wobbles of the quad).
void CreateHarmonicRoutineAlt(const HarmonicParams& params, int factor, CtrlParticle& particle);

}  // namespace zor
