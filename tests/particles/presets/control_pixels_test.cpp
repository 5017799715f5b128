// Control-engine particles drawn headless on the OpenGL back end through the
// slide renderer, from a project document: the sprite and the effect resolve
// through their links, the effect being this family's.
#include <gtest/gtest.h>

#include <tuple>

#include "tests/particles/presets/control_pixels_fixture.h"

namespace zor::test {
namespace {

// Two opaque grey dots overlapping over the blue stripe.
TEST_F(ControlPixelsTest, SumBrightensOverlapsNormalDoesNot) {
  for (int32_t blend : {0, 1}) {
    SCOPED_TRACE(blend ? "BlendSum" : "BlendNormal");
    ZOR_ParticleSystemCtrl& system =
        Make({{230, 100, 0}, {250, 100, 0}}, 0x404040, 40, [&](PtclSysSettings& s) { s.blendMode.value = blend; });
    ASSERT_TRUE(system.settings.effect) << "the carried effect link takes this family's effect";
    DrawFrame();
    const uint32_t single = At(218, 100), overlap = At(240, 100), outside = At(285, 100);
    EXPECT_TRUE(gfx::testing::Near(outside, kBlue, 3));
    if (blend) {
      EXPECT_NEAR(Channel(single, 16), 0x40, 3);  // added to blue
      EXPECT_NEAR(Channel(single, 0), 0xFF, 3);
      EXPECT_NEAR(Channel(overlap, 16), 0x80, 4);  // twice over
    } else {
      EXPECT_TRUE(gfx::testing::Near(single, 0xFF404040, 3));
      EXPECT_TRUE(gfx::testing::Near(overlap, 0xFF404040, 3));  // covered, not brighter
    }
  }
}

// A white dot on the red stripe with a yellow screen glow.
TEST_F(ControlPixelsTest, ScreenGlowLightsNearTheParticleAndKeepsThePicture) {
  ZOR_ParticleSystemCtrl& system = Make({{150, 100, 0}}, 0xFFFFFF, 16, [](PtclSysSettings& s) {
    s.glowMode.value = PtclSysSettings::kScreenGlow;
  });
  ASSERT_EQ(mech_->NeedsPass(), 1);
  ASSERT_TRUE(system.settings.glow && system.settings.glow->effect);
  DrawFrame();
  EXPECT_TRUE(gfx::testing::Near(At(150, 100), kWhite, 3));  // the dot, drawn over its glow
  const uint32_t near = At(150, 112);  // four pixels below the dot's edge
  EXPECT_NEAR(Channel(near, 16), 0xFF, 3);
  EXPECT_GT(Channel(near, 8), 40);  // yellow glow screened over red
  for (auto [x, y, colour] : {std::tuple{150.0f, 20.0f, kRed}, {50.0f, 100.0f, kGreen}, {250.0f, 100.0f, kBlue},
                               {350.0f, 180.0f, kWhite}})
    EXPECT_TRUE(gfx::testing::Near(At(x, y), colour, 3)) << x << "," << y;
}

// A glow's blur and composite are kept to where the glow can show. Per glow
// mode, a half-grey dot by the picture's corner (its glow meets the edge)
// and one on the red stripe: the frame drawn so is the frame drawn whole,
// pixel for pixel, and the glow shows in it.
TEST_F(ControlPixelsTest, GlowKeptToWhereItShowsDrawsTheFrameDrawnWhole) {
  for (const int32_t mode : {PtclSysSettings::kNormalGlow, PtclSysSettings::kScreenGlow}) {
    SCOPED_TRACE(mode);
    ZOR_ParticleSystemCtrl& system = Make({{8, 6, 0}, {150, 100, 0}}, 0x808080, 16, [&](PtclSysSettings& s) {
      s.glowMode.value = mode;
    });
    ASSERT_TRUE(system.settings.glow && system.settings.glow->effect);
    gfx::testing::ExpectSameFrameWithinBounds(*device_, kW, [&] {
      DrawFrame();
      return pixels_;
    });
    EXPECT_GT(Channel(At(150, 112), 8), 40) << std::hex << At(150, 112);  // yellow over red
    EXPECT_TRUE(gfx::testing::Near(At(350, 180), kWhite, 3)) << std::hex << At(350, 180);
  }
}

}  // namespace
}  // namespace zor::test
