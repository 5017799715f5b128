/*
 * Pins the noise functions to exact values and to general properties. The lattice function feeds
 * the one- and two-dimensional value noise, so its values reappear there at whole coordinates;
 * Perlin noise instead depends on a permutation table that a seed makes repeatable. Changing the
 * hashing, the truncation or the interpolation shifts the pinned numbers.
 */
#include "core/noise/noise.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/noise/mersenne_twister.h"

namespace zor {
namespace {

TEST(Noise, LatticeValuesWrapInThirtyTwoBits) {
  EXPECT_DOUBLE_EQ(LatticeValue(0), -0.2817909838631749);
  EXPECT_DOUBLE_EQ(LatticeValue(1), -0.2263730512931943);
  EXPECT_DOUBLE_EQ(LatticeValue(2), 0.29363288078457117);
  EXPECT_DOUBLE_EQ(LatticeValue(static_cast<uint32_t>(-1)), 0.9001262886449695);
  for (uint32_t n : {0u, 12345u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu}) {
    const double v = LatticeValue(n);
    // The range is open at -1 and closed at 1.
    EXPECT_GT(v, -1.0);
    EXPECT_LE(v, 1.0);
  }
}

TEST(Noise, ValueNoise1DAtKnownPoints) {
  struct Case {
    int octaves;
    double x, divisor, persistence, expected;
  };
  // Zero or negative octaves give 0. With one octave and divisor 1, x = 2 falls on a lattice point
  // and returns LatticeValue(2).
  const Case cases[] = {
      {0, 12.5, 75.0, 0.5, 0.0},
      {-3, 12.5, 75.0, 0.5, 0.0},
      {1, 0.0, 1.0, 0.5, -0.2817909838631749},         // integer g gives the lattice value
      {1, 2.0, 1.0, 0.5, 0.29363288078457117},
      {3, 50 * 1.3, 75.0, 0.5, -0.09490771890694746},  // flicker of a light at t = 1.3 s
      {2, 10 * 7.7, 75.0, 0.5, -0.08057315288784703},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(ValueNoise1D(c.octaves, c.x, c.divisor, c.persistence), c.expected)
        << c.octaves << " " << c.x;
  }
  // Between -1 and 0 the truncation toward zero interpolates lattice(0) .. lattice(1).
  const double w = (1.0 - std::cos(-0.5 * 3.1415927)) * 0.5;
  // Here -0.5 truncates to 0 and leaves a fraction of -0.5; cosine is even, so w is about 0.5 and
  // the result about -0.254, midway between lattice(0) and lattice(1). Rounding down would bring
  // in lattice(-1) instead.
  EXPECT_DOUBLE_EQ(ValueNoise1D(1, -0.5, 1.0, 0.5), LatticeValue(0) * (1 - w) + LatticeValue(1) * w);
}

TEST(Noise, ValueNoise2DAtKnownPoints) {
  EXPECT_DOUBLE_EQ(ValueNoise2D(0.5, 0.25), -0.029127677145879716);
  EXPECT_DOUBLE_EQ(ValueNoise2D(3.0, 4.0), -0.24242212995886803);
  EXPECT_DOUBLE_EQ(ValueNoise2D(-0.5, 0.0), -0.0897336807101965);
}

TEST(Noise, HostileArgumentsStayFinite) {
  // Converting a double that an integer type cannot hold is undefined in C++, so these include
  // infinities, NaN and values just outside the 32-bit ranges.
  const double nasty[] = {1e300, -1e300, INFINITY, -INFINITY, NAN, 4294967296.5, -2147483649.25};
  for (double v : nasty) {
    EXPECT_TRUE(std::isfinite(ValueNoise1D(4, v, 1.0, 0.5))) << v;
    EXPECT_TRUE(std::isfinite(ValueNoise2D(v, v))) << v;
    EXPECT_TRUE(std::isfinite(PerlinNoise3D(PerlinPermutation(7), v, 0.5, v))) << v;
  }
}

TEST(Noise, MersenneTwisterMatchesReferenceSequence) {
  MersenneTwister mt(5489);
  // These are the first outputs of the standard 32-bit generator for its default seed, 5489.
  EXPECT_EQ(mt.Next(), 3499211612u);
  EXPECT_EQ(mt.Next(), 581869302u);
  EXPECT_EQ(mt.Next(), 3890346734u);
  for (int i = 0; i < 1000; ++i) ASSERT_LT(mt.Below(7), 7u);
}

TEST(Noise, PermutationIsRepeatedPermutationAndSeedable) {
  // Equal seeds give equal tables, while two tables made without a seed must differ.
  const PerlinPermutation a(1), b(1), c(2), fresh1, fresh2;
  EXPECT_EQ(a.Entries(), b.Entries());
  EXPECT_NE(a.Entries(), c.Entries());
  EXPECT_NE(fresh1.Entries(), fresh2.Entries());
  for (const PerlinPermutation* t : {&a, &c, &fresh1}) {
    std::array<int32_t, 256> first{};
    std::copy_n(t->Entries().begin(), 256, first.begin());
    // The second half repeats the first, so an index up to 511 needs no wrapping.
    for (int i = 0; i < 256; ++i) ASSERT_EQ((*t)[256 + i], (*t)[i]);
    std::sort(first.begin(), first.end());
    // After sorting, finding i at place i proves that each of 0 to 255 occurs exactly once.
    for (int i = 0; i < 256; ++i) ASSERT_EQ(first[static_cast<size_t>(i)], i);
  }
}

TEST(Noise, PerlinIsZeroOnLatticeAndBoundedBetween) {
  const PerlinPermutation table(42);
  for (double x : {0.0, 1.0, -3.0, 255.0, 256.0, 1000.0}) {
    EXPECT_EQ(PerlinNoise3D(table, x, x + 2.0, -x), 0.0);
  }
  // Tracks the largest magnitude, because a function that returned 0 everywhere would pass the
  // bound above.
  double spread = 0.0;
  for (int i = 0; i < 500; ++i) {
    const double v = PerlinNoise3D(table, i * 0.173, i * 0.311, i * 0.057);
    ASSERT_LE(std::fabs(v), 1.5);
    spread = std::max(spread, std::fabs(v));
  }
  EXPECT_GT(spread, 0.1);
  // The lattice repeats every 256 units.
  EXPECT_DOUBLE_EQ(PerlinNoise3D(table, 0.25, 0.5, 0.75), PerlinNoise3D(table, 256.25, 0.5, 0.75));
}

}  // namespace
}  // namespace zor
