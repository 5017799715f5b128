/*
 * Pins the random generator to known sequences, checks the ranges of the derived draws and
 * compares skipping with drawing. The generator state is shared by the whole program, so a test
 * that expects exact numbers seeds it first.
 */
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
  // The span is 2^32 - 1, more than an int32_t can hold. The call just has to complete; its value
  // is not checked.
  const int wide = RandRange(INT32_MIN, INT32_MAX);
  (void)wide;
}

TEST(Random, UnitDrawIsRandOver32767InSinglePrecision) {
  SRand(1);
  EXPECT_EQ(RandUnit(), 41.0f / 32767.0f);
}

TEST(Random, SkippingLeavesTheStateTheDrawsWouldHaveLeft) {
  for (uint64_t n : {uint64_t{0}, uint64_t{1}, uint64_t{2}, uint64_t{7}, uint64_t{1000}, uint64_t{65537}}) {
    SRand(99);
    for (uint64_t i = 0; i < n; ++i) Rand();
    const uint32_t drawn = RandState();
    SRand(99);
    RandSkip(n);
    // The full state is compared because different states can give the same next draw.
    EXPECT_EQ(RandState(), drawn) << n;
  }
  // The state has period 2^32: skipping that many leaves it where it was.
  SRand(5);
  RandSkip(uint64_t{1} << 32);
  EXPECT_EQ(RandState(), 5u);
}

}  // namespace
}  // namespace zor
