#include "core/random.h"

#include <gtest/gtest.h>

namespace zor {
namespace {

TEST(Random, SequenceFromStartStateMatchesWindowsRuntime) {
  SRand(1);
  EXPECT_EQ(Rand(), 41);
  EXPECT_EQ(Rand(), 18467);
  EXPECT_EQ(Rand(), 6334);
  EXPECT_EQ(Rand(), 26500);
  EXPECT_EQ(Rand(), 19169);
}

TEST(Random, ReseedingReplaysAndDerivedDrawsStayInRange) {
  SRand(12345);
  const int first = Rand();
  SRand(12345);
  EXPECT_EQ(Rand(), first);
  for (int i = 0; i < 10000; ++i) {
    const float u = RandUnit();
    ASSERT_GE(u, 0.0f);
    ASSERT_LE(u, 1.0f);
    const int r = RandRange(-3, 5);
    ASSERT_GE(r, -3);
    ASSERT_LE(r, 5);
  }
  // Degenerate and full-width ranges neither divide by zero nor overflow.
  EXPECT_EQ(RandRange(7, 7), 7);
  EXPECT_EQ(RandRange(7, 2), 7);
  const int wide = RandRange(INT32_MIN, INT32_MAX);
  (void)wide;
}

TEST(Random, UnitDrawIsRandOver32767InSinglePrecision) {
  SRand(1);
  EXPECT_EQ(RandUnit(), 41.0f / 32767.0f);
}

}  // namespace
}  // namespace zor
