// How many shooting stars are born over a long run: a pass whenever rate x
// the time since the last pass reaches a whole star, k = twice that whole
// number, and a count drawn uniformly from 0 to k, so k / 2 stars a pass on
// average. Counted over 100 s of generator time and held to bounds worked
// from that rule, four standard deviations wide.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "core/random.h"
#include "scene/generators/falling_stars.h"
#include "tests/scene/generators/generator_fixtures.h"

namespace zor::test {
namespace {

struct StarRateCase {
  uint32_t rateValue;  // stored; stars per second = value x 0.02
  double step;         // seconds per frame
  int fewestPasses, mostPasses;  // passes over 100 s, from the frames each takes
  int k;                         // twice the whole stars owed at a pass
};

// 2 a second at 64 frames a second: a pass every 32 frames (0.5 s), k = 2.
// 16 a second at 8 frames a second: every frame owes 2 whole stars, k = 4.
// The demo's 1.2 a second at 60 frames a second: a pass every 50 frames
// (0.833 s), or 51 when the float sum of the steps falls just short.
const StarRateCase kStarRates[] = {
    {100, 1.0 / 64, 200, 200, 2},
    {800, 0.125, 800, 800, 4},
    {60, 1.0 / 60, 100 * 60 / 51, 100 * 60 / 50, 2},
};

TEST(FallingStarsRate, BirthsOver100SecondsFollowTheRate) {
  for (const StarRateCase& c : kStarRates) {
    SCOPED_TRACE(testing::Message() << "rate value " << c.rateValue << ", step " << c.step);
    TQ_FallingStars stars;
    stars.starRate.SetValue(c.rateValue);
    stars.starSpeed.SetValue(10);
    stars.direction.SetValue(270);
    stars.steadyTime.SetValue(100000000);  // longer than the run: no star dies, every birth stays counted
    stars.region.SetCentredRect(200, 100, 100, 50, 0);
    Running<TQ_FallingStars> run(stars);
    SRand(1);
    std::map<int, int> passesByCount;  // stars born at a pass -> passes
    int passes = 0, births = 0, strayBirths = 0;
    for (int frame = 0; frame * c.step <= 100.0 + 1e-9; ++frame) {
      const size_t before = run.copy.emissionPoints.size();
      const float lastPass = run.copy.starRate.lastEmission;
      run.object->Update(float(frame * c.step));
      const int born = int(run.copy.emissionPoints.size() - before);
      births += born;
      if (run.copy.starRate.lastEmission != lastPass) {
        ++passes;
        ++passesByCount[born];
      } else {
        strayBirths += born;
      }
    }
    EXPECT_EQ(strayBirths, 0) << "stars born between passes";
    EXPECT_GE(passes, c.fewestPasses);
    EXPECT_LE(passes, c.mostPasses);
    // A pass's count is uniform on 0..k: mean k / 2, variance k (k + 2) / 12.
    const double mean = passes * c.k / 2.0, sd = std::sqrt(passes * c.k * (c.k + 2) / 12.0);
    EXPECT_NEAR(births, mean, 4 * sd) << "mean " << mean << ", sd " << sd;
    // Each count 0..k is a binomial share 1 / (k + 1) of the passes.
    const double p = 1.0 / (c.k + 1), each = passes * p, eachSd = std::sqrt(passes * p * (1 - p));
    for (int count = 0; count <= c.k; ++count)
      EXPECT_NEAR(passesByCount[count], each, 4 * eachSd) << "passes with " << count << " stars";
    EXPECT_EQ(passesByCount.upper_bound(c.k), passesByCount.end()) << "a pass with more than k stars";
  }
}

}  // namespace
}  // namespace zor::test
