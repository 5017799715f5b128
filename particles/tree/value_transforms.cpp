/*
 * Each Apply changes one value of the particle in place. The multiplying ones work on what earlier
 * transforms left there, so list order affects the result, while the inherited vector and the
 * colour overwrite. Float transforms go through Target and skip an index outside the block. The
 * two oscillators each keep their own running phase or time and share one formula. Every Apply
 * here returns true, so none of them ends a particle.
 */
#include "particles/tree/value_transforms.h"

#include <algorithm>
#include <cmath>

#include "core/math/vector.h"
#include "core/noise/noise.h"
#include "core/random.h"

namespace zor {
namespace {

// A COLORREF (red in the low byte) as red, green and blue bytes in floats.
Vec3 Channels(uint32_t colour) {
  return {float(colour & 0xFF), float((colour >> 8) & 0xFF), float((colour >> 16) & 0xFF)};
}

// The value with its base: ((w - b) x A + b) x value, or value + w x A without a base.
void Oscillate(float& value, float w, float base, float amplitude) {
  // With value 100, w 1 and amplitude 0.5, a base of 0.5 gives a factor of 0.75 and so 75; a base
  // of 0 gives 100.5.
  if (base != 0)
    value = ((w - base) * amplitude + base) * value;
  else
    value += w * amplitude;
}

}  // namespace

bool PtclTr_InheritVectorPrm::Apply(float, PtclSysParticle& particle) {
  PtclSysParticle* parent = particle.Parent();
  Vec3* own = particle.VectorAt(vector);
  if (parent && own) *own = *parent->VectorAt(vector);
  return true;
}

bool PtclTr_PrmMultiplicator::Apply(float, PtclSysParticle& particle) {
  if (float* v = Target(particle)) *v *= factor;
  return true;
}

bool PtclTr_RefMultiplicator::Apply(float, PtclSysParticle& particle) {
  if (float* v = Target(particle)) *v *= *factor;
  return true;
}

bool PtclTr_JitterCtrl::Apply(float, PtclSysParticle& particle) {
  if (float* v = Target(particle)) *v *= group.At(OwnRandom(particle));
  return true;
}

bool PtclTr_TimePrm::Apply(float, PtclSysParticle& particle) {
  if (float* v = Target(particle))
    *v *= group->graph.EvaluateFresh(particle.life) * JitterRef(group->jitter).At(OwnRandom(particle));
  return true;
}

bool PtclTr_Harmonic::Apply(float dt, PtclSysParticle& particle) {
  // Advances even when the index is outside the block; a step with dt 0 leaves the phase where it
  // was.
  phase += *group.frequency * dt;
  if (float* v = Target(particle)) Oscillate(*v, std::cos(phase), base, *group.amplitude);
  return true;
}

PtclTr_Perlin::PtclTr_Perlin(int32_t index, OscillatorValues group, float base)
    : PtclTr_FloatPrm(index), group(group), base(base) {
  // The remainder is at most 32766, so its square plus 2 is at most 1073610758 and fits the 32-bit
  // seed.
  const int64_t draw = Rand() % 0x7FFF;
  seed = int32_t(draw * draw + 2);
}

bool PtclTr_Perlin::Apply(float dt, PtclSysParticle& particle) {
  time += *group.frequency * dt;
  double n = 0, f = frequency, p = 1.0;
  for (int32_t octave = 0; octave < octaves; ++octave) {
    // Each further octave doubles the frequency and scales the weight by persistence: 1, then 0.5,
    // then 0.25 at the default.
    n += ValueNoise2D(time * f + seed, seed) * p;
    f *= 2;
    p *= persistence;
  }
  if (float* v = Target(particle)) Oscillate(*v, float(amplitude * n), base, *group.amplitude);
  return true;
}

bool PtclTr_Color::Apply(float, PtclSysParticle& particle) {
  const std::vector<uint32_t>& list = group->colours.value;
  if (list.empty()) return true;
  const float x = group->randomPosition.value != 0 ? fixedPosition : particle.life;
  switch (group->mode.value) {
    case 2: {
      const float n = float(list.size());
      const float k = std::floor(x * n);  // NaN and positions below 0 pick the first
      // With four colours, position 0.6 gives floor(2.4) = 2, the third; position 1 gives 4, which
      // is held to 3, the last.
      particle.colour = Channels(list[k >= 1 ? size_t(std::min(k, n - 1)) : 0]);
      break;
    }
    case 1: {
      const Vec3 from = Channels(list[0]);
      // A list of one colour blends with itself, so the index stays inside the list.
      const Vec3 to = Channels(list[std::min<size_t>(1, list.size() - 1)]);
      particle.colour = from + (to - from) * x;
      break;
    }
    default:
      particle.colour = Channels(list[0]);
  }
  return true;
}

}  // namespace zor
