// The glass ball's numbers without a device: the generated texels, the ball
// metrics, camera and texture matrix for given fit values, the spin, and the
// guards for a zero view and a missing picture.
#include <gtest/gtest.h>

#include <cmath>

#include "core/math/matrix.h"
#include "fx/renderers/glass_ball_maps.h"
#include "fx/renderers/glass_ball_view.h"

namespace zor {
namespace {

// The slope texel worked out in double, for comparison with the float one.
int SlopeOf(double from, double to) { return int(std::atan(from - to) * 25600.0 / (3.14159265358979 / 2)); }
// Height of a half ball of radius 128 centred on texel (128, 128): 128 at the centre and 0 past
// the rim. The cut at 16384, which is 128 squared, keeps the square root from a negative argument.
double Height(int r, int c) {
  const int d = (r - 128) * (r - 128) + (c - 128) * (c - 128);
  return d <= 16384 ? std::sqrt(16384.0 - d) : 0.0;
}

// Each texel holds the slope to the next column in du and to the next row in dv, positive where
// the surface falls. At the centre the step is 128 - sqrt(16383), about 0.0039, which SlopeOf
// turns into 63.66 and cuts to 63. In the last column or row there is no neighbour, so that slope
// is 0.
TEST(GlassBallMaps, BumpTexelsAtTheCentreTheRimAndOutside) {
  const struct {
    const char* where;
    int row, column;
    int du, dv;
  } cases[] = {
      {"centre", 128, 128, 63, 63},
      {"outside, a corner", 0, 0, 0, 0},
      {"outside, off the diagonal", 20, 20, 0, 0},
      {"last column steps to itself", 128, 255, 0, SlopeOf(Height(128, 255), Height(129, 255))},
      {"last row steps to itself", 255, 128, SlopeOf(Height(255, 128), Height(255, 129)), 0},
      {"steep near the right rim", 128, 250, SlopeOf(Height(128, 250), Height(128, 251)), SlopeOf(Height(128, 250), Height(129, 250))},
      {"rising on the left", 128, 10, SlopeOf(Height(128, 10), Height(128, 11)), SlopeOf(Height(128, 10), Height(129, 10))},
  };
  for (const auto& c : cases) {
    const BallBumpTexel t = GlassBallBumpTexel(c.row, c.column);
    // A tolerance of 1 is needed because both sides end as integers: a float and a double result
    // that differ slightly can fall on either side of a whole number.
    EXPECT_NEAR(t.du, c.du, 1) << c.where;
    EXPECT_NEAR(t.dv, c.dv, 1) << c.where;
  }
  // These two bounds pin the sign and size without SlopeOf. The right side falls by about 3.3 in
  // one column, giving roughly 20800; the left side rises by about 2.3, giving roughly -18950.
  EXPECT_GT(GlassBallBumpTexel(128, 250).du, 20000);
  EXPECT_LT(GlassBallBumpTexel(128, 10).du, -18000);
}

// Alpha 0 leaves the ball visible and 255 covers it. The radius itself still counts as inside. On
// the diagonal, 871 is 359 from the centre and 2 x 359 squared is 257762, below 508 squared,
// 258064; one texel further gives 259200 and is covered.
TEST(GlassBallMaps, MaskShowsTheBallInsideRadius508Only) {
  const struct {
    int row, column;
    uint8_t alpha;
  } cases[] = {{512, 512, 0},       {512, 512 + 508, 0}, {512, 512 + 509, 255}, {512 - 508, 512, 0},
               {512 - 509, 512, 255}, {871, 871, 0},     {872, 871, 255},       {0, 0, 255},
               {1023, 1023, 255}};
  for (const auto& c : cases)
    EXPECT_EQ(GlassBallMaskTexel(c.row, c.column), c.alpha) << c.row << ", " << c.column;
}

TEST(GlassBallMaps, GradientRowsLerpTheColoursWithAlphaZero) {
  // COLORREFs: red at the top, blue at the bottom.
  const uint32_t red = 0x000000FF, blue = 0x00FF0000;
  // A COLORREF keeps red in its low byte, while the texel has red in bits 16 to 23, so the bytes
  // swap even where nothing is blended.
  EXPECT_EQ(GlassBallGradientRow(red, blue, 0), 0x00FF0000u);
  EXPECT_EQ(GlassBallGradientRow(red, blue, 255), 0x000000FFu);
  // Row 51 of 255 is a fifth of the way down: red 255 x 0.8 = 204 (CC), blue 255 x 0.2 = 51 (33).
  EXPECT_EQ(GlassBallGradientRow(red, blue, 51), 0x00CC0033u);
  EXPECT_EQ(GlassBallGradientRow(0, 0x00FFFFFF, 128), 0x00808080u);
  EXPECT_EQ(GlassBallGradientRow(0x00123456, 0x00123456, 77), 0x00563412u);
}

// Sets just the two fit shares and leaves the other members at their defaults, so a test can vary
// the shares without going through FitBackdrop.
BackdropFit FullFit(float ratioX = 1, float ratioY = 1) {
  BackdropFit fit;
  fit.ratioX = ratioX;
  fit.ratioY = ratioY;
  return fit;
}

TEST(GlassBallView, BackdropFitsTheViewAndCountsItsMargins) {
  // 512 x 256 into 1280 x 720: full width, 40 pixels above and below.
  BackdropFit fit = FitBackdrop({512, 256}, {1280, 720}, {1280, 720}, false, Matrix{});
  EXPECT_FLOAT_EQ(fit.rect.x, 0);
  EXPECT_FLOAT_EQ(fit.rect.y, 40);
  EXPECT_FLOAT_EQ(fit.rect.width, 1280);
  EXPECT_FLOAT_EQ(fit.rect.height, 640);
  // The share divides the picture's size by itself plus both margins, each counted one pixel
  // larger. Across, 1280 + 2 x (0 + 1) = 1282; down, 640 + 2 x (40 + 1) = 722.
  EXPECT_FLOAT_EQ(fit.ratioX, 1280.0f / 1282.0f);
  EXPECT_FLOAT_EQ(fit.ratioY, 640.0f / 722.0f);
  EXPECT_FLOAT_EQ(fit.bars[2].height, 40);
  EXPECT_FLOAT_EQ(fit.bars[3].y, 680);
  EXPECT_FLOAT_EQ(fit.bars[3].height, 40);
  EXPECT_FLOAT_EQ(fit.bars[0].width, 0);

  // A half-size view is scaled to the back buffer, unless it is pushed.
  const BackdropFit half = FitBackdrop({512, 256}, {640, 360}, {1280, 720}, false, Matrix{});
  EXPECT_FLOAT_EQ(half.rect.height, 640);
  EXPECT_FLOAT_EQ(half.ratioY, fit.ratioY);
  const BackdropFit pushed = FitBackdrop({512, 256}, {640, 360}, {1280, 720}, true, Matrix{});
  EXPECT_FLOAT_EQ(pushed.rect.height, 320);
  // Unscaled, the margins are 20 pixels, so the divisor is 320 + 2 x 21 = 362.
  EXPECT_FLOAT_EQ(pushed.ratioY, 320.0f / 362.0f);

  // The view's picture matrix scales and moves the backdrop.
  const BackdropFit moved =
      FitBackdrop({512, 256}, {1280, 720}, {1280, 720}, false, MatrixScaling(2, 2, 1) * MatrixTranslation(10, 20, 0));
  EXPECT_FLOAT_EQ(moved.scaleX, 2);
  // Offsets are given in the picture's own pixels and grow with the fit: 1280 / 512 = 2.5, so 10
  // becomes 25 and 20 becomes 50. They add to the fitted corner (0, 40), while the scale of 2
  // enlarges the size without moving that corner.
  EXPECT_FLOAT_EQ(moved.offsetX, 10.0f * 1280 / 512);
  EXPECT_FLOAT_EQ(moved.offsetY, 20.0f * 640 / 256);
  EXPECT_FLOAT_EQ(moved.rect.x, 25);
  EXPECT_FLOAT_EQ(moved.rect.y, 90);
  EXPECT_FLOAT_EQ(moved.rect.width, 2560);
  // The 81 equals the 40 pixel margin doubled by the scale, plus one; the offset of 50 does not
  // enter it.
  EXPECT_FLOAT_EQ(moved.ratioY, 1280.0f / (2 * 81 + 1280));
}

TEST(GlassBallView, MetricsFollowSizeLensAndFit) {
  const BallMetrics full = MeasureBall(100, 0, FullFit());
  EXPECT_FLOAT_EQ(full.distance, -600);
  EXPECT_FLOAT_EQ(full.scale, 1.5645f);
  EXPECT_FLOAT_EQ(full.swing, 0.125f);
  // Size, lens and fit height change together here, so a failure does not tell which one caused
  // it. Halving the size doubles the distance from 600 to 1200.
  const BallMetrics small = MeasureBall(50, 40, FullFit(1, 0.8f));
  EXPECT_FLOAT_EQ(small.distance, -1200);
  EXPECT_NEAR(small.scale, 1.04202f, 1e-5f);
  EXPECT_FLOAT_EQ(small.swing, 0.15f);
}

// The picture is 2:1, the backdrop 1:1 and the frame 16:9. Keep these aspects different: the tests
// below tell by them which one a matrix was built from.
BallView View(float spin = 0) {
  BallView v;
  v.frame = {1280, 720};
  v.view = {1280, 720};
  v.picture = {1024, 512};
  v.backdrop = {400, 400};
  v.spinValue = spin;
  return v;
}

// The y scale is 1 / tan(pi / 8) = 2.4142136, and the x scale is that divided by the aspect.
constexpr float kXScale = 1.2071068f, kYScale = 2.4142136f;  // fov pi/4, aspect 2
// Far / (far - near) for the planes 1 and 3000, the depth factor of a left-handed perspective
// matrix.
constexpr float kDepthScale = 3000.0f / 2999.0f;

TEST(GlassBallView, TextureMatrixOfTheBallItself) {
  const BallMetrics m = MeasureBall(100, 0, FullFit());
  const BallCamera c = MakeBallCamera(View(0.5f), FullFit(), m, true);
  // The distance times the metric scale is 938.7, which makes this divisor about 940.01. The 0.5
  // factors below bring the -1 to 1 range to texture size, and the minus on y is there because v
  // runs downwards.
  const float l = kDepthScale * (600 * 1.5645f) + 1;
  EXPECT_NEAR(c.texture.m[0][0], kXScale / l * 0.5f, 1e-7f);
  EXPECT_NEAR(c.texture.m[1][1], kYScale / l * -0.5f, 1e-7f);
  EXPECT_FLOAT_EQ(c.texture.m[3][0], 0.5625f);  // swing 0.125 x spin 0.5, plus 0.5
  EXPECT_FLOAT_EQ(c.texture.m[3][1], 0.5f);
  EXPECT_EQ(c.texture.m[0][1], 0);
  EXPECT_EQ(c.texture.m[1][0], 0);
  EXPECT_EQ(c.texture.m[2][0], 0);
  EXPECT_EQ(c.texture.m[2][1], 0);
  EXPECT_EQ(c.world, Matrix{});
  // The camera stands at the plain distance; the 1.5645 scale enters the texture matrix alone. The
  // projection likewise takes the frame's aspect, not the picture's.
  EXPECT_EQ(c.view, MatrixLookAtLH({0, 0, -600}, {0, 0, 0}, {0, 1, 0}));
  EXPECT_EQ(c.projection, MatrixPerspectiveFovLH(0.7853982f, 1280.0f / 720.0f, 1, 3000));
}

TEST(GlassBallView, MovedBallShiftsThePictureBack) {
  BallView v = View();
  v.ballX = 100;
  v.ballY = -50;
  const BallMetrics m = MeasureBall(100, 0, FullFit());
  const BallCamera c = MakeBallCamera(v, FullFit(), m, true);
  // ballY counts downwards, so -50 moves the ball up by 50 in world space.
  EXPECT_EQ(c.world, MatrixTranslation(100, 50, 0));
  EXPECT_FLOAT_EQ(c.texture.m[3][0], 1.5f - 100.0f / 1280 * 1.5f / 2);  // the fraction of a small negative
  EXPECT_FLOAT_EQ(c.texture.m[3][1], 0.5f + 50.0f / 720 * 1.5f);
  // The odd lens shows that the halving is a whole-number one: 41 / 2 gives 20, so 0.2 comes off
  // and 1.3 is left. Halving to 20.5 would leave 1.295 and fail.
  v.lens = 41;  // (41 / 2) x 0.02 x 0.5 off the 1.5
  const BallCamera lens = MakeBallCamera(v, FullFit(), MeasureBall(100, 41, FullFit()), true);
  EXPECT_FLOAT_EQ(lens.texture.m[3][1], 0.5f + 50.0f / 720 * 1.3f);
}

TEST(GlassBallView, LayersReadTheBackdropsCoordinates) {
  const BackdropFit fit = FullFit(0.75f, 0.9f);
  const BallMetrics m = MeasureBall(100, 0, fit);
  BallView v = View(0.5f);
  const BallCamera gradient = MakeBallCamera(v, fit, m, false);  // picture aspect, depth x ratioY
  const float k = -m.distance;
  EXPECT_NEAR(gradient.texture.m[0][0], kXScale / (kDepthScale * k * 0.9f + 1) * 0.5f, 1e-7f);
  EXPECT_FLOAT_EQ(gradient.texture.m[3][0], 0.5f);  // no swing on the layers
  v.backdropMode = 1;  // the backdrop's own aspect, 1
  const BallCamera picture = MakeBallCamera(v, fit, m, false);
  // With aspect 1 the x scale equals the y scale, hence kYScale in an x entry.
  EXPECT_NEAR(picture.texture.m[0][0], kYScale / (kDepthScale * k * 0.9f + 1) * 0.5f, 1e-7f);

  BackdropFit moved = fit;
  moved.scaleX = 2;
  moved.scaleY = 4;
  moved.offsetX = 64;
  moved.offsetY = 36;
  // The offset is taken off as a share of the view, widened by the fit share, and then the scale
  // divides: x is (0.5 - 0.05 / 0.75) / 2, about 0.2167, and y is (0.5 - 0.05 / 0.9) / 4, about
  // 0.1111.
  const Matrix t = BackdropTextureMatrix(picture.texture, moved, {1280, 720});
  EXPECT_FLOAT_EQ(t.m[0][0], picture.texture.m[0][0] / 2);
  EXPECT_FLOAT_EQ(t.m[1][1], picture.texture.m[1][1] / 4);
  EXPECT_FLOAT_EQ(t.m[3][0], (0.5f - 64.0f / 1280 / 0.75f) / 2);
  EXPECT_FLOAT_EQ(t.m[3][1], (0.5f - 36.0f / 720 / 0.9f) / 4);
}

// One infinite or NaN entry fails the whole matrix, which is how a division by zero would show up.
bool Finite(const Matrix& m) {
  for (const auto& row : m.m)
    for (float v : row)
      if (!std::isfinite(v)) return false;
  return true;
}

// A zero view, a missing picture or backdrop: every divisor counts as 1.
TEST(GlassBallView, ZeroSizesDivideAsOne) {
  const struct {
    const char* what;
    Vec2 backdrop, view, backBuffer, picture;
  } cases[] = {
      {"zero view", {512, 256}, {0, 0}, {1280, 720}, {1024, 512}},
      {"no back buffer", {512, 256}, {1280, 720}, {0, 0}, {1024, 512}},
      {"no picture", {512, 256}, {1280, 720}, {1280, 720}, {0, 0}},
      {"no backdrop", {0, 0}, {1280, 720}, {1280, 720}, {1024, 512}},
      {"nothing at all", {0, 0}, {0, 0}, {0, 0}, {0, 0}},
  };
  for (const auto& c : cases) {
    const BackdropFit fit = FitBackdrop(c.backdrop, c.view, c.backBuffer, false, Matrix{});
    EXPECT_TRUE(std::isfinite(fit.ratioX) && std::isfinite(fit.ratioY)) << c.what;
    const BallMetrics m = MeasureBall(100, 20, fit);
    EXPECT_TRUE(std::isfinite(m.distance) && std::isfinite(m.scale)) << c.what;
    // Both modes run because the mode picks whether the picture's or the backdrop's aspect is
    // divided out, and either size may be zero.
    for (int32_t mode : {0, 1}) {
      BallView v;
      v.frame = c.backBuffer;
      v.view = c.view;
      v.picture = c.picture;
      v.backdrop = c.backdrop;
      v.backdropMode = mode;
      v.ballX = 30;
      for (bool ball : {true, false}) {
        const BallCamera cam = MakeBallCamera(v, fit, m, ball);
        EXPECT_TRUE(Finite(cam.world) && Finite(cam.view) && Finite(cam.projection) && Finite(cam.texture))
            << c.what << " mode " << mode << (ball ? " ball" : " layers");
      }
    }
  }
  // A zero fit share still sizes a ball.
  EXPECT_FLOAT_EQ(MeasureBall(100, 0, FullFit(0, 0)).distance, -600);
}

// Each step adds the time since the last one x speed x 0.0625. The run goes 0, 0.0625, 0.375, then
// back to 0.25 when time falls from 16 to 14.
TEST(GlassBallSpin, PhaseStepsByTheUnclampedTimeAndMayGoBack) {
  GlassBallSpin spin;
  spin.Advance(5, 1);
  EXPECT_EQ(spin.phase, 0);  // the first step takes its own time as the last
  spin.Advance(6, 1);
  EXPECT_FLOAT_EQ(spin.phase, 0.0625f);
  spin.Advance(16, 0.5f);  // ten seconds at once: not clamped
  EXPECT_FLOAT_EQ(spin.phase, 0.0625f + 10 * 0.5f * 0.0625f);
  spin.Advance(14, 1);
  EXPECT_FLOAT_EQ(spin.phase, 0.375f - 2 * 0.0625f);
  EXPECT_EQ(&SharedGlassBallSpin(), &SharedGlassBallSpin());
}

// The wave has period 2, from 1 at even phases to -1 at odd ones. The -0.5 case matters because
// the phase can go below zero.
TEST(GlassBallSpin, SwingIsATriangleWave) {
  const struct {
    float phase, value;
  } cases[] = {{0, 1}, {0.5f, 0}, {1, -1}, {1.5f, 0}, {2, 1}, {0.25f, 0.5f}, {-0.5f, 0}, {3, -1}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(SwingValue(c.phase), c.value) << c.phase;
}

// Each span is a left and right edge. The first starts at the fraction of half the phase, negated
// for mode 1, times the width; the second lies one width to its left. At 75 the first shows 75 to
// 100 and the second fills 0 to 75, so the slide has no gap. The fraction must round down, not
// towards zero, or -0.25 would not give 0.75.
TEST(GlassBallSpin, ScrollQuadsWrapTheSlideAround) {
  const struct {
    int32_t mode;
    float phase;
    Vec2 first, second;
  } cases[] = {
      {1, 0.5f, {75, 175}, {-25, 75}},   // left: frac(-0.25) = 0.75
      {2, 0.5f, {25, 125}, {-75, 25}},   // right: frac(0.25)
      {2, 0, {0, 100}, {-100, 0}},
      {1, 4.2f, {90, 190}, {-10, 90}},  // frac(-2.1) = 0.9
  };
  for (const auto& c : cases) {
    const auto spans = ScrollSpans(c.mode, c.phase, 100);
    EXPECT_NEAR(spans[0].x, c.first.x, 1e-3f) << c.mode << " " << c.phase;
    EXPECT_NEAR(spans[0].y, c.first.y, 1e-3f) << c.mode << " " << c.phase;
    EXPECT_NEAR(spans[1].x, c.second.x, 1e-3f) << c.mode << " " << c.phase;
    EXPECT_NEAR(spans[1].y, c.second.y, 1e-3f) << c.mode << " " << c.phase;
  }
}

}  // namespace
}  // namespace zor
