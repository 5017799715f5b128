// Lines drawn headless on the OpenGL back end over the four-stripe picture:
// a ribbon in multiply blend darkens what lies under it and nothing else, and
// a shooting line whose heads glow on the screen keeps the picture around them.
#include <gtest/gtest.h>

#include <tuple>

#include "particles/presets/lines/growing_line.h"
#include "particles/presets/lines/shooting_line.h"
#include "tests/particles/presets/control_pixels_fixture.h"

namespace zor::test {
namespace {

// The carried dot and effect as the look of `s`.
void Look(PtclSysSettings& s) {
  s.spriteLinks.value.links.push_back(std::make_unique<TQ_ImageFileLink>(LinkKey{u"dot.png", 1}));
  s.effectLink.SetKey({u"particles.fx", 2});
  s.particleSize.value = 12;
}

// A straight path across the picture at height y, from x = 20 to 380.
void Across(SplinePath& path, float y) {
  for (Vec2 p : {Vec2{20, y}, Vec2{200, y}, Vec2{380, y}}) path.AddPoint(DX_SmartPnt(p.x, p.y), nullptr);
}

using LinePixels = ControlPixelsTest;

TEST_F(LinePixels, AMultipliedRibbonDarkensOnlyWhatLiesUnderIt) {
  ZOR_GrovingLine stored;
  Across(stored.path, 100);
  Look(stored.line);
  Look(stored.settings);
  stored.line.blendMode.value = 1;  // multiply
  stored.line.colours.colours.value = {0x808080};
  stored.widthParams.width.SetValue(20);
  Show(stored);
  ASSERT_EQ(mech_->NeedsPass(), 1) << "the multiply pass";
  DrawFrame();
  // Under the ribbon each stripe keeps its hue at half its strength.
  for (auto [x, colour] : {std::tuple{50.0f, 0xFF008000u}, {150.0f, 0xFF800000u}, {250.0f, 0xFF000080u},
                           {350.0f, 0xFF808080u}}) {
    EXPECT_TRUE(gfx::testing::Near(At(x, 100), colour, 4)) << x << ": " << std::hex << At(x, 100);
  }
  // Away from it the picture is untouched.
  for (auto [x, y, colour] : {std::tuple{50.0f, 150.0f, kGreen}, {150.0f, 40.0f, kRed}, {250.0f, 150.0f, kBlue},
                               {350.0f, 40.0f, kWhite}}) {
    EXPECT_TRUE(gfx::testing::Near(At(x, y), colour, 3)) << x << "," << y << ": " << std::hex << At(x, y);
  }
}

TEST_F(LinePixels, ShootingHeadsGlowingOnTheScreenKeepThePicture) {
  ZOR_ShootingLine stored;
  Across(stored.path, 100);
  Look(stored.line);
  Look(stored.settings);
  stored.settings.glowMode.value = PtclSysSettings::kScreenGlow;
  stored.showHeads.value = 1;
  stored.counter.minInterval.value = 0.1f;
  stored.counter.maxInterval.value = 0.1f;
  stored.headSpeed.SetValue(100);
  stored.tailLength.value = 40;
  stored.widthParams.width.SetValue(6);
  Show(stored);
  for (float t = 0.2f; t <= 2.01f; t += 0.2f) mech_->Update(t);
  ASSERT_GT(static_cast<ZOR_ShootingLine&>(mech_->Owner()).particles.Count(), 0u) << "heads on their way";
  ASSERT_GE(mech_->NeedsPass(), 1) << "the heads' glow";
  DrawFrame();
  for (auto [x, y, colour] : {std::tuple{50.0f, 30.0f, kGreen}, {150.0f, 170.0f, kRed}, {250.0f, 30.0f, kBlue},
                               {350.0f, 170.0f, kWhite}}) {
    EXPECT_TRUE(gfx::testing::Near(At(x, y), colour, 3)) << x << "," << y << ": " << std::hex << At(x, y);
  }
}

}  // namespace
}  // namespace zor::test
