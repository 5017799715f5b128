// The glass ball drawn on the OpenGL back end: the composed slide in the
// ball, the backdrop outside its circle, and the picture wrapping around as
// the ball spins.
#include <gtest/gtest.h>

#include "fx/renderers/glass_ball_light.h"
#include "tests/fx/renderers/renderer_gl_fixture.h"

namespace zor::test {
namespace {

constexpr int kBallW = 320, kBallH = 240;
constexpr uint32_t kGreen = 0xFF00FF00, kRed = 0xFFFF0000;
const LinkKey kBallSlide{u"slide.png", 1}, kBackdrop{u"backdrop.png", 2};

class GlassBallPixels : public RendererPixelTest {
 protected:
  void SetUp() override {
    RendererPixelTest::SetUp();
    if (IsSkipped()) return;
    Open(kBallW, kBallH);
    SharedGlassBallSpin() = {};
    // The backdrop's size is the view's: the gradient fills the whole view.
    Carry(kBackdrop, kBallW, kBallH, std::vector<uint32_t>(kBallW * kBallH, 0xFF000000));
    ball_.backdropImage.SetKey(kBackdrop);
    ball_.gradientTop.SetValue(0x00C08040);  // COLORREF: red 0x40, green 0x80, blue 0xC0
    ball_.gradientBottom.SetValue(0x00C08040);
    ball_.showShade.SetValue(0);
    ball_.showGloss.SetValue(0);
  }
  bool IsBackdrop(uint32_t p) const { return gfx::testing::Near(p | 0xFF000000, 0xFF4080C0, 3); }

  TQ_GlassBallLight ball_;
};

// A red picture with a green middle: the ball's centre shows the middle; just
// outside its circle (inside the square it is drawn on) the backdrop returns.
TEST_F(GlassBallPixels, CentreShowsTheSlideAndOutsideTheCircleTheBackdrop) {
  std::vector<uint32_t> picture(400 * 200, kRed);
  for (int y = 50; y < 150; ++y)
    for (int x = 150; x < 250; ++x) picture[size_t(y) * 400 + x] = kGreen;
  Carry(kBallSlide, 400, 200, picture);
  ball_.spinMode.SetValue(0);
  Prepare(ball_, kBallSlide);
  Frame(ball_, 0);
  EXPECT_TRUE(gfx::testing::Near(At(kBallW / 2, kBallH / 2), kGreen, 8)) << std::hex << At(kBallW / 2, kBallH / 2);
  // The ball's radius is 254 of its 512-unit square, about 121.6 pixels across
  // here; along the diagonal the square reaches beyond the circle.
  EXPECT_TRUE(IsBackdrop(At(261, 19))) << std::hex << At(261, 19);
  EXPECT_TRUE(IsBackdrop(At(59, 221))) << std::hex << At(59, 221);
  EXPECT_FALSE(IsBackdrop(At(241, 39))) << std::hex << At(241, 39);  // just inside
  EXPECT_TRUE(IsBackdrop(At(300, 120))) << std::hex << At(300, 120);  // beside the square
  EXPECT_FALSE(IsBackdrop(At(275, 120))) << std::hex << At(275, 120);
}

// Scrolling right, the picture the ball's centre shows moves by half the
// phase's step: a red ramp across the picture reads the change.
TEST_F(GlassBallPixels, ScrollModeMovesTheBallsContentByThePhaseStep) {
  std::vector<uint32_t> ramp(256 * 128);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 256; ++x) ramp[size_t(y) * 256 + x] = 0xFF000040u | uint32_t(x) << 16;
  Carry(kBallSlide, 256, 128, ramp);
  ball_.spinMode.SetValue(2);
  ball_.spinSpeed.SetValue(100);  // 3.0: the phase gains 0.1875 a second
  Prepare(ball_, kBallSlide);
  Frame(ball_, 10);
  const int before = Channel(At(kBallW / 2, kBallH / 2), 16);
  Frame(ball_, 11);
  const int after = Channel(At(kBallW / 2, kBallH / 2), 16);
  EXPECT_NEAR(before, 128, 4);
  EXPECT_NEAR(after - before, -0.09375 * 256, 4);  // frac(0.5 x 0.1875) of the picture's width
  Frame(ball_, 12);
  EXPECT_NEAR(Channel(At(kBallW / 2, kBallH / 2), 16) - before, -2 * 0.09375 * 256, 4);
}

}  // namespace
}  // namespace zor::test
