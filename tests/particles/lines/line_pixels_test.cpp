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

// Each stripe under a ribbon of colour c at coverage a becomes
// picture x (1 - a + c a), channel by channel; away from it the picture is
// untouched. The same with the ribbon's surface made ahead of the frame.
TEST_F(LinePixels, AMultipliedRibbonDarkensOnlyWhatLiesUnderItByItsCoverage) {
  const struct {
    uint32_t colour;  // COLORREF, grey
    int32_t transparency;
    bool ahead;
  } cases[] = {{0x808080, 0, false}, {0x000000, 50, false}, {0x808080, 50, false}, {0x808080, 50, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.colour << std::dec << " at " << c.transparency << " %"
                                    << (c.ahead ? ", made ahead" : ""));
    ZOR_GrovingLine stored;
    Across(stored.path, 100);
    Look(stored.line);
    Look(stored.settings);
    stored.line.blendMode.value = 1;  // multiply
    stored.line.colours.colours.value = {c.colour};
    stored.line.colours.transparency.SetValue(uint32_t(c.transparency));
    stored.widthParams.width.SetValue(20);
    Show(stored);
    ASSERT_EQ(mech_->NeedsPass(), 1) << "the multiply pass";
    if (c.ahead) mech_->PrepareAhead();
    DrawFrame();
    const double a = (c.transparency == 0 ? 255 : 127) / 255.0, light = (c.colour & 255) / 255.0;
    const double keep = 1 - a + light * a;
    for (auto [x, stripe] : {std::tuple{50.0f, kGreen}, {150.0f, kRed}, {250.0f, kBlue}, {350.0f, kWhite}}) {
      uint32_t expected = 0xFF000000;
      for (int shift : {0, 8, 16}) expected |= uint32_t((stripe >> shift & 255) * keep + 0.5) << shift;
      EXPECT_TRUE(gfx::testing::Near(At(x, 100), expected, 4))
          << x << ": " << std::hex << At(x, 100) << " for " << expected;
    }
    for (auto [x, y, stripe] : {std::tuple{50.0f, 150.0f, kGreen}, {150.0f, 40.0f, kRed}, {250.0f, 150.0f, kBlue},
                                {350.0f, 40.0f, kWhite}}) {
      EXPECT_TRUE(gfx::testing::Near(At(x, y), stripe, 3)) << x << "," << y << ": " << std::hex << At(x, y);
    }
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
