// Image effects drawn by our shaders on the OpenGL device, headless, over a
// 500 x 250 picture that fills the back buffer, through a mask covering the
// left half; pixels read back. Each check runs with the slide composed at the
// back buffer's size (as on a software rasteriser) and at three times it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "fx/effects/background_copy.h"
#include "fx/effects/bend_fx.h"
#include "fx/effects/blure_fx.h"
#include "fx/effects/color_shift_fx.h"
#include "fx/effects/day_to_night.h"
#include "fx/effects/expand_fx.h"
#include "fx/effects/light_fx.h"
#include "fx/effects/light_wave_fx.h"
#include "fx/effects/move_fx.h"
#include "fx/effects/pattern_brush.h"
#include "fx/effects/rotation_fx.h"
#include "fx/effects/saturation_fx.h"
#include "platform/effects/effect_registry.h"
#include "player/device/device_record.h"
#include "player/render/device_effect.h"
#include "player/show/slide_container.h"
#include "tests/fx/base/fx_pixels_fixture.h"

namespace zor::test {
namespace {

TEST_P(FxPixelsAtScale, MoveShiftsOnlyInsideAlikeOverThePictureAndInAPass) {
  EachMode<TQ_MoveFX>({0, 1}, [&](TQ_MoveFX& move) {
    move.amount.SetValue(100);  // 0.02 of the picture: 10 pixels
    Add(move);
    ExpectMoved(Frame(), [](int x, int y) { return std::pair{x - 10, y}; });
  });
}

TEST_P(FxPixelsAtScale, RotationTurnsOnlyInsideAlikeOverThePictureAndInAPass) {
  EachMode<TQ_RotationFX>({0, 1}, [&](TQ_RotationFX& rotation) {
    rotation.SetCentre({250, 125, 0});
    rotation.followVisibility.value = 1;
    rotation.turn.SetValue(180);  // half a turn about the middle
    rotation.timing.SetValue(ZOR_SmartTiming::kContinuous);
    Add(rotation);
    ExpectMoved(Frame(), [](int x, int y) { return std::pair{kW - 1 - x, kH - 1 - y}; });
  });
}

// Effects in passes of their own that change nothing copy the picture
// composed so far into a target of its own size, through the picture's quad.
// A picture whose every pixel differs from its neighbours (a one-pixel
// checker in green, ramps in red and blue) shows any move or blur of a copy.
// At the back buffer's size every copy lands pixel for pixel, so one copy or
// four show the picture itself; at three times the picture is scaled up into
// the targets and down again, the same for one copy as for four.
TEST_P(FxPixelsAtScale, ACopyToATargetOfItsOwnSizeLandsPixelForPixel) {
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      picture_[size_t(y) * kW + x] = 0xFF000000 | uint32_t(x * 255 / (kW - 1)) << 16 | ((x + y) % 2 ? 0xFF00u : 0u) |
                                     uint32_t(y * 255 / (kH - 1));
  renderer_->screenQuad.SetPictureTexture({MakeTexture(kW, kH, picture_), kW, kH, 0.5f});
  auto copies = [&](int n) {
    slide_.firstRender.clear();
    for (int i = 0; i < n; ++i) {
      TQ_MoveFX still;  // moves by nothing
      still.mode.value = TQ_FX_Constructor::kOwnPass;
      still.amount.SetValue(0);
      Add(still, false);
    }
    return Frame();
  };
  const std::vector<uint32_t> once = copies(1), four = copies(4);
  int wrong = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const uint32_t want = targetMultiple_ == 1 ? Picture(x, y) : At(once, x, y);
      if (!NearRgb(At(four, x, y), want, 1) || (targetMultiple_ == 1 && !NearRgb(At(once, x, y), want, 1)))
        if (++wrong <= 5)
          ADD_FAILURE() << "at " << x << "," << y << ": " << std::hex << At(once, x, y) << " and " << At(four, x, y)
                        << ", want " << want;
    }
  EXPECT_EQ(wrong, 0);
}

// A pass target still holds an older frame: a full-screen effect replaces it
// outside its mask too, so the change of the pass before stays.
TEST_P(FxPixelsAtScale, APassAfterAnotherKeepsTheChangeBeforeIt) {
  for (const int32_t mode : {1, 2}) {
    SCOPED_TRACE(mode);
    slide_.firstRender.clear();
    TQ_MoveFX half, whole;
    for (TQ_MoveFX* move : {&half, &whole}) {
      move->mode.value = mode;
      move->amount.SetValue(50);  // 5 pixels
    }
    Add(half);
    Add(whole, false);
    ExpectMoved(
        Frame(), [](int x, int y) { return std::pair{x - 10, y}; }, [](int x, int y) { return std::pair{x - 5, y}; });
  }
}

TEST_P(FxPixelsAtScale, LightAndColourShiftRecolourOnlyInside) {
  TQ_LightFX light;
  light.intensity.SetValue(100);  // half again as bright at time 0
  Add(light);
  std::vector<uint32_t> frame = Frame();
  for (const auto& [x, y] : {std::pair{12, 212}, std::pair{212, 37}, std::pair{312, 212}, std::pair{487, 37}}) {
    const uint32_t p = Picture(x, y), got = At(frame, x, y);
    for (int shift : {0, 8, 16}) {
      const int want = x < kW / 2 ? std::min(255, int(std::lround(Channel(p, shift) * 1.5))) : Channel(p, shift);
      EXPECT_NEAR(Channel(got, shift), want, 3) << x << "," << y;
    }
  }
  slide_.firstRender.clear();
  TQ_ColorShiftFX shift;
  shift.waveType.value = 0;
  shift.hueShift.SetValue(50);  // half a turn: red becomes cyan
  Add(shift);
  frame = Frame();
  EXPECT_TRUE(NearRgb(At(frame, 70, 70), 0xFF00FFFF, 3)) << std::hex << At(frame, 70, 70);
  EXPECT_TRUE(NearRgb(At(frame, 412, 112), Picture(412, 112), 2));
}

// Night: the picture greyed by the desaturation and times the multiply
// colour (n), soft-lit by L as strongly as L's alpha, the soft light of n
// being (1 - 2L) n^2 + 2L n, shown by the fade (1 at full visibility). Through
// the half mask and through a grey one: over the picture the change blends by
// the coverage c it writes as alpha, c^2 in all; in a pass it replaces, c.
TEST_P(FxPixelsAtScale, DayToNightGreysTintsAndLightsSoftlyBlendingByTheCoverage) {
  const std::array<float, 3> multiply = {0x40 / 255.0f, 0x80 / 255.0f, 0xC0 / 255.0f}, light = {0.9f, 0.5f, 0.2f};
  const float strength = 0.75f, greyed = 0.3f, half = 128 / 255.0f;
  auto changed = [&](uint32_t argb, int i) {
    const float p[3] = {Channel(argb, 16) / 255.0f, Channel(argb, 8) / 255.0f, Channel(argb, 0) / 255.0f};
    const float grey = 0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2];
    const float n = (p[i] + (grey - p[i]) * greyed) * multiply[size_t(i)];
    const float soft = (1 - 2 * light[size_t(i)]) * n * n + 2 * light[size_t(i)] * n;
    return n + (soft - n) * strength;
  };
  const TextureRef grey = MakeTexture(kW, kH, std::vector<uint32_t>(size_t(kW) * kH, 0xFF808080));
  for (const bool greyMask : {false, true})
    EachMode<TQ_DayToNight>({0, 1}, [&](TQ_DayToNight& night) {
      SCOPED_TRACE(greyMask ? "grey mask" : "half mask");
      night.multiplyColour.value = 0x00C08040;
      night.softLight.colour = {light[0], light[1], light[2], strength};
      night.desaturation.SetValue(30);
      night.quad.SetCentredRect(kW, kH, kW / 2.0f, kH / 2.0f, 0);  // the grid over the picture
      TQ_FX_Constructor& fx = Add(night);
      if (greyMask) fx.SetMaskTexture(grey);
      const std::vector<uint32_t> frame = Frame();
      for (const auto& [x, y] : {std::pair{12, 212}, std::pair{70, 70}, std::pair{212, 37}, std::pair{412, 112}}) {
        const float c = greyMask ? half : x < kW / 2 ? 1.0f : 0.0f;
        const float shown = night.mode.value == 0 ? c * c : c;
        for (int i = 0; i < 3; ++i) {
          const float p = Channel(Picture(x, y), 16 - 8 * i) / 255.0f;
          EXPECT_NEAR(Channel(At(frame, x, y), 16 - 8 * i), 255 * (p + (changed(Picture(x, y), i) - p) * shown), 3)
              << x << "," << y << " channel " << i;
        }
      }
    });
}

// A pattern of two 25 x 25 blocks, the left opaque, the right at half alpha,
// tiled at its own size (one pattern pixel a picture pixel, so each block
// lies on one checker square) and turned by the angle: unturned the blocks
// alternate every 25 pixels across; a quarter turn lays them along rows, the
// half-alpha block first.
TEST_P(FxPixelsAtScale, APatternTilesAtItsSizeTurnsAndMixesByItsAlphaOnlyInside) {
  constexpr uint32_t kOpaque = 0xFF2040C0, kHalf = 0x80F0E010;
  std::vector<uint32_t> blocks(50 * 25);
  for (int y = 0; y < 25; ++y)
    for (int x = 0; x < 50; ++x) blocks[size_t(y) * 50 + x] = x < 25 ? kOpaque : kHalf;
  const TextureRef pattern = MakeTexture(50, 25, blocks);
  auto over = [](uint32_t picture, uint32_t block) {
    const float a = Channel(block, 24) / 255.0f;
    uint32_t out = 0xFF000000;
    for (int shift : {0, 8, 16})
      out |= uint32_t(std::lround(Channel(picture, shift) + (Channel(block, shift) - Channel(picture, shift)) * a)) << shift;
    return out;
  };
  for (const uint32_t angle : {0u, 90u})
    EachMode<TQ_PatternBrush>({0, 1}, [&](TQ_PatternBrush& brush) {
      SCOPED_TRACE(angle);
      brush.angle.value = angle;
      auto& fx = dynamic_cast<TQ_PatternBrush&>(Add(brush));
      fx.frames.textures = {pattern};
      fx.frames.width = 50;
      fx.frames.height = 25;
      const std::vector<uint32_t> frame = Frame();
      // Mid-square points.
      for (int y = 12; y < kH; y += 25)
        for (int x = 12; x < kW; x += 25) {
          const bool first = angle == 0 ? x % 50 < 25 : y % 50 >= 25;
          const uint32_t want = x < kW / 2 ? over(Picture(x, y), first ? kOpaque : kHalf) : Picture(x, y);
          EXPECT_TRUE(NearRgb(At(frame, x, y), want, 3)) << x << "," << y << ": " << std::hex << At(frame, x, y)
                                                          << " want " << want;
        }
    });
}

// A band of 100 pixels at the picture's right end, its front there: a point
// d pixels behind the front is greyed by (1 - cos(d pi / 100)) / 2 within the
// band, wholly behind it. Unmasked, and through a grey mask blended by c^2
// over the picture, replaced by c in a pass.
TEST_P(FxPixelsAtScale, ASaturationBandGreysByTheCosineOfTheDistanceBehindItsFront) {
  const TextureRef grey = MakeTexture(kW, kH, std::vector<uint32_t>(size_t(kW) * kH, 0xFF808080));
  for (const bool greyMask : {false, true})
    EachMode<TQ_SaturationFX>({0, 1}, [&](TQ_SaturationFX& band) {
      SCOPED_TRACE(greyMask ? "grey mask" : "no mask");
      band.waveMode.value = 0;
      band.bandWidth.value = 100;
      band.quad.SetCentredRect(kW, kH, kW / 2.0f, kH / 2.0f, 0);  // the grid over the picture
      TQ_FX_Constructor& fx = Add(band, false);
      if (greyMask) fx.SetMaskTexture(grey);
      const std::vector<uint32_t> frame = Frame();
      const float c = greyMask ? 128 / 255.0f : 1.0f, shown = band.mode.value == 0 ? c * c : c;
      for (const int y : {37, 137, 212})
        for (const int x : {237, 412, 437, 462, 487}) {
          const float behind = std::min(1.0f, (kW - (x + 0.5f)) / 100), greyed = 0.5f - 0.5f * std::cos(behind * 3.1415927f);
          const uint32_t p = Picture(x, y);
          const float luma = 0.299f * Channel(p, 16) + 0.587f * Channel(p, 8) + 0.114f * Channel(p, 0);
          for (int shift : {0, 8, 16})
            EXPECT_NEAR(Channel(At(frame, x, y), shift), Channel(p, shift) + (luma - Channel(p, shift)) * greyed * shown, 3)
                << x << "," << y << " shift " << shift;
        }
    });
}

// Over a picture whose red runs with x and green with y, a pixel's colour
// tells where it was sampled. With the centre c in the middle and q = (uv -
// c) in units as long across as down (2 x 1 here), r = |q|: expand samples
// c + (uv - c)(1 - amplitude (1 - smoothstep(0, 1, r))); bend turns q about
// c by angle x r. Inside the mask only, over the picture and in a pass.
TEST_P(FxPixelsAtScale, ExpandAndBendSampleWhereTheirFormulasSend) {
  std::vector<uint32_t> ramp(size_t(kW) * kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      ramp[size_t(y) * kW + x] = 0xFF000080 | uint32_t(x * 255 / (kW - 1)) << 16 | uint32_t(y * 255 / (kH - 1)) << 8;
  renderer_->screenQuad.SetPictureTexture({MakeTexture(kW, kH, ramp), kW, kH, 0.5f});
  using Sampled = std::function<std::array<float, 2>(float, float)>;  // uv relative to c, in units -> sampled uv
  const float c[2] = {0.5f, 0.5f};
  const Sampled expand = [&](float qx, float qy) {
    const float r = std::min(1.0f, std::hypot(qx, qy)), step = r * r * (3 - 2 * r);
    const float factor = 1 - 0.5f * (1 - step);  // amplitude 0.5
    return std::array<float, 2>{c[0] + qx / 2 * factor, c[1] + qy * factor};
  };
  const Sampled bend = [&](float qx, float qy) {
    const float a = -1.0f * std::hypot(qx, qy);  // angle -1
    return std::array<float, 2>{c[0] + (qx * std::cos(a) - qy * std::sin(a)) / 2, c[1] + qx * std::sin(a) + qy * std::cos(a)};
  };
  auto check = [&](TQ_FX_Constructor& stored, const Sampled& sampled) {
    Add(stored);
    const std::vector<uint32_t> frame = Frame();
    for (int y = 12; y < kH; y += 25)
      for (int x = 12; x < kW; x += 25) {
        const float u = (x + 0.5f) / kW, v = (y + 0.5f) / kH;
        const std::array<float, 2> s = x < kW / 2 ? sampled((u - c[0]) * 2, v - c[1]) : std::array<float, 2>{u, v};
        if (std::min(s[0], s[1]) < 0.01f || std::max(s[0], s[1]) > 0.99f) continue;  // mirrored at the edge
        const uint32_t got = At(frame, x, y);
        EXPECT_NEAR(Channel(got, 16), 255 * (s[0] * kW - 0.5f) / (kW - 1), 3) << x << "," << y;
        EXPECT_NEAR(Channel(got, 8), 255 * (s[1] * kH - 0.5f) / (kH - 1), 3) << x << "," << y;
      }
  };
  EachMode<TQ_ExpandFX>({0, 1}, [&](TQ_ExpandFX& fx) {
    fx.SetCentre({250, 125, 0});
    fx.maximum.SetValue(100);  // amplitude 0.5
    check(fx, expand);
  });
  EachMode<TQ_BendFX>({0, 1}, [&](TQ_BendFX& fx) {
    fx.quad.SetCentredRect(kW, kH, kW / 2.0f, kH / 2.0f, 0);  // the grid over the picture
    fx.SetCentre({250, 125, 0});
    fx.maximum.SetValue(500);  // an angle of -1 per unit of distance
    check(fx, bend);
  });
}

TEST_P(FxPixelsAtScale, ABlurredDotSpreadsEvenlyAndComesBackAfterADeviceLoss) {
  picture_.assign(picture_.size(), kBlack);
  for (int y = 123; y < 127; ++y)
    for (int x = 248; x < 252; ++x) picture_[size_t(y) * kW + x] = kWhite;
  renderer_->screenQuad.SetPictureTexture({MakeTexture(kW, kH, picture_), kW, kH, 0.5f});
  // Where the dot's middle lies as drawn without the blur.
  auto centre = [](const std::vector<uint32_t>& frame, int dx, int dy) {
    double sum = 0, weight = 0;
    for (int d = -15; d <= 15; ++d) {
      const int red = Channel(At(frame, 250 + d * dx, 125 + d * dy), 16);
      sum += (d + 0.5) * red;
      weight += red;
    }
    return sum / weight;
  };
  const std::vector<uint32_t> plain = Frame();
  const double plainX = centre(plain, 1, 0), plainY = centre(plain, 0, 1);
  TQ_BlureFX blur;
  blur.radius.value = 20;  // half of it: taps out to 10 pixels
  Add(blur, false);
  for (const bool lost : {false, true}) {
    SCOPED_TRACE(lost ? "after a loss" : "first");
    if (lost) {
      device_->SimulateLoss();
      slide_.OnLostDevice();
      ASSERT_TRUE(device_->Reset(kW, kH));
      renderer_->OnResetDevice();
    }
    const std::vector<uint32_t> frame = Frame();
    auto red = [&](int x, int y) { return Channel(At(frame, x, y), 16); };
    EXPECT_GT(red(250, 125), 10);
    EXPECT_LT(red(250, 125), 250);  // the dot itself is spread out
    // Across and down alike, spread to both sides of the dot's middle.
    for (int d = -15; d <= 15; ++d) EXPECT_NEAR(red(250 + d, 125), red(250, 125 + d), 2) << d;
    EXPECT_NEAR(centre(frame, 1, 0), plainX, 0.5);
    EXPECT_NEAR(centre(frame, 0, 1), plainY, 0.5);
    EXPECT_GT(red(244, 125), 2);
    EXPECT_GT(red(256, 125), 2);
    EXPECT_EQ(red(250, 150), 0);  // beyond the taps nothing arrives
  }
}

TEST_P(FxPixelsAtScale, AFlaggedCopyMirrorsAndComesBackAfterADeviceLoss) {
  TQ_BackgroundCopy mirror;
  mirror.horizontalFlag.value = 1;
  Add(mirror);
  ExpectMoved(Frame(), [](int x, int y) { return std::pair{kW - 1 - x, y}; });

  // A copy of another object's drawing: a move of the whole picture, drawn
  // before the copy, copied through the copy's own target (made again after
  // the loss) and mirrored inside the mask.
  slide_.firstRender.clear();
  TQ_MoveFX move;
  move.amount.SetValue(100);
  TQ_FX_Constructor& copy = Add(mirror);
  TQ_FX_Constructor& source = Add(move, false);
  dynamic_cast<TQ_BackgroundCopy&>(copy).sourceObject.value = source.guid;
  device_->SimulateLoss();
  slide_.OnLostDevice();
  ASSERT_TRUE(device_->Reset(kW, kH));
  renderer_->OnResetDevice();
  ExpectMoved(
      Frame(), [](int x, int y) { return std::pair{kW - 1 - x - 10, y}; },
      [](int x, int y) { return std::pair{x - 10, y}; });
}

TEST_P(FxPixelsAtScale, ACopyOfItselfDrawsItsEmptyCopyOnce) {
  TQ_BackgroundCopy self;
  TQ_FX_Constructor& copy = Add(self);
  dynamic_cast<TQ_BackgroundCopy&>(copy).sourceObject.value = copy.guid;
  const std::vector<uint32_t> frame = Frame();
  EXPECT_TRUE(NearRgb(At(frame, 100, 100), kBlack, 1));  // inside: the empty copy
  EXPECT_TRUE(NearRgb(At(frame, 412, 112), Picture(412, 112), 2));
}

// Parameters that are no number (a band of width 0, a scale of 0) leave no
// black holes: every pixel is the picture or its change.
TEST_P(FxPixelsAtScale, InfiniteAndZeroParametersLeaveNoBrokenPixels) {
  TQ_SaturationFX grey;  // band width 0: the whole picture
  grey.waveMode.value = 0;
  grey.quad.SetCentredRect(kW, kH, kW / 2.0f, kH / 2.0f, 0);  // its grid over the picture
  Add(grey, false);
  std::vector<uint32_t> frame = Frame(1.0f);
  for (const auto& [x, y] : {std::pair{12, 12}, std::pair{237, 137}, std::pair{487, 237}, std::pair{312, 37}}) {
    const uint32_t p = At(frame, x, y);
    EXPECT_NEAR(Channel(p, 16), Channel(p, 8), 2) << x << "," << y;
    EXPECT_NEAR(Channel(p, 8), Channel(p, 0), 2) << x << "," << y;
    const int luma = (Channel(Picture(x, y), 16) * 299 + Channel(Picture(x, y), 8) * 587 + Channel(Picture(x, y), 0) * 114) / 1000;
    EXPECT_NEAR(Channel(p, 8), luma, 3) << x << "," << y;
  }
  slide_.firstRender.clear();
  TQ_LightWaveFX band;  // a band count of 0: no band at all
  band.intensity.SetValue(100);
  band.lightColour.value = 0x00FFFFFF;
  band.endPoint.value = {500, 0, 0};
  TQ_ExpandFX expand;
  expand.scale.SetValue(0);
  expand.SetCentre({250, 125, 0});
  Add(band, false);
  Add(expand, false);
  frame = Frame(1.0f);
  for (int y = 5; y < kH; y += 40)
    for (int x = 7; x < kW; x += 40) EXPECT_NE(At(frame, x, y) & 0xFFFFFF, 0u) << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(TargetMultiples, FxPixelsAtScale, ::testing::Values(1, 3),
                         [](const auto& info) { return "x" + std::to_string(info.param); });

}  // namespace
}  // namespace zor::test
