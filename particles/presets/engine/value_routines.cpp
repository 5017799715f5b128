/*
 * Routines that change one value of a particle each time they are applied, and the two makers that
 * hand a newborn its oscillations. One ramp adds to its value; the other ramp, the cosine and the
 * noise multiply theirs, so several on one factor combine.
 */
#include "particles/presets/engine/value_routines.h"

#include <algorithm>
#include <cmath>

#include "core/noise/noise.h"
#include "core/random.h"

namespace zor {
namespace {

constexpr float kTwoPi = 6.2831855f;

// Amplitude 0.25 around one gives base 0.75, so the cosine swings the factor between 0.5 and 1.
// The noise is passed 4a because its constructor halves the amplitude.
void CreateOscillation(const HarmonicParams& params, int k, CtrlParticle& p, bool aroundOne) {
  const float a = params.amplitude.result;
  const float f = params.frequency.result;
  const float base = aroundOne ? 1.0f - a : 0.0f;
  if (params.kind.value == HarmonicParams::kCosine) {
    const float phase = RandUnit() * kTwoPi;
    auto routine = TQ_SafePtr<InnerParticleRoutine>::Make<IPR_Harmonic>(k, phase, base, f, a);
    routine->Apply(0.0f, p);
    p.AddRoutine(routine, false);
  } else if (params.kind.value == HarmonicParams::kNoise) {
    p.AddRoutine(TQ_SafePtr<InnerParticleRoutine>::Make<IPR_Perlin>(p, k, 4.0f * a, base, f), false);
  }
}

}  // namespace

bool IPR_Increment::Apply(float, CtrlParticle& p) {
  const float age = p.Age();
  // The last step is clipped to what is left: with remaining 5 and rate -2, age 2 adds -4 and age
  // 3 only -1, after which remaining is negative and the value rests.
  if (remaining > 0 && age > lastAge) {
    const float d = std::fabs((age - lastAge) * rate);
    if (float* value = p.Value(index)) *value += std::copysign(std::min(remaining, d), rate);
    remaining -= d;
    lastAge = age;
  }
  return true;
}

bool IPR_IncrementM::Apply(float, CtrlParticle& p) {
  const float age = p.Age();
  float f = to;
  // With t1 equal to t2 the ramp branch is never reached, so nothing divides by zero.
  if (age <= t1)
    f = from;
  else if (age <= t2)
    f = from + (to - from) * (age - t1) / (t2 - t1);
  if (float* value = p.Value(CtrlParticle::kParams + index)) *value *= f;
  return true;
}

bool IPR_Harmonic::Apply(float, CtrlParticle& p) {
  if (float* value = p.Value(CtrlParticle::kParams + index))
    *value *= std::cos(p.Age() * frequency + phase) * amplitude + base;
  return true;
}

IPR_Perlin::IPR_Perlin(CtrlParticle& particle, int factor, float amplitude, float base, float frequency)
    : OscilationRoutine(factor), base(base), noise(new NoiseRecord) {
  noise->frequency = frequency;
  noise->amplitude = 0.5 * double(amplitude);
  const int32_t r = Rand() % kRandMax;
  noise->seed = r * r + 2;
  Apply(0.0f, particle);
}

bool IPR_Perlin::Apply(float dt, CtrlParticle& p) {
  // Noise runs on the summed dt, not on the particle's age as the cosine does.
  time += dt;
  const NoiseRecord& n = *noise;
  double sum = 0, weight = 1, g = n.frequency;
  for (int32_t i = 0; i < n.octaves; ++i) {
    sum += ValueNoise2D(double(n.seed), double(n.seed) + double(time) * g) * weight;
    weight *= n.persistence;
    g *= 2;
  }
  if (float* value = p.Value(CtrlParticle::kParams + index)) *value *= float(n.amplitude * sum) + base;
  return true;
}

void CreateHarmonicRoutine(const HarmonicParams& params, int factor, CtrlParticle& particle) {
  CreateOscillation(params, factor, particle, true);
}

void CreateHarmonicRoutineAlt(const HarmonicParams& params, int factor, CtrlParticle& particle) {
  CreateOscillation(params, factor, particle, false);
}

}  // namespace zor
