/*
 * Turns coordinates into repeatable noise. The noise functions split a coordinate into a lattice
 * index and a fraction, take pseudo-random values or gradients at nearby lattice points and blend
 * them by the fraction. The value noises hash the index arithmetically and keep no state; the
 * gradient noise reads a permutation table that is shuffled at construction.
 */
#include "core/noise/noise.h"

#include <sys/random.h>

#include <cmath>

#include "core/noise/mersenne_twister.h"

namespace zor {
namespace {

constexpr double kNoisePi = 3.1415927;

// g split at the whole number `whole` (g rounded one way or the other) into a
// lattice index, wrapped modulo 2^32, and the remaining fraction. Non-finite
// input sits on lattice point 0.
struct LatticeSplit {
  uint32_t index = 0;
  double fraction = 0.0;
};

LatticeSplit SplitAt(double g, double whole) {
  if (!std::isfinite(g)) return {};
  // fmod brings the magnitude below 2^32, which keeps the conversion to int64_t defined; going on
  // to uint32_t wraps negatives, so -1 becomes 4294967295.
  const double wrapped = std::fmod(whole, 4294967296.0);
  return {static_cast<uint32_t>(static_cast<int64_t>(wrapped)), g - whole};
}

// At -1.25 this gives index -1 (wrapped) and fraction -0.25, while SplitFloor gives -2 and 0.75.
LatticeSplit SplitTowardZero(double g) { return SplitAt(g, std::trunc(g)); }
LatticeSplit SplitFloor(double g) { return SplitAt(g, std::floor(g)); }

double CosineBlend(double a, double b, double fraction) {
  const double w = (1.0 - std::cos(fraction * kNoisePi)) * 0.5;
  return a * (1.0 - w) + b * w;
}

double SmoothStep(double t) { return 3.0 * t * t - 2.0 * t * t * t; }

double Fade(double t) { return t * t * t * (t * (t * 6.0 - 15.0) + 10.0); }

double Lerp(double t, double a, double b) { return a + t * (b - a); }

// The low four bits choose two of the three axes and their signs: h = 14 gives y - x.
double Grad(int32_t hash, double x, double y, double z) {
  const int h = hash & 15;
  const double first = h < 8 ? x : y;
  const double second = h < 4 ? y : (h == 12 || h == 14 ? x : z);
  return ((h & 1) == 0 ? first : -first) + ((h & 2) == 0 ? second : -second);
}

uint32_t SystemSeed() {
  uint32_t seed = 0;
  if (getrandom(&seed, sizeof seed, 0) != static_cast<ssize_t>(sizeof seed)) {
    seed = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&seed));
  }
  return seed;
}

}  // namespace

double LatticeValue(uint32_t n) {
  const uint32_t m = n ^ (n << 13);
  // The mask leaves 31 bits, so h / 2^30 lies in [0, 2); n = 0 gives h = 1376312589 and a result
  // of about -0.28.
  const uint32_t h = (m * (m * m * 15731u + 789221u) - 771171059u) & 0x7FFFFFFFu;
  return 1.0 - static_cast<double>(h) / 1073741824.0;
}

double ValueNoise1D(int octaves, double x, double divisor, double persistence) {
  double sum = 0.0;
  for (int i = 0; i < octaves; ++i) {
    const double frequency = std::ldexp(1.0, i);
    const double amplitude = std::pow(persistence, i);
    // A zero divisor yields infinity or NaN, which SplitAt maps to lattice point 0.
    const LatticeSplit s = SplitTowardZero(frequency * x / divisor);
    sum += CosineBlend(LatticeValue(s.index), LatticeValue(s.index + 1u), s.fraction) * amplitude;
  }
  return sum;
}

double ValueNoise2D(double x, double y) {
  const LatticeSplit sx = SplitTowardZero(x);
  const LatticeSplit sy = SplitTowardZero(y);
  const uint32_t n = sx.index + 57u * sy.index;
  const auto at = [n](int32_t dx, int32_t dy) {
    return LatticeValue(n + static_cast<uint32_t>(dx) + 57u * static_cast<uint32_t>(dy));
  };
  const auto smooth = [&at](int32_t a, int32_t b) {
    const double corners = at(a - 1, b - 1) + at(a + 1, b - 1) + at(a - 1, b + 1) + at(a + 1, b + 1);
    const double sides = at(a - 1, b) + at(a + 1, b) + at(a, b - 1) + at(a, b + 1);
    // The nine weights add up to 1 (4/16 + 4/8 + 1/4), so smoothing stays within the range of the
    // hash.
    return corners * 0.0625 + sides * 0.125 + at(a, b) * 0.25;
  };
  const double wx0 = SmoothStep(1.0 - sx.fraction), wx1 = SmoothStep(sx.fraction);
  const double wy0 = SmoothStep(1.0 - sy.fraction), wy1 = SmoothStep(sy.fraction);
  return (smooth(0, 0) * wx0 + smooth(1, 0) * wx1) * wy0 + (smooth(0, 1) * wx0 + smooth(1, 1) * wx1) * wy1;
}

PerlinPermutation::PerlinPermutation() { Shuffle(SystemSeed()); }

PerlinPermutation::PerlinPermutation(uint32_t seed) { Shuffle(seed); }

void PerlinPermutation::Shuffle(uint32_t seed) {
  for (int i = 0; i < kSize; ++i) entries_[static_cast<std::size_t>(i)] = i;
  MersenneTwister twister(seed);
  // Fisher-Yates from the top: the bound i + 1 lets an entry stay where it is, without which some
  // orders could not occur.
  for (uint32_t i = kSize - 1; i > 0; --i) {
    std::swap(entries_[i], entries_[twister.Below(i + 1)]);
  }
  for (size_t i = 0; i < kSize; ++i) entries_[kSize + i] = entries_[i];
}

double PerlinNoise3D(const PerlinPermutation& p, double x, double y, double z) {
  const LatticeSplit sx = SplitFloor(x), sy = SplitFloor(y), sz = SplitFloor(z);
  const int32_t X = static_cast<int32_t>(sx.index & 255u);
  const int32_t Y = static_cast<int32_t>(sy.index & 255u);
  const int32_t Z = static_cast<int32_t>(sz.index & 255u);
  x = sx.fraction;
  y = sy.fraction;
  z = sz.fraction;
  const double u = Fade(x), v = Fade(y), w = Fade(z);
  // X, Y, Z and the table entries are at most 255, so the largest index used below is 255 + 255 +
  // 1 = 511; the second copy of the permutation spares any wrapping.
  const int32_t A = p[X] + Y, AA = p[A] + Z, AB = p[A + 1] + Z;
  const int32_t B = p[X + 1] + Y, BA = p[B] + Z, BB = p[B + 1] + Z;
  return Lerp(w,
              Lerp(v, Lerp(u, Grad(p[AA], x, y, z), Grad(p[BA], x - 1, y, z)),
                   Lerp(u, Grad(p[AB], x, y - 1, z), Grad(p[BB], x - 1, y - 1, z))),
              Lerp(v, Lerp(u, Grad(p[AA + 1], x, y, z - 1), Grad(p[BA + 1], x - 1, y, z - 1)),
                   Lerp(u, Grad(p[AB + 1], x, y - 1, z - 1), Grad(p[BB + 1], x - 1, y - 1, z - 1))));
}

}  // namespace zor
