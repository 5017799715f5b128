// Effects drawn through a mask are kept to where the mask can cover: over
// the picture they draw nothing beyond, in passes the pixels beyond are drawn
// by their shader's variant that reads no mask. Either way the frame is the
// same pixel for pixel as one drawn whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "fx/effects/bend_fx.h"
#include "fx/effects/blure_fx.h"
#include "fx/effects/color_shift_fx.h"
#include "fx/effects/day_to_night.h"
#include "fx/effects/erase_layer_fx.h"
#include "fx/effects/light_fx.h"
#include "fx/effects/move_fx.h"
#include "fx/effects/rotation_fx.h"
#include "fx/effects/saturation_fx.h"
#include "fx/water_fire/cloud_fx.h"
#include "fx/water_fire/heat_distortion.h"
#include "fx/water_fire/ostrel_fx.h"
#include "fx/water_fire/perspective_fx.h"
#include "fx/water_fire/water_fx.h"
#include "fx/water_fire/waves_fx.h"
#include "tests/fx/base/fx_pixels_fixture.h"

namespace zor::test {
namespace {

// A disc of radius 40 about (162, 112) on a mask the picture's size: opaque
// white to radius 35, white at half alpha in the ring beyond, so that the
// edge blends at half coverage. Points checked lie off the checker's edges
// and off the ring's, where filtered reads mix neighbours.
constexpr int kDiscX = 162, kDiscY = 112;
std::vector<uint32_t> DiscMask() {
  std::vector<uint32_t> mask(size_t(kW) * kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const float r = std::hypot(float(x - kDiscX), float(y - kDiscY));
      mask[size_t(y) * kW + x] = r <= 35 ? 0xFFFFFFFF : r <= 40 ? 0x80FFFFFF : 0;
    }
  return mask;
}

class MaskedBoundsPixels : public FxPixels {
 protected:
  void SetUp() override {
    FxPixels::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    mask_ = MakeTexture(kW, kH, DiscMask());
  }
  // The frame drawn with the device ignoring the bounds, then following them:
  // the same pixels. The second frame is returned.
  std::vector<uint32_t> SameFrameWithBounds() {
    device_->IgnoreDrawBoundsHints(true);
    const std::vector<uint32_t> whole = Frame();
    device_->IgnoreDrawBoundsHints(false);
    const std::vector<uint32_t> bounded = Frame();
    for (size_t i = 0; i < whole.size(); ++i)
      if (whole[i] != bounded[i]) {
        ADD_FAILURE() << "at " << i % kW << "," << i / kW << ": " << std::hex << bounded[i] << " want " << whole[i];
        break;
      }
    return bounded;
  }
  // Half again as bright, mixed by the coverage c and blended by it as
  // alpha, c^2 in all: p + (min(1.5 p, 255) - p) c^2.
  void ExpectLit(const std::vector<uint32_t>& frame, int x, int y, float coverage) {
    const uint32_t p = Picture(x, y), got = At(frame, x, y);
    for (int shift : {0, 8, 16}) {
      const float c = float(Channel(p, shift));
      EXPECT_NEAR(Channel(got, shift), c + (std::min(255.0f, 1.5f * c) - c) * coverage * coverage, 3)
          << x << "," << y << " coverage " << coverage;
    }
  }
  // Right of the disc and in two corners, the picture as it stands.
  void ExpectPictureAwayFromTheDisc(const std::vector<uint32_t>& frame) {
    for (const auto& [x, y] : {std::pair{kDiscX + 60, kDiscY}, std::pair{12, 12}, std::pair{412, 212}})
      EXPECT_TRUE(NearRgb(At(frame, x, y), Picture(x, y), 1)) << x << "," << y;
  }
  TQ_LightFX& AddLight() {
    TQ_LightFX light;
    light.intensity.SetValue(100);  // half again as bright at time 0
    return static_cast<TQ_LightFX&>(Add(light));
  }
};

// The bounds are the disc's texels (122..202 by 72..152) grown by a texel,
// then by 2 pixels: 119..206 by 69..156 (within a pixel of rounding).
TEST_F(MaskedBoundsPixels, ADiscMaskKeepsTheDrawToItsBoxAndTheFrameAsDrawnWhole) {
  TQ_LightFX& light = AddLight();
  const std::vector<uint32_t> frame = SameFrameWithBounds();
  const std::optional<gfx::D3DRECT> bounds = light.MaskedScreenQuadBounds(*renderer_);
  ASSERT_TRUE(bounds);
  EXPECT_NEAR(bounds->x1, 119, 1);
  EXPECT_NEAR(bounds->y1, 69, 1);
  EXPECT_NEAR(bounds->x2, 206, 1);
  EXPECT_NEAR(bounds->y2, 156, 1);
  ExpectLit(frame, kDiscX, kDiscY, 1);
  ExpectLit(frame, kDiscX + 26, kDiscY + 27, 128 / 255.0f);  // radius 37.5
  ExpectLit(frame, kDiscX - 27, kDiscY - 26, 128 / 255.0f);
  for (const auto& [x, y] : {std::pair{kDiscX + 50, kDiscY}, std::pair{12, 12}, std::pair{412, 212}})
    EXPECT_TRUE(NearRgb(At(frame, x, y), Picture(x, y), 1)) << x << "," << y;
}

// A group's offset moves the mask (60 right, 30 up): the lit disc moves with
// it, and so do the bounds.
TEST_F(MaskedBoundsPixels, AMaskMovedByItsOffsetLightsWhereItWasMoved) {
  TQ_LightFX& light = AddLight();
  light.SetOriginOffset(60, -30, 0);
  const std::vector<uint32_t> frame = SameFrameWithBounds();
  const std::optional<gfx::D3DRECT> bounds = light.MaskedScreenQuadBounds(*renderer_);
  ASSERT_TRUE(bounds);
  EXPECT_NEAR(bounds->x1, 179, 1);
  EXPECT_NEAR(bounds->y1, 39, 1);
  ExpectLit(frame, kDiscX + 60, kDiscY - 30, 1);
  ExpectLit(frame, kDiscX + 60 + 26, kDiscY - 30 + 27, 128 / 255.0f);
  EXPECT_TRUE(NearRgb(At(frame, kDiscX, kDiscY), Picture(kDiscX, kDiscY), 1));
}

// Effects drawn on their grid over the picture take the same bounds, and
// the mask moved by a group's offset moves them.
TEST_F(MaskedBoundsPixels, AGridDrawnEffectIsKeptToTheDiscAlike) {
  for (const float dx : {0.0f, 60.0f}) {
    SCOPED_TRACE(dx);
    slide_.firstRender.clear();
    TQ_DayToNight night;
    night.multiplyColour.value = 0x00C08040;
    night.desaturation.SetValue(30);
    night.quad.SetCentredRect(kW, kH, kW / 2.0f, kH / 2.0f, 0);  // the grid over the picture
    TQ_FX_Constructor& fx = Add(night);
    fx.SetOriginOffset(dx, -dx / 2, 0);
    const std::vector<uint32_t> frame = SameFrameWithBounds();
    const std::optional<gfx::D3DRECT> bounds = fx.MaskedGridBounds(*renderer_);
    ASSERT_TRUE(bounds);
    EXPECT_NEAR(bounds->x1, 119 + dx, 1);
    EXPECT_NEAR(bounds->y1, 69 - dx / 2, 1);
    EXPECT_NEAR(bounds->x2, 206 + dx, 1);
    EXPECT_NEAR(bounds->y2, 156 - dx / 2, 1);
    EXPECT_FALSE(NearRgb(At(frame, kDiscX + int(dx), kDiscY - int(dx / 2)), Picture(kDiscX + int(dx), kDiscY - int(dx / 2)), 3));
    EXPECT_TRUE(NearRgb(At(frame, 412, 212), Picture(412, 212), 1));
  }
}

// Drawn over the picture, an erase that keeps where the mask covers changes
// pixels the mask misses: it takes no bounds, and the one keeping where it
// misses does. A masked effect in a pass the renderer blends by its own
// rules takes none either. Each frame is the same as drawn whole.
TEST_F(MaskedBoundsPixels, EffectsThatChangePixelsTheMaskMissesTakeNoBounds) {
  for (const int32_t sense : {0, 1}) {
    SCOPED_TRACE(sense);
    slide_.firstRender.clear();
    TQ_EraseLayerFX erase;
    erase.mode.value = TQ_FX_Constructor::kOverPicture;
    erase.maskSense.value = sense;
    TQ_FX_Constructor& fx = Add(erase);
    SameFrameWithBounds();
    EXPECT_EQ(fx.MaskedScreenQuadBounds(*renderer_).has_value(), sense == 0);
  }
  slide_.firstRender.clear();
  TQ_MoveFX move;
  move.mode.value = TQ_FX_Constructor::kRendererPass;  // drawn after the light, which opens a layer for it
  move.amount.SetValue(50);
  Add(move, false);
  AddLight();
  SameFrameWithBounds();
}

// A maker of a stored effect of kind T, set by `set`.
template <class T, class Set>
std::function<std::unique_ptr<TQ_FX_Constructor>()> Made(Set set) {
  return [set] {
    auto fx = std::make_unique<T>();
    set(*fx);
    return std::unique_ptr<TQ_FX_Constructor>(std::move(fx));
  };
}

// In a pass of its own (mode 1) or in the renderer's (2), an effect drawn
// through the disc takes the disc's bounds, and the device draws the pixels
// beyond through the shader's outside variant: the frame is the one drawn
// whole, the effect shows in the disc, and far from it the picture stands
// (but for the erase, which cuts where its mask misses). The light, mixed by
// the coverage and written as it stands, is checked against its formula. The
// clouds read the mask where they drift, so they take no bounds.
TEST_F(MaskedBoundsPixels, EffectsInPassesDrawWhereTheMaskMissesThroughTheOutsideVariant) {
  const std::function<std::unique_ptr<TQ_FX_Constructor>()> makes[] = {
      Made<TQ_LightFX>([](auto& light) { light.intensity.SetValue(100); }),
      Made<TQ_MoveFX>([](auto& move) { move.amount.SetValue(50); }),
      Made<TQ_BlureFX>([](auto& blur) { blur.radius.value = 12; }),
      Made<TQ_EraseLayerFX>([](auto& erase) { erase.maskSense.value = 1; }),
      Made<TQ_ColorShiftFX>([](auto& shift) {
        shift.waveType.value = 0;
        shift.hueShift.SetValue(50);  // half a turn of hue
      }),
      Made<TQ_DayToNight>([](auto& night) { night.multiplyColour.value = 0x00C08040; }),
      Made<TQ_SaturationFX>([](auto&) {}),
      Made<TQ_RotationFX>([](auto& turn) {
        turn.SetCentre({kDiscX, kDiscY, 0});
        turn.stretch.SetValue(1500);
        turn.followVisibility.value = 1;
        turn.turn.SetValue(90);
        turn.timing.SetValue(ZOR_SmartTiming::kContinuous);
      }),
      Made<TQ_BendFX>([](auto& bend) {
        bend.SetCentre({kDiscX, kDiscY, 0});
        bend.bend.SetValue(100);
        bend.maximum.SetValue(500);
      }),
      Made<TQ_WaterFX>([](auto&) {}),
      Made<TQ_OstrelRadial>([](auto& ripples) {
        ripples.SetCentre({kDiscX, kDiscY, 0});
        ripples.amplitude.SetValue(8);
      }),
      Made<TQ_WavesFX>([](auto&) {}),
      Made<TQ_PerspectiveFX>([](auto& sway) {
        sway.SetCentre({kDiscX, kDiscY, 0});
        sway.maximum.SetValue(250);  // turned by a radian
        sway.strength.SetValue(1);
      }),
      Made<TQ_HeatDistortion>([](auto& heat) { heat.strength.SetValue(250); }),
  };
  for (const auto& make : makes)
    for (const int32_t mode : {TQ_FX_Constructor::kOwnPass, TQ_FX_Constructor::kRendererPass}) {
      slide_.firstRender.clear();
      std::unique_ptr<TQ_FX_Constructor> stored = make();
      stored->mode.value = mode;
      TQ_FX_Constructor& fx = Add(*stored);
      // The heat's bump picture comes from the editor's resource module,
      // which is not here: a bumpy one of our own.
      if (auto* heat = dynamic_cast<TQ_HeatDistortion*>(&fx)) heat->bumpTexture = MakeTexture(kW, kH, Checker());
      SCOPED_TRACE(std::string(fx.EffectFamilyName()) + " in mode " + std::to_string(mode));
      const std::vector<uint32_t> frame = SameFrameWithBounds();
      const std::optional<gfx::D3DRECT> bounds = fx.MaskedScreenQuadBounds(*renderer_);
      ASSERT_TRUE(bounds);
      EXPECT_NEAR(bounds->x1, 119, 1);
      EXPECT_NEAR(bounds->y2, 156, 1);
      int changed = 0;
      for (int y = kDiscY - 35; y <= kDiscY + 35; ++y)
        for (int x = kDiscX - 35; x <= kDiscX + 35; ++x) changed += !NearRgb(At(frame, x, y), Picture(x, y), 3);
      EXPECT_GT(changed, 0) << "nothing of the effect shows in the disc";
      if (fx.EffectFamilyName() != TQ_EraseLayerFX::kEffectFamily) ExpectPictureAwayFromTheDisc(frame);
      if (fx.EffectFamilyName() != TQ_LightFX::kEffectFamily) continue;
      for (const auto& [dx, dy, c] : {std::tuple{0, 0, 1.0f}, std::tuple{26, 27, 128 / 255.0f}}) {
        const uint32_t p = Picture(kDiscX + dx, kDiscY + dy), got = At(frame, kDiscX + dx, kDiscY + dy);
        for (int shift : {0, 8, 16}) {
          const float v = float(Channel(p, shift));
          EXPECT_NEAR(Channel(got, shift), v + (std::min(255.0f, 1.5f * v) - v) * c, 3) << dx << "," << dy;
        }
      }
    }
  slide_.firstRender.clear();
  TQ_CloudFX clouds;
  clouds.mode.value = TQ_FX_Constructor::kOwnPass;
  TQ_FX_Constructor& fx = Add(clouds);
  SameFrameWithBounds();
  EXPECT_FALSE(fx.MaskedScreenQuadBounds(*renderer_));
}

// Over the picture the blur's passes blur it whole and its final pass shows
// them through the mask, alone kept to the disc: the frame is as drawn whole,
// blurred in the disc and the picture far from it.
TEST_F(MaskedBoundsPixels, ABlurOverThePictureKeepsItsFinalPassToTheDisc) {
  TQ_BlureFX blur;
  blur.radius.value = 12;
  TQ_FX_Constructor& fx = Add(blur);
  const std::vector<uint32_t> frame = SameFrameWithBounds();
  EXPECT_TRUE(fx.MaskedScreenQuadBounds(*renderer_));
  int changed = 0;
  for (int x = kDiscX - 35; x <= kDiscX + 35; ++x) changed += !NearRgb(At(frame, x, kDiscY), Picture(x, kDiscY), 3);
  EXPECT_GT(changed, 0);
  ExpectPictureAwayFromTheDisc(frame);
}

}  // namespace
}  // namespace zor::test
