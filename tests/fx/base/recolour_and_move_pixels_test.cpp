// The shaders of the effects that recolour, erase, turn and ripple the
// picture, drawn on the OpenGL device, headless, over a small gradient picture:
// each pixel read back against the effect's formula worked out here, without
// a mask (coverage 1) and through a grey one (coverage 128/255), replacing the
// target ("MainFX") and blending over a black one by that coverage ("Main").
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "fx/effects/color_shift_fx.h"
#include "fx/effects/erase_layer_fx.h"
#include "fx/effects/light_fx.h"
#include "fx/effects/radial_wave_fx.h"
#include "fx/effects/rotation_fx.h"
#include "platform/effects/effect.h"
#include "tests/support/effect_quad.h"
#include "tests/support/gl_device_fixture.h"

namespace zor {
namespace {

using gfx::testing::GlDeviceTest;
using Rgb = std::array<double, 3>;

constexpr uint32_t kSide = 64;
constexpr double kHalfCoverage = 128.0 / 255.0;

// Red runs 4 a pixel across, green 4 a pixel down, blue is 96: a filtered
// read anywhere inside tells where it was taken.
Rgb GradientAt(double px, double py) { return {4 * px, 4 * py, 96}; }
uint32_t Argb(const Rgb& c) {
  return 0xFF000000u | uint32_t(std::lround(c[0])) << 16 | uint32_t(std::lround(c[1])) << 8 |
         uint32_t(std::lround(c[2]));
}

// Bands of eight pixels across, each its own colour, for the recolouring
// effects: reads in a band's middle are the band's colour.
constexpr std::array<uint32_t, 8> kBands = {0xFFFF0000, 0xFF20C0A0, 0xFF605010, 0xFF808080,
                                            0xFFFFFFFF, 0xFF000000, 0xFF3040F0, 0xFFF0E020};
Rgb BandAt(double px) {
  const uint32_t c = kBands[size_t(px) / 8];
  return {double(c >> 16 & 0xFF), double(c >> 8 & 0xFF), double(c & 0xFF)};
}

// The pixel's own picture and the colour the effect makes of it (0..255, not
// clamped); nothing where the case does not tell (reads near the edges).
struct Expected {
  Rgb picture, changed;
};
using Formula = std::function<std::optional<Expected>(double u, double v)>;

struct Case {
  const char* name;
  std::shared_ptr<const EffectDescription> (*description)();
  bool bands;  // the band picture, else the gradient
  std::function<void(Effect&)> set;
  Formula formula;
  // The coverage the effect writes for the mask's (the erase layer's is what it erases).
  double (*coverage)(double mask) = [](double mask) { return mask; };
};

class RecolourAndMovePixels : public GlDeviceTest {
 protected:
  // The frame of `c` through "MainFX" or "Main", through the grey mask or none.
  std::vector<uint32_t> Draw(const Case& c, const char* technique, bool grey) {
    std::vector<uint32_t> picture(size_t(kSide) * kSide);
    for (uint32_t y = 0; y < kSide; ++y)
      for (uint32_t x = 0; x < kSide; ++x)
        picture[y * kSide + x] = Argb(c.bands ? BandAt(x) : GradientAt(x, y));
    const auto source = MakeTexture(kSide, kSide, picture);
    const auto mask = MakeTexture(kSide, kSide, std::vector<uint32_t>(size_t(kSide) * kSide, 0xFF808080));
    Effect effect(*device_, c.description());
    effect.SetTechnique(technique);
    effect.SetTexture("Background", source);
    if (grey) effect.SetTexture("Mask", mask);
    c.set(effect);
    const auto target = test::ClearedTarget(*device_, kSide, kSide);
    test::DrawWorldPixelsThroughEffect(*device_, effect, kSide, kSide);
    return Pixels(target->GetSurfaceLevel(0).get());
  }
};

// A read of the gradient at texture coordinate (u, v), if it stays a pixel
// inside the picture (where no mirroring takes part).
std::optional<Rgb> GradientRead(double u, double v) {
  const double px = u * kSide - 0.5, py = v * kSide - 0.5;
  if (px < 1 || py < 1 || px > kSide - 2 || py > kSide - 2) return std::nullopt;
  return GradientAt(px, py);
}

// The colour of hue h (turns), saturation s and value v.
Rgb FromHsv(double h, double s, double v) {
  h = (h - std::floor(h)) * 6;
  Rgb out;
  for (int i = 0; i < 3; ++i) {
    const double k = std::clamp(std::abs(std::fmod(h + std::array{0.0, 4.0, 2.0}[size_t(i)], 6.0) - 3) - 1, 0.0, 1.0);
    out[size_t(i)] = 255 * v * (1 - s + s * k);
  }
  return out;
}

Rgb ShiftHsv(const Rgb& c, double turn, const double sat[2], const double val[2]) {
  const double r = c[0] / 255, g = c[1] / 255, b = c[2] / 255;
  const double high = std::max({r, g, b}), range = high - std::min({r, g, b});
  double h = 0;
  if (range > 0)
    h = high == r ? std::fmod((g - b) / range + 6, 6.0) : high == g ? (b - r) / range + 2 : (r - g) / range + 4;
  const double s = high > 0 ? range / high : 0;
  return FromHsv(h / 6 + turn, std::clamp(s * sat[0] + sat[1], 0.0, 1.0), std::clamp(high * val[0] + val[1], 0.0, 1.0));
}

std::vector<Case> Cases() {
  std::vector<Case> cases;
  // A third of a turn on, saturation and value raised towards 1 by 0.4 and a
  // quarter of the way: the pairs are (scale, add).
  static const double kSat[2] = {0.6, 0.4}, kVal[2] = {0.75, 0.25};
  cases.push_back({"colour shift", ColorShiftEffect, true,
                   [](Effect& e) {
                     e.SetFloat("color_shift", 1.0f / 3);
                     const float sat[2] = {0.6f, 0.4f}, val[2] = {0.75f, 0.25f};
                     e.SetFloatArray("sat_shift", sat, 2);
                     e.SetFloatArray("val_shift", val, 2);
                   },
                   [](double u, double) -> std::optional<Expected> {
                     const Rgb p = BandAt(u * kSide);
                     return Expected{p, ShiftHsv(p, 1.0 / 3, kSat, kVal)};
                   }});
  cases.push_back({"colour shift backwards past a whole turn", ColorShiftEffect, true,
                   [](Effect& e) { e.SetFloat("color_shift", -1.25f); },
                   [](double u, double) -> std::optional<Expected> {
                     static const double one[2] = {1, 0};
                     const Rgb p = BandAt(u * kSide);
                     return Expected{p, ShiftHsv(p, -0.25, one, one)};
                   }});
  cases.push_back({"light", LightFxEffect, true, [](Effect& e) { e.SetFloat("multiplier", 0.6f); },
                   [](double u, double) -> std::optional<Expected> {
                     const Rgb p = BandAt(u * kSide);
                     return Expected{p, {p[0] * 1.6, p[1] * 1.6, p[2] * 1.6}};
                   }});
  // A turn by 30 degrees in units of (2, 1) about the middle, mixed in by 0.7.
  cases.push_back({"rotation", RotationEffect, false,
                   [](Effect& e) {
                     const float c = float(std::cos(0.5235988)), s = float(std::sin(0.5235988));
                     const float transform[4] = {c, s, -s, c}, offset[2] = {-0.5f, -0.5f}, scale[4] = {2, 1, 1, 1},
                                 mixed[4] = {1, 1, 1, 0.7f};
                     e.SetFloatArray("coord_transf", transform, 4);
                     e.SetFloatArray("offset", offset, 2);
                     e.SetFloatArray("Scale", scale, 4);
                     e.SetFloatArray("mix_color", mixed, 4);
                   },
                   [](double u, double v) -> std::optional<Expected> {
                     const double c = std::cos(0.5235988), s = std::sin(0.5235988);
                     const double qx = (u - 0.5) * 2, qy = v - 0.5;
                     const auto read = GradientRead((qx * c - qy * s) / 2 + 0.5, qx * s + qy * c + 0.5);
                     const auto own = GradientRead(u, v);
                     if (!read || !own) return std::nullopt;
                     Rgb changed;
                     for (size_t i = 0; i < 3; ++i) changed[i] = (*own)[i] + ((*read)[i] - (*own)[i]) * 0.7;
                     return Expected{*own, changed};
                   }});
  // Rings about (0.4, 0.55), the radius taken in units of (1, 1.5): each pixel
  // moves outwards by 0.06 sin(radius x 40 + 2 pi x 0.2).
  cases.push_back({"radial wave", RadialWaveEffect, false,
                   [](Effect& e) {
                     const float centre[2] = {0.4f, 0.55f}, factor[2] = {1, 1.5f};
                     e.SetFloatArray("center", centre, 2);
                     e.SetFloatArray("bg_scale_factor", factor, 2);
                     e.SetFloat("frequency", 40);
                     e.SetFloat("amplitude", 0.06f);
                     e.SetFloat("time", 0.2f);
                   },
                   [](double u, double v) -> std::optional<Expected> {
                     const double dx = u - 0.4, dy = v - 0.55, r = std::hypot(dx, dy * 1.5);
                     const double wave = 0.06 * std::sin(r * 40 + 2 * 3.14159265358979 * 0.2), d = std::hypot(dx, dy);
                     const auto read = GradientRead(u + dx / d * wave, v + dy / d * wave);
                     const auto own = GradientRead(u, v);
                     if (!read || !own) return std::nullopt;
                     return Expected{*own, *read};
                   }});
  // Erasing where the mask is: the coverage written is 1 - keep, keep being
  // 1 - the mask's; what is left of the picture is dark.
  Case erase{"erase layer", EraseLayerEffect, true,
             [](Effect& e) {
               const float keep[2] = {1, -1};
               e.SetFloatArray("mask_mod", keep, 2);
             },
             [](double u, double) -> std::optional<Expected> { return Expected{BandAt(u * kSide), {0, 0, 0}}; }};
  cases.push_back(erase);
  // Erasing where the mask is not.
  erase.name = "erase layer outside the mask";
  erase.set = [](Effect& e) {
    const float keep[2] = {0, 1};
    e.SetFloatArray("mask_mod", keep, 2);
  };
  erase.coverage = [](double mask) { return 1 - mask; };
  cases.push_back(erase);
  return cases;
}

// Each case through both techniques, with and without the grey mask: "MainFX"
// writes mix(picture, changed, c) with alpha c; "Main" blends the same by c
// over black.
TEST_F(RecolourAndMovePixels, EachPixelIsThePictureMixedWithItsFormulaByTheCoverage) {
  for (const Case& c : Cases())
    for (const char* technique : {"MainFX", "Main"})
      for (const bool grey : {false, true}) {
        SCOPED_TRACE(::testing::Message() << c.name << ", " << technique << (grey ? ", grey mask" : ", no mask"));
        const std::vector<uint32_t> got = Draw(c, technique, grey);
        const double coverage = c.coverage(grey ? kHalfCoverage : 1.0);
        const bool over = technique[4] == 0;
        int checked = 0;
        for (uint32_t y = 0; y < kSide; y += 3)
          for (uint32_t x = 0; x < kSide; ++x) {
            if (c.bands ? x % 8 != 3 && x % 8 != 4 : x % 3 != 0) continue;  // band middles only
            const auto want = c.formula((x + 0.5) / kSide, (y + 0.5) / kSide);
            if (!want) continue;
            ++checked;
            const uint32_t p = got[y * kSide + x];
            for (size_t i = 0; i < 3; ++i) {
              const double shown =
                  want->picture[i] + (std::clamp(want->changed[i], 0.0, 255.0) - want->picture[i]) * coverage;
              EXPECT_NEAR(double(p >> (16 - 8 * i) & 0xFF), over ? shown * coverage : shown, 2.5)
                  << x << "," << y << " channel " << i;
            }
            if (!over) {
              EXPECT_NEAR(double(p >> 24), 255 * coverage, 1.5) << x << "," << y;
            }
          }
        EXPECT_GT(checked, 40);
      }
}

}  // namespace
}  // namespace zor
