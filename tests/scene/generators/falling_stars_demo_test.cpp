// The embedded demo's falling stars, played as its slide plays them from
// many states of the program's random generator (a viewer reaches the slide
// with whatever state the slides before it left): every play must show
// shooting stars on the picture while the slide is shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>

#include "core/random.h"
#include "core/zor_string.h"
#include "platform/resources/resource_pack.h"
#include "player/app/player_app.h"
#include "player/app/project_loader.h"
#include "player/show/slide_show.h"
#include "scene/generators/falling_stars.h"
#include "tests/scene/generators/generator_fixtures.h"

namespace zor {
void InstallPlayerResources();
namespace test {
namespace {

// The night sky the slide shows (tools/demo/generator_slides.cpp).
constexpr float kNightWidth = 480, kNightHeight = 270;
constexpr double kStarFrame = 1.0 / 60;
// A star is seen once its head has shone at half its strength or more on
// the picture; the mark is kept in a channel the stars never read.
constexpr size_t kSeenChannel = 9;
constexpr float kSeen = -1.0f;

TEST(FallingStarsDemo, EveryPlayShowsStarsOnThePicture) {
  InstallPlayerResources();
  const auto bytes = OwnResources()->Find("DDS", kEmbeddedProjectId);
  ASSERT_TRUE(bytes);
  std::unique_ptr<ShowRoot> root = LoadProjectBytes(*bytes);
  auto* show = dynamic_cast<TQ_SlideShow_Light*>(root.get());
  ASSERT_TRUE(show);
  const TQ_SlideContainer* slide = nullptr;
  const TQ_FallingStars* stars = nullptr;
  for (const auto& s : show->slides)
    for (const auto& object : s->firstObjects)
      if (const auto* found = dynamic_cast<const TQ_FallingStars*>(object.get())) slide = s.Get(), stars = found;
  ASSERT_TRUE(stars) << "the demo has no falling stars";
  const double shownFrom = slide->fadeIn.value, shownTo = shownFrom + slide->show.value;

  std::ostringstream faults;
  int fewest = 1 << 30, total = 0;
  constexpr int kPlays = 200;
  for (int play = 1; play <= kPlays; ++play) {
    SRand(uint32_t(play) * 7919u);
    Running<TQ_FallingStars> run(*stars);
    int seen = 0;
    for (int frame = 0; frame * kStarFrame <= shownTo; ++frame) {
      const double t = frame * kStarFrame;
      run.object->Update(float(t));
      if (t < shownFrom) continue;
      for (Particle& star : run.copy.emissionPoints) {
        const Vec3 p = star.position;
        const bool onPicture = p.x >= 0 && p.x < kNightWidth && p.y >= 0 && p.y < kNightHeight;
        if (onPicture && star.channels[kChannelAlpha] >= 0.5f && star.channels[kSeenChannel] != kSeen) {
          star.channels[kSeenChannel] = kSeen;
          ++seen;
        }
      }
    }
    fewest = std::min(fewest, seen);
    total += seen;
    if (seen < 2) faults << " play " << play << " shows " << seen << ";";
  }
  EXPECT_EQ(faults.str(), "") << "stars seen on the picture in " << slide->show.value
                               << " s of show (at least 2; fewest " << fewest << ", mean " << double(total) / kPlays
                               << "):";
}

}  // namespace
}  // namespace test
}  // namespace zor
