// The water, waterfall, stretch, perspective, cloud, fire and bump effects drawn by our
// shaders on the headless OpenGL device over the checker, through the
// left-half mask.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "fx/water_fire/bump_fx.h"
#include "fx/water_fire/cloud_fx.h"
#include "fx/water_fire/fire_fx.h"
#include "fx/water_fire/perspective_fx.h"
#include "fx/water_fire/water_fx.h"
#include "fx/water_fire/waterfall_fx.h"
#include "fx/water_fire/waves_fx.h"
#include "platform/resources/resource_pack.h"
#include "player/document/doc_res_manager.h"
#include "tests/fx/base/fx_pixels_fixture.h"
#include "tests/support/picture_fixtures.h"
#include "tests/support/scratch_dir.h"

namespace zor::test {
namespace {

// Next to a checker edge or the red block's, where the draws' half-pixel
// placement mixes neighbours.
bool NearEdge(int x, int y) {
  auto near = [](int v, int edge) { return std::abs(v - edge) < 3; };
  const bool block = (near(x, 50) || near(x, 90)) && y > 46 && y < 94;
  return x % 25 < 3 || x % 25 > 22 || y % 25 < 3 || y % 25 > 22 || block || ((near(y, 50) || near(y, 90)) && x > 46 && x < 94);
}

// The pixels drawn with a current document whose view is the picture, so that
// quads, grids and lines in view pixels land on picture pixels.
class FxWaterFirePixels : public FxPixels {
 protected:
  void SetUp() override {
    FxPixels::SetUp();
    document_.MakeCurrent();
    document_.ViewSettings().pictureWidth = kW;
    document_.ViewSettings().pictureHeight = kH;
  }
  void TearDown() override {
    FxPixels::TearDown();
    SetCurrentDocument(nullptr);
  }
  // `fx` spread over the whole picture about its middle.
  template <class Fx>
  static void SpanPicture(Fx& fx) {
    fx.quad.SetCentredRect(float(kW), float(kH), kW / 2.0f, kH / 2.0f, 0);
    fx.SetCentre({kW / 2.0f, kH / 2.0f, 0});
  }
  // One grey level over a 64 x 64 texture.
  TextureRef Flat(uint8_t level) {
    const uint32_t grey = 0xFF000000u | uint32_t(level) * 0x010101u;
    return MakeTexture(64, 64, std::vector<uint32_t>(64 * 64, grey));
  }

  TQ_DocResManager document_;
};

TEST_F(FxWaterFirePixels, WavesDisplaceOnlyInsideByAtMostTheirAmplitude) {
  EachMode<TQ_WavesFX>({0, 1}, [&](TQ_WavesFX& waves) {
    waves.amplitude.SetValue(200);  // 0.05 of the picture across the waves: 12.5 rows
    Add(waves);
    const std::vector<uint32_t> frame = Frame();
    int widest = 0;
    // Mid-square columns (the draws keep a half-pixel placement), away from
    // the red block, whose green does not count rows.
    for (int y = 20; y < kH - 20; y += 3)
      for (int x = 12; x < kW; x += 25) {
        if (x > 35 && x < 105) continue;
        // Green counts rows, red columns: the waves move along y alone.
        const int rows = (Channel(At(frame, x, y), 8) - Channel(Picture(x, y), 8)) * (kH - 1) / 255;
        EXPECT_NEAR(Channel(At(frame, x, y), 16), Channel(Picture(x, y), 16), 3) << x << "," << y;
        if (x > kW / 2 && !NearEdge(x, y)) {
          EXPECT_TRUE(NearRgb(At(frame, x, y), Picture(x, y), 2)) << x << "," << y;
        }
        EXPECT_LE(std::abs(rows), 14) << x << "," << y;
        widest = std::max(widest, std::abs(rows));
      }
    EXPECT_GE(widest, 8);
  });
}

TEST_F(FxWaterFirePixels, StretchMovesARowAwayFromItsLineByItsAmplitude) {
  EachMode<TQ_StretchFX>({0, 1}, [&](TQ_StretchFX& stretch) {
    SpanPicture(stretch);
    stretch.waveType.value = 1;
    stretch.maximum.SetValue(50);  // distances grow by half
    Add(stretch);
    const std::vector<uint32_t> frame = Frame();
    // A row 45 from the line shows the row 30 from it; outside the mask rows stay.
    for (int x = 12; x < kW; x += 25)
      for (int side : {-1, 1}) {
        const int y = kH / 2 + side * 45, from = kH / 2 + side * 30;
        EXPECT_TRUE(NearRgb(At(frame, x, y), Picture(x, x < kW / 2 ? from : y), 4))
            << x << "," << y << ": " << std::hex << At(frame, x, y);
      }
  });
}

TEST_F(FxWaterFirePixels, BumpOverAFlatReliefChangesNothingAndAReliefLights) {
  for (const bool flat : {true, false}) {
    SCOPED_TRACE(flat ? "flat" : "ramp");
    slide_.firstRender.clear();
    TQ_BumpFX bump;
    bump.quad.SetCentredRect(kW / 2.0f, float(kH), kW / 4.0f, kH / 2.0f, 0);  // the left half
    bump.animationMode.value = 0;
    bump.waveType.value = 0;
    auto& fx = dynamic_cast<TQ_BumpFX&>(Add(bump, false));
    std::vector<uint32_t> relief(64 * 64, 0xFF808080u);
    if (!flat)
      for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) relief[size_t(y) * 64 + x] = 0xFF000000u | uint32_t(x * 4) * 0x010101u;
    fx.bumpTextures.textures = {MakeTexture(64, 64, relief)};
    fx.bumpTextures.width = fx.bumpTextures.height = 64;
    const std::vector<uint32_t> frame = Frame();
    int changed = 0;
    for (int y = 5; y < kH - 5; y += 5)
      for (int x = 5; x < kW - 5; x += 5) {
        if (NearEdge(x, y)) continue;
        const bool same = NearRgb(At(frame, x, y), Picture(x, y), 1);
        if (flat || x > kW / 2 + 2) {
          EXPECT_TRUE(same) << x << "," << y << ": " << std::hex << At(frame, x, y);
        }
        changed += same ? 0 : 1;
      }
    if (!flat) {
      EXPECT_GT(changed, 100);
    }
  }
}

TEST_F(FxWaterFirePixels, FireStaysWithinItsTintsAndQuadAndKeepsTheSlideInAPass) {
  EachMode<TQ_FireFX>({0, 1}, [&](TQ_FireFX& fire) {
    fire.quad.SetCentredRect(150, 150, 150, 125, 0);  // x 75..225, y 50..200
    auto& fx = dynamic_cast<TQ_FireFX&>(Add(fire, false));
    fx.patternTexture = Flat(255);
    fx.noiseTexture = Flat(128);
    const std::vector<uint32_t> frame = Frame(1);
    int lit = 0;
    for (int y = 2; y < kH; y += 4)
      for (int x = 2; x < kW; x += 4) {
        if (NearEdge(x, y)) continue;
        const uint32_t got = At(frame, x, y), was = Picture(x, y);
        const bool inside = x > 77 && x < 223 && y > 52 && y < 198, outside = x < 73 || x > 227 || y < 48 || y > 202;
        if (outside) {
          EXPECT_TRUE(NearRgb(got, was, 2)) << x << "," << y << ": " << std::hex << got;
        }
        if (!inside) continue;
        // Over the picture the flame mixes towards red-to-yellow: red never
        // falls, blue never rises.
        EXPECT_GE(Channel(got, 16) + 2, Channel(was, 16)) << x << "," << y;
        EXPECT_LE(Channel(got, 0), Channel(was, 0) + 2) << x << "," << y;
        lit += NearRgb(got, was, 2) ? 0 : 1;
      }
    EXPECT_GT(lit, 50);
  });
}

TEST_F(FxWaterFirePixels, PerspectiveSwaysThePictureWithinItselfAtAnOrdinaryStrength) {
  // Stored values a user sets: maximum 0.3, strength 10 (raw 1), constant
  // wave: theta = 1, "amplitude" = (cos 1 - 1) x 0.3 and "p_amplitude" =
  // sin 1 x 10 x 0.3 x 10. Across the horizontal line through the middle rows
  // come from nearer the line by 1 + amplitude; along it the picture widens by
  // exp(p_amplitude / 100 x distance) below the line and narrows above.
  EachMode<TQ_PerspectiveFX>({0, 1}, [&](TQ_PerspectiveFX& sway) {
    SpanPicture(sway);
    sway.waveType.value = 0;
    sway.maximum.SetValue(150);
    sway.strength.SetValue(1);
    Add(sway);
    const std::vector<uint32_t> frame = Frame();
    const float shrink = 1 + (std::cos(1.0f) - 1) * 0.3f, tilt = std::sin(1.0f) * 10 * 0.3f * 10 / 100;
    int checked = 0;
    for (int y = 12; y < kH; y += 25)
      for (int x = 12; x < kW / 2; x += 25) {
        const float u = (x + 0.5f) / kW, d = (y + 0.5f) / kH - 0.5f;
        const int sx = int(std::floor((0.5f + (u - 0.5f) * std::exp(tilt * d)) * kW));
        const int sy = int(std::floor((0.5f + d / shrink) * kH));
        if (sx < 1 || sx > kW - 2 || sy < 1 || sy > kH - 2 || NearEdge(sx, sy)) continue;
        ++checked;
        EXPECT_TRUE(NearRgb(At(frame, x, y), Picture(sx, sy), 4))
            << x << "," << y << " from " << sx << "," << sy << ": " << std::hex << At(frame, x, y);
      }
    EXPECT_GT(checked, 20);
  });
}

TEST_F(FxWaterFirePixels, CloudsInTheirOwnPassCoverOnlyTheirMaskAndBlendByTheirCover) {
  // Clouds over a flat mid-grey cloud picture: cover 0.5 at threshold 1,
  // tinted white; inside the mask (left half) the picture goes half way to
  // white, outside it stays as composed, whatever the pass's fresh target.
  for (const uint8_t level : {uint8_t(128), uint8_t(255)}) {
    SCOPED_TRACE(int(level));
    slide_.firstRender.clear();
    TQ_CloudFX clouds;
    clouds.mode.value = TQ_FX_Constructor::kOwnPass;
    clouds.firstColour.value = clouds.secondColour.value = 0x00FFFFFF;
    auto& fx = dynamic_cast<TQ_CloudFX&>(Add(clouds));
    fx.cloudTextures.textures = {Flat(level)};
    const std::vector<uint32_t> frame = Frame();
    const float cover = level / 255.0f;
    for (int y = 12; y < kH; y += 25)
      for (int x = 12; x < kW; x += 25) {
        if (NearEdge(x, y)) continue;
        const uint32_t was = Picture(x, y);
        uint32_t want = was;
        if (x < kW / 2) {
          want = 0xFF000000;
          for (int shift : {0, 8, 16}) {
            const float c = Channel(was, shift) * (1 - cover) + 255 * cover;
            want |= uint32_t(std::lround(c)) << shift;
          }
        }
        EXPECT_TRUE(NearRgb(At(frame, x, y), want, 3)) << x << "," << y << ": " << std::hex << At(frame, x, y)
                                                       << " want " << want;
      }
  }
}

// White clouds over a flat mid-grey cloud picture, drawn over the picture in
// a band across its middle (rows 75 to 175): outside the band the picture
// stays; inside it goes part of the way to white, further for a higher
// density, and half as far through a half-grey mask.
TEST_F(FxWaterFirePixels, CloudsDrawOnlyInTheirBandAndThickenWithDensity) {
  float toWhite[2][3] = {};  // [mask][density]: the mean share of the way to white
  const uint8_t maskLevels[2] = {255, 128};
  const uint32_t densities[3] = {0, 10, 20};  // raw: 0, 0.2, 0.4
  for (int m = 0; m < 2; ++m)
    for (int d = 0; d < 3; ++d) {
      SCOPED_TRACE(testing::Message() << "mask " << int(maskLevels[m]) << ", density raw " << densities[d]);
      slide_.firstRender.clear();
      TQ_CloudFX clouds;
      clouds.mode.value = TQ_FX_Constructor::kOverPicture;
      clouds.firstColour.value = clouds.secondColour.value = 0x00FFFFFF;
      clouds.density.SetValue(densities[d]);
      clouds.quad.SetCentredRect(float(kW), 100, kW / 2.0f, kH / 2.0f, 0);
      auto& fx = dynamic_cast<TQ_CloudFX&>(Add(clouds, false));
      const uint32_t grey = 0xFF000000u | uint32_t(maskLevels[m]) * 0x010101u;
      fx.SetMaskTexture(MakeTexture(kW, kH, std::vector<uint32_t>(size_t(kW) * kH, grey)));
      fx.cloudTextures.textures = {Flat(128)};
      const std::vector<uint32_t> frame = Frame();
      float share = 0;
      int shares = 0;
      for (int y = 12; y < kH; y += 25)
        for (int x = 12; x < kW; x += 25) {
          if (NearEdge(x, y)) continue;
          const uint32_t was = Picture(x, y), got = At(frame, x, y);
          if (y < 75 || y > 175) {
            EXPECT_TRUE(NearRgb(got, was, 3)) << x << "," << y << ": " << std::hex << got;
            continue;
          }
          for (int shift : {0, 8, 16}) {
            const int room = 255 - Channel(was, shift);
            if (room < 60) continue;
            share += float(Channel(got, shift) - Channel(was, shift)) / float(room);
            ++shares;
          }
        }
      ASSERT_GT(shares, 0);
      toWhite[m][d] = share / float(shares);
    }
  for (int d = 0; d < 3; ++d) {
    SCOPED_TRACE(d);
    EXPECT_GT(toWhite[0][d], 0.1f) << "clouds show in the band";
    if (d > 0) {
      EXPECT_GT(toWhite[0][d], toWhite[0][d - 1] + 0.05f) << "denser";
      EXPECT_GT(toWhite[1][d], toWhite[1][d - 1] + 0.02f) << "denser through the half mask";
    }
    EXPECT_NEAR(toWhite[1][d], toWhite[0][d] * 128 / 255, 0.03f) << "half as far through the half mask";
  }
}

TEST_F(FxWaterFirePixels, FirePicturesFromTheModuleAreTakenAsPlainPictures) {
  // The module holds the fire's pattern and noise as plain pictures (not
  // lists of frames): the fire takes them at device set-up, and its flames
  // show. Without them the fire is invisible.
  ScratchDir folder("zor_fire_module");
  const std::vector<uint8_t> bright = EncodePicture(PictureFile::Png, 8, 8, std::vector<uint32_t>(64, kWhite), true);
  const std::vector<uint8_t> pack = WriteResourcePack(
      {{"DDS", uint32_t(TQ_FireFX::kPatternPictureId), "", bright}, {"DDS", uint32_t(TQ_FireFX::kNoisePictureId), "", bright}});
  std::ofstream((folder.path() / "common_res.pack").string(), std::ios::binary)
      .write(reinterpret_cast<const char*>(pack.data()), std::streamsize(pack.size()));
  SetModulePackFolder(folder.path().string());
  TQ_FireFX fire;
  fire.quad.SetCentredRect(150, 150, 150, 125, 0);  // x 75..225, y 50..200
  auto& fx = dynamic_cast<TQ_FireFX&>(Add(fire, false));
  EXPECT_TRUE(fx.patternTexture);
  EXPECT_TRUE(fx.noiseTexture);
  const std::vector<uint32_t> frame = Frame(1);
  SetModulePackFolder((folder.path() / "none").string());
  int lit = 0;
  for (int y = 102; y < 198; y += 4)
    for (int x = 78; x < 222; x += 4) lit += NearRgb(At(frame, x, y), Picture(x, y), 2) ? 0 : 1;
  EXPECT_GT(lit, 50);
}

TEST_F(FxWaterFirePixels, WaterWithAnInfiniteSurfaceTermLeavesNoBrokenPixel) {
  for (const uint32_t surface : {10000u, 20000u, 0u}) {
    SCOPED_TRACE(surface);
    slide_.firstRender.clear();
    TQ_WaterFX water;
    water.surfaceFactor.SetValue(surface);
    Add(water);
    const std::vector<uint32_t> frame = Frame();
    for (int y = 3; y < kH; y += 6)
      for (int x = 3; x < kW; x += 6) {
        if (NearEdge(x, y)) continue;
        if (x > kW / 2 + 2) {
          EXPECT_TRUE(NearRgb(At(frame, x, y), Picture(x, y), 2)) << x << "," << y;
        }
        EXPECT_NE(At(frame, x, y) & 0xFFFFFF, 0u) << x << "," << y;
      }
  }
}

// Two waterfall layers without the noise pass, worked out by hand: a layer
// takes the picture moved by its shift plus the base colour (each channel
// held to 1), M; it shows by a = coverage x smoothstep(threshold - 0.05,
// threshold, luminance of M) x its translucency, laid over what is there at
// that translucency, D -> aM + (1 - a)D (at its square, a layer at half its
// peak would show at a quarter, and the still picture under the layers would
// outweigh their fall). At time 0 the first
// layer (f = 0) has no shift and translucency 0 and changes nothing; the
// second (f = 1/2) is shifted by half the amount at the full translucency
// parameter, here 1/2: half alpha.
TEST_F(FxWaterFirePixels, WaterfallLayersLayTheMovedPictureOverWhereItIsBrightEnough) {
  const float lum[3] = {0.114f, 0.587f, 0.299f};  // blue, green, red: the channels at shifts 0, 8, 16
  const float base[3] = {0x10 / 255.0f, 0x20 / 255.0f, 0x40 / 255.0f};
  EachMode<TQ_WaterfallFX>({0, 1}, [&](TQ_WaterfallFX& fall) {
    fall.quad.SetCentredRect(float(kW), float(kH), kW / 2.0f, kH / 2.0f, 0);
    fall.layerCount.value = 2;
    fall.translucency.SetValue(50);  // 0.5
    fall.threshold.SetValue(450);    // 0.55
    fall.amount.SetValue(50);        // 0.2 of the picture: layer 2 moves by 50 pixels
    fall.baseColour.value = 0x00102040;
    auto& fx = dynamic_cast<TQ_WaterfallFX&>(Add(fall));
    const std::vector<uint32_t> frame = Frame();
    ASSERT_EQ(fx.layers.size(), 2u);
    EXPECT_EQ(fx.layers[0].translucency, 0.0f);
    EXPECT_NEAR(fx.layers[1].translucency, 0.5f, 1e-6f);
    EXPECT_NEAR(fx.layers[1].shiftX * kW, -50.0f, 1e-3f);
    int shown = 0, kept = 0;
    for (int y = 12; y < kH; y += 25)
      for (int x = 62; x < kW; x += 25) {
        if (std::abs(x - kW / 2) < 5) continue;
        const float coverage = x < kW / 2 ? 1.0f : 0.0f;
        const uint32_t was = Picture(x, y);
        float d[3];
        for (int c = 0; c < 3; ++c) d[c] = Channel(was, 8 * c) / 255.0f;
        for (const TQ_WaterfallFX::Layer& layer : fx.layers) {
          const int fromX = x + int(std::lround(layer.shiftX * kW)), fromY = y + int(std::lround(layer.shiftY * kH));
          const uint32_t from = Picture(fromX, fromY);
          float moved[3], bright = 0;
          for (int c = 0; c < 3; ++c) {
            moved[c] = std::min(Channel(from, 8 * c) / 255.0f + base[c], 1.0f);
            bright += lum[c] * moved[c];
          }
          const float k = std::clamp((bright - 0.5f) / 0.05f, 0.0f, 1.0f);
          const float a = coverage * k * k * (3 - 2 * k) * layer.translucency;
          for (int c = 0; c < 3; ++c) d[c] = a * moved[c] + (1 - a) * d[c];
        }
        uint32_t want = 0xFF000000;
        for (int c = 0; c < 3; ++c) want |= uint32_t(std::lround(d[c] * 255)) << (8 * c);
        (want == (was | 0xFF000000) ? kept : shown) += 1;
        EXPECT_TRUE(NearRgb(At(frame, x, y), want, 3))
            << x << "," << y << ": " << std::hex << At(frame, x, y) << " want " << want << " was " << was;
      }
    EXPECT_GT(shown, 20);
    EXPECT_GT(kept, 20);
  });
}

// The fall moves along the angle's direction (cos a, -sin a) on the picture,
// y down: one layer over a white block on a dark picture. At effect time T
// the layer (f = T - trunc T) shows the picture read at -f x amount along the
// direction, so the block's copy lies f x amount of the picture along it, at
// translucency 1 - |2f - 1|: a quarter of the way into the cycle at half
// alpha, halfway through fully, and between the two a quarter of the amount
// further along. At 270 degrees that is down the picture. The copy is found
// as the centre of what the layer adds to the slide drawn without it, away
// from the block itself.
TEST_F(FxWaterFirePixels, WaterfallLayersFallAlongTheirAngle) {
  constexpr int kBlockX = 240, kBlockY = 100, kBlock = 20;
  constexpr uint32_t kDark = 0xFF202020u;
  std::vector<uint32_t> picture(size_t(kW) * kH, kDark);
  for (int y = kBlockY; y < kBlockY + kBlock; ++y)
    for (int x = kBlockX; x < kBlockX + kBlock; ++x) picture[size_t(y) * kW + x] = kWhite;
  const TextureRef texture = MakeTexture(kW, kH, picture);
  renderer_->screenQuad.SetPictureTexture({texture, kW, kH, 0.5f});
  slide_.firstRender.clear();
  const std::vector<uint32_t> plain = Frame();
  auto nearBlock = [&](int x, int y) {
    return x > kBlockX - 4 && x < kBlockX + kBlock + 4 && y > kBlockY - 4 && y < kBlockY + kBlock + 4;
  };
  struct Case {
    uint32_t angle;
    float dx, dy;  // (cos a, -sin a)
  };
  for (const Case& c : {Case{270, 0, 1}, Case{90, 0, -1}, Case{0, 1, 0}}) {
    SCOPED_TRACE(testing::Message() << "angle " << c.angle);
    EachMode<TQ_WaterfallFX>({0, 1}, [&](TQ_WaterfallFX& fall) {
      fall.quad.SetCentredRect(float(kW), float(kH), kW / 2.0f, kH / 2.0f, 0);
      fall.angle.value = c.angle;
      fall.amount.SetValue(100);     // 0.4 of the picture
      fall.speed.SetValue(50);       // one cycle a second
      fall.threshold.SetValue(500);  // 0.5: the white block shows, the dark picture not
      fall.layerCount.value = 1;
      auto& fx = dynamic_cast<TQ_WaterfallFX&>(Add(fall, false));
      const float reach[2] = {0.4f * kW, 0.4f * kH};
      float along[2];
      int step = 0;
      for (const float t : {0.0f, 0.2f, 0.25f, 0.45f, 0.5f}) {
        const std::vector<uint32_t> frame = Frame(t);
        if (t != 0.25f && t != 0.5f) continue;
        const float time = fx.EffectTime(), f = time - std::trunc(time), shown = 1 - std::fabs(2 * f - 1);
        ASSERT_NEAR(f, t, 1e-4f);
        double sum = 0, sx = 0, sy = 0;
        for (int y = 0; y < kH; ++y)
          for (int x = 0; x < kW; ++x) {
            const int added = Channel(At(frame, x, y), 8) - Channel(At(plain, x, y), 8);
            if (added <= 2 || nearBlock(x, y)) continue;
            sum += added;
            sx += added * (x + 0.5);
            sy += added * (y + 0.5);
          }
        ASSERT_GT(sum, 0) << "no copy at " << t;
        const float cx = kBlockX + kBlock / 2.0f + c.dx * f * reach[0], cy = kBlockY + kBlock / 2.0f + c.dy * f * reach[1];
        EXPECT_NEAR(sx / sum, cx, 1.0) << t;
        EXPECT_NEAR(sy / sum, cy, 1.0) << t;
        const uint32_t middle = At(frame, int(cx), int(cy));
        EXPECT_NEAR(Channel(middle, 8), 0x20 + shown * (0xFF - 0x20), 3) << t << ": " << std::hex << middle;
        along[step++] = float((sx / sum) * c.dx + (sy / sum) * c.dy);
      }
      EXPECT_NEAR(along[1] - along[0], 0.25f * (c.dx != 0 ? reach[0] : reach[1]), 1.0f);
    });
  }
}

// The water surface worked out by hand, over a bump picture that rises along
// x (texel i holds 4i, read filtered and repeating), and without one over a
// steeper swell, darker shadows and a deeper surface. At q = (u x aspect, v)
// / scale
// the height is half the sum of the bump read turned by the bump transform
// (its scale undone) and read at 0.7 q drifting, plus sin(0.05 q . Direction1
// + Time) times the bump scale; the slope is its central difference over
// 1/256. The normal tilts by slope x 4 x depth, the picture is seen moved by
// slope x depth / 2, tinted, shaded by 8 x shadows x (1 - n.z) and lit by
// (n . Vhalf)^(8 + |P2.y|). Drawn over, a coverage c gives P + c^2 (W - P);
// full screen P + c (W - P): both through the left-half mask and a half-grey
// one.
TEST_F(FxWaterFirePixels, WaterTiltsShadesAndLightsThePictureByItsSurfaceSlope) {
  std::vector<uint32_t> ramp(64 * 64);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = 0xFF000000u | uint32_t(i % 64 * 4) * 0x010101u;
  const TextureRef halfGrey = MakeTexture(kW, kH, std::vector<uint32_t>(size_t(kW) * kH, 0xFF808080u));
  // The ramp read filtered and repeating at s (its x coordinate).
  auto bump = [](float s) {
    const float texel = s * 64 - 0.5f, first = std::floor(texel), f = texel - first;
    auto level = [](float i) { return 4 * float(((int(i) % 64) + 64) % 64) / 255; };
    return level(first) * (1 - f) + level(first + 1) * f;
  };
  struct Case {
    const char* name;
    bool ramp;
    uint32_t surface, shadows, bumpScale;  // stored raw values
  };
  const Case cases[] = {{"bump ramp: surface 0.1, shadows 0.05, bump scale 0.02", true, 1000, 5, 20},
                        {"no bump picture: surface 0.5, shadows 0.5, bump scale 0.1", false, 5000, 50, 100}};
  for (const Case& run : cases)
    for (const bool halfMask : {false, true})
      EachMode<TQ_WaterFX>({0, 1}, [&](TQ_WaterFX& water) {
        SCOPED_TRACE(run.name);
        SCOPED_TRACE(halfMask ? "half-grey mask" : "left-half mask");
        water.surfaceFactor.SetValue(run.surface);
        water.shadows.SetValue(run.shadows);
        water.bumpScale.SetValue(run.bumpScale);
        water.lightHeight.SetValue(20);  // 2
        water.waterColour.value = 0x0080C0FF;
        auto& fx = dynamic_cast<TQ_WaterFX&>(Add(water));
        if (halfMask) fx.SetMaskTexture(halfGrey);
        fx.bumpTexture = run.ramp ? MakeTexture(64, 64, ramp) : nullptr;
        for (auto type : {gfx::D3DSAMP_MINFILTER, gfx::D3DSAMP_MAGFILTER})
          device_->SetSamplerState(2, type, gfx::D3DTEXF_LINEAR);
        for (auto type : {gfx::D3DSAMP_ADDRESSU, gfx::D3DSAMP_ADDRESSV})
          device_->SetSamplerState(2, type, gfx::D3DTADDRESS_WRAP);
        const std::vector<uint32_t> frame = Frame(0.3f);

        const float time = fx.EffectTime() * 2, a = fx.surfaceFactor.result, e = 2 / a - 1;
        const float sharp = 8 + std::clamp(std::fabs((std::sqrt(e) + e) / (e - 1)), 0.0f, 56.0f);
        const std::array<float, 4> t = fx.bumpTransform;
        const float size = std::hypot(t[0], t[1]), aspect = float(kW) / kH, scale = fx.scale.result;
        const float ripple = -0.5f / fx.rippleSize.result, flow = -0.5f * fx.drift.result;
        const float d1[2] = {fx.direction.x * ripple, fx.direction.y * ripple};
        const float d2[2] = {fx.direction.x * flow, fx.direction.y * flow};
        const float lift = 1 / std::sqrt(5 + 2.0f * 2.0f), half[3] = {lift, 2 * lift, 2 * lift};
        const float colour[3] = {0x80 / 255.0f, 0xC0 / 255.0f, 1.0f};  // blue, green, red
        auto height = [&](float qx, float qy) {
          const float turned = (t[0] * qx + t[1] * qy) / size, drifting = qx * 0.7f + d2[0] * time;
          const float swell = std::sin((qx * d1[0] + qy * d1[1]) * 0.05f + time) * size;
          return (run.ramp ? (bump(turned) + bump(drifting)) * 0.5f : 0.5f) + swell;
        };
        int checked = 0, changed = 0;
        for (int y = 7; y < kH; y += 10)
          for (int x = 7; x < kW; x += 10) {
            const float u = (x + 0.5f) / kW, v = (y + 0.5f) / kH, step = 1.0f / 256;
            const float qx = u * aspect / scale, qy = v / scale;
            const float slope[2] = {(height(qx + step, qy) - height(qx - step, qy)) / (2 * step),
                                    (height(qx, qy + step) - height(qx, qy - step)) / (2 * step)};
            if (std::fabs(slope[0]) > 3) continue;  // a read across the ramp's seam
            const int sx = int(std::floor((u + slope[0] * a * 0.5f) * kW));
            const int sy = int(std::floor((v + slope[1] * a * 0.5f) * kH));
            // The filtered bump reads come back in steps of 1/255, which moves
            // the read of the picture by a few pixels: only sources well inside
            // a square (and off the red block) tell.
            const bool inside = sx % 25 >= 8 && sx % 25 <= 16 && sy % 25 >= 8 && sy % 25 <= 16;
            const bool block = sx > 40 && sx < 100 && sy > 40 && sy < 100;
            const bool off = sx < 0 || sx >= kW || sy < 0 || sy >= kH;
            if (off || !inside || block || NearEdge(x, y) || std::abs(x - kW / 2) < 4)
              continue;
            const float tilt[3] = {-slope[0] * a * 4, -slope[1] * a * 4, 1};
            const float length = std::sqrt(tilt[0] * tilt[0] + tilt[1] * tilt[1] + 1);
            const float n[3] = {tilt[0] / length, tilt[1] / length, 1 / length};
            const float shine = std::pow(std::max(n[0] * half[0] + n[1] * half[1] + n[2] * half[2], 0.0f), sharp);
            const float shade = std::clamp(1 - fx.shadows.result * 8 * (1 - n[2]), 0.0f, 1.0f);
            const float c = halfMask ? 128 / 255.0f : (x < kW / 2 ? 1.0f : 0.0f);
            const float k = fx.mode.value == 0 ? c * c : c;
            const uint32_t was = Picture(x, y), seen = Picture(sx, sy);
            uint32_t want = 0xFF000000;
            for (int ch = 0; ch < 3; ++ch) {
              const float w = std::min(Channel(seen, 8 * ch) / 255.0f * colour[ch] * shade + shine, 1.0f);
              const float p = Channel(was, 8 * ch) / 255.0f;
              want |= uint32_t(std::lround((p + k * (w - p)) * 255)) << (8 * ch);
            }
            ++checked;
            changed += NearRgb(want, was, 3) ? 0 : 1;
            EXPECT_TRUE(NearRgb(At(frame, x, y), want, 4))
                << x << "," << y << ": " << std::hex << At(frame, x, y) << " want " << want << " was " << was;
          }
        EXPECT_GT(checked, 60);
        EXPECT_GT(changed, 30);
      });
}

// A flame over a full pattern picture (shape 1) and a black noise picture
// (no pull), worked out by hand: the heat at band coordinate v (0 at the top
// of the quad, 1 at its bottom) is min(1.2 sqrt(v), 1); the flame shows by
// a = clamp((heat + density) x brightness / 0.3) x coverage in the tint
// C = clamp(second colour + (first - second) x heat), drawn over the slide:
// P + a^2 (C - P). Red to yellow at the defaults (density 0, brightness 0.3),
// so alpha runs through a half along the band; also through a half-grey mask.
TEST_F(FxWaterFirePixels, FireTintsItsBandByItsHeatRisingDownTheQuad) {
  const TextureRef halfGrey = MakeTexture(kW, kH, std::vector<uint32_t>(size_t(kW) * kH, 0xFF808080u));
  for (const bool halfMask : {false, true})
    EachMode<TQ_FireFX>({0, 1}, [&](TQ_FireFX& fire) {
      SCOPED_TRACE(halfMask ? "half-grey mask" : "no mask");
      fire.quad.SetCentredRect(150, 150, 150, 125, 0);  // x 75..225, y 50..200
      auto& fx = dynamic_cast<TQ_FireFX&>(Add(fire, false));
      if (halfMask) fx.SetMaskTexture(halfGrey);
      fx.patternTexture = Flat(255);
      fx.noiseTexture = Flat(0);
      const std::vector<uint32_t> frame = Frame(1);
      const float seen = fx.Visibility(), brightness = fx.brightness.result * seen * seen;
      const float density = (fx.density.result + 1) * seen - 1, c = halfMask ? 128 / 255.0f : 1.0f;
      const float low[3] = {0, 0, 1}, high[3] = {0, 1, 1};  // blue, green, red of 0x0000FF and 0x00FFFF
      int halfway = 0;
      for (int y = 54; y < 198; y += 6)
        for (int x = 80; x < 222; x += 10) {
          if (NearEdge(x, y)) continue;
          const float heat = std::min(1.2f * std::sqrt((y + 0.5f - 50) / 150), 1.0f);
          const float a = std::clamp((heat + density) * brightness / 0.3f, 0.0f, 1.0f) * c;
          halfway += std::fabs(a - 0.5f) < 0.1f ? 1 : 0;
          const uint32_t was = Picture(x, y);
          uint32_t want = 0xFF000000;
          for (int ch = 0; ch < 3; ++ch) {
            const float tint = std::clamp(low[ch] + (high[ch] - low[ch]) * heat, 0.0f, 1.0f);
            const float p = Channel(was, 8 * ch) / 255.0f;
            want |= uint32_t(std::lround((p + a * a * (tint - p)) * 255)) << (8 * ch);
          }
          EXPECT_TRUE(NearRgb(At(frame, x, y), want, 3))
              << x << "," << y << ": " << std::hex << At(frame, x, y) << " want " << want << " was " << was;
        }
      EXPECT_GT(halfway, 5);
    });
}

}  // namespace
}  // namespace zor::test
