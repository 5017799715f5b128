#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace zor {

// Smooth pseudo-random functions for flicker, wobble and flow.
// The two value noises are pure functions of their arguments; the gradient
// noise works over a per-object permutation table.

// Hash of an integer lattice point to a value in (-1, 1]. Integer arithmetic
// wraps modulo 2^32.
double LatticeValue(uint32_t n);

// One-dimensional value noise summed over `octaves` octaves (none when <= 0):
// octave i samples at 2^i * x / divisor with amplitude persistence^i.
double ValueNoise1D(int octaves, double x, double divisor, double persistence);

// Smoothed two-dimensional value noise, in (-1, 1].
double ValueNoise2D(double x, double y);

// 512 entries: a permutation of 0..255 followed by the same permutation again.
class PerlinPermutation {
 public:
  static constexpr int kSize = 256;

  // Shuffled from a seed taken from the operating system's entropy source, so
  // every table differs from run to run.
  PerlinPermutation();
  // Shuffled from the given seed (tests, reproducible fields).
  explicit PerlinPermutation(uint32_t seed);

  int32_t operator[](int i) const { return entries_[static_cast<std::size_t>(i)]; }
  const std::array<int32_t, 2 * kSize>& Entries() const { return entries_; }

 private:
  void Shuffle(uint32_t seed);
  std::array<int32_t, 2 * kSize> entries_{};
};

// Improved gradient noise in three dimensions over the given table; 0 at
// every integer lattice point.
double PerlinNoise3D(const PerlinPermutation& table, double x, double y, double z);

}  // namespace zor
