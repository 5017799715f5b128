// Emitter geometries and birth counters.
#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <vector>

#include "core/random.h"
#include "particles/presets/engine/birth_counters.h"
#include "particles/presets/engine/emitters.h"
#include "tests/support/bounded_run.h"

namespace zor::test {
namespace {

using namespace std::chrono_literals;

TEST(BirthCounters, EvenRateCarriesItsFraction) {
  ZOR_EvenImitter even;  // 100 x 0.2 = 20 per second
  std::vector<int32_t> births;
  for (int i = 0; i < 5; ++i) births.push_back(even.BirthCount(0.016f));
  EXPECT_EQ(births, (std::vector<int32_t>{0, 0, 0, 1, 0}));
  int32_t second = 0;
  for (int i = 0; i < 1000; ++i) second += even.BirthCount(0.016f);
  EXPECT_NEAR(second, 320, 1);  // 16 s at 20 per second
  ZOR_EvenImitter fifth;
  EXPECT_EQ(fifth.BirthCount(0.2f), 4);
  ZOR_EvenImitter stopped;
  stopped.rate.SetValue(0);
  EXPECT_EQ(stopped.BirthCount(0.5f), 0);
  EXPECT_EQ(stopped.accumulator, 0.0f);  // kept for when the rate rises
  ZOR_EvenImitter flood;
  flood.rate.SetValue(UINT32_MAX);
  EXPECT_EQ(flood.BirthCount(1000.0f), 2147483520);  // no overflow, the system takes its bound
}

TEST(BirthCounters, RandomIntervals) {
  for (uint32_t seed : {1u, 2u, 3u, 99u}) {
    SRand(seed);
    ZOR_RndImitter rnd;
    rnd.minInterval.value = 0.5f;
    rnd.maxInterval.value = 1.5f;
    const int32_t n = rnd.BirthCount(3.0f);
    EXPECT_GE(n, 2) << "seed " << seed;
    EXPECT_LE(n, 6) << "seed " << seed;
  }
  ZOR_RndImitter every;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(every.BirthCount(0.01f), 1);
}

// Stored intervals that never move the next birth on end every call anyway.
TEST(BirthCounters, RandomIntervalsThatCannotCatchUpStillEnd) {
  const struct {
    const char* what;
    float lo, hi;
    int32_t most;
  } cases[] = {
      {"negative intervals count as 0: one birth per call", -1.0f, -0.5f, 1},
      {"not a number counts as 0", std::numeric_limits<float>::quiet_NaN(), 0.0f, 1},
      {"tiny intervals are capped per call", 1e-30f, 1e-30f, ZOR_RndImitter::kMaxBirthsPerCall},
  };
  for (const auto& c : cases) {
    FinishesWithin(10s, c.what, [&] {
      ZOR_RndImitter rnd;
      rnd.minInterval.value = c.lo;
      rnd.maxInterval.value = c.hi;
      rnd.elapsed = 1e6f;  // far along: small steps no longer move a large time
      rnd.next = 1e6f;
      for (int i = 0; i < 3; ++i) EXPECT_LE(rnd.BirthCount(0.25f), c.most) << c.what;
    });
  }
}

TEST(Emitters, GeometriesAndTheirDraws) {
  ZOR_CircleImitter circle;
  circle.point.value = {5, 6, 0};
  SRand(1);
  for (const auto& p : circle.Emit(3)) EXPECT_EQ(p->position, (Vec3{5, 6, 0}));
  EXPECT_EQ(Rand(), 11478);  // two draws a particle: this is the seventh of the sequence

  ZOR_SectorImitter up;
  up.point.value = {100, 100, 0};
  up.direction.value = 90;
  up.radius.value = 50;
  SRand(7);
  for (const auto& p : up.Emit(20)) {
    EXPECT_NEAR(p->position.x, 100, 1e-4);
    EXPECT_LE(p->position.y, 100);  // straight up the screen
    EXPECT_GE(p->position.y, 50 - 1e-4);
  }
  ZOR_RectImitter rect;
  rect.rect.SetCentredRect(20, 10, 50, 50, 7);
  SRand(1);
  const CtrlParticleList in = rect.Emit(1);
  EXPECT_FLOAT_EQ(in[0].position.y, 45 + 10 * (41.0f / 32767));  // y from the first draw
  EXPECT_FLOAT_EQ(in[0].position.x, 40 + 20 * (18467.0f / 32767));
  EXPECT_EQ(in[0].position.z, 0);
  EXPECT_TRUE(rect.Emit(0).Empty());
  EXPECT_TRUE(rect.Emit(-4).Empty());
}

TEST(Emitters, PositionArrayRefillsFreedPlaces) {
  ZOR_PosArrImitter places;
  for (int i = 0; i < 3; ++i) {
    places.slots->positions.push_back({{float(i), 0, 0}, nullptr});
    places.slots->free.push_back(i);
  }
  CtrlParticleList born = places.Emit(5);
  ASSERT_EQ(born.Count(), 3u);
  EXPECT_TRUE(places.slots->free.empty());
  EXPECT_TRUE(places.Emit(1).Empty());
  for (const auto& p : born) EXPECT_TRUE(p->Step(1.0f));  // the death routine never ends a particle
  const float x = born[1].position.x;
  // Releasing one particle frees its place, whatever ended its life.
  CtrlParticleList rest;
  rest.PushBack(TQ_SafePtr<CtrlParticle>(born.begin()[0]));
  rest.PushBack(TQ_SafePtr<CtrlParticle>(born.begin()[2]));
  born.Clear();
  ASSERT_EQ(places.slots->free.size(), 1u);
  EXPECT_EQ(places.slots->free[0], int32_t(x));
  EXPECT_EQ(places.slots->positions[size_t(x)].death, nullptr);
  ASSERT_EQ(places.Emit(2).Count(), 1u);
  // The places outlive the emitter for particles still alive.
  {
    ZOR_PosArrImitter gone;
    gone.slots->positions.push_back({{9, 9, 0}, nullptr});
    gone.slots->free.push_back(0);
    rest = gone.Emit(1);
  }
  rest.Clear();
}

}  // namespace
}  // namespace zor::test
