// The light blend's band drawn on the OpenGL device, headless: a plain picture
// lit through "Blend_Normal", each pixel against the band's hump worked out
// from its position, at full and half light.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "fx/effects/light_fx_ii.h"
#include "platform/effects/effect.h"
#include "tests/support/effect_quad.h"
#include "tests/support/gl_device_fixture.h"

namespace zor {
namespace {

using gfx::testing::GlDeviceTest;

constexpr uint32_t kBandW = 64, kBandH = 8;

using LightBandPixels = GlDeviceTest;

// With a band, the light falls on a hump pi / "WaveFreq" pixels wide behind
// "WavePos" along "WaveDir", as sin of the distance times the frequency; the
// hump's value is the coverage, written as alpha. Without a band (frequency
// 0) it falls everywhere.
TEST_F(LightBandPixels, TheLightFallsOnTheHumpOfTheBandByItsOpacity) {
  const double picture[3] = {100, 150, 200}, light[3] = {255, 0, 0};  // red, green, blue
  auto source = MakeTexture(kBandW, kBandH, std::vector<uint32_t>(kBandW * kBandH, 0xFF6496C8));
  const float frequency = 3.1415927f / 32;  // a hump from x = 16 to 48
  for (const float opacity : {1.0f, 0.5f})
    for (const float freq : {frequency, 0.0f}) {
      SCOPED_TRACE(::testing::Message() << "opacity " << opacity << " frequency " << freq);
      Effect effect(*device_, LightBlendEffect());
      effect.SetTechnique("Blend_Normal");
      effect.SetTexture("Background", source);
      const float colour[4] = {1, 0, 0, opacity}, size[2] = {kBandW, kBandH}, position[2] = {16, 0},
                  direction[2] = {1, 0};
      effect.SetFloatArray("BlendColor", colour, 4);
      effect.SetFloatArray("BgSize", size, 2);
      effect.SetFloatArray("WavePos", position, 2);
      effect.SetFloatArray("WaveDir", direction, 2);
      effect.SetFloat("WaveFreq", freq);
      const auto target = test::ClearedTarget(*device_, kBandW, kBandH);
      test::DrawWorldPixelsThroughEffect(*device_, effect, kBandW, kBandH);
      const std::vector<uint32_t> got = Pixels(target->GetSurfaceLevel(0).get());
      for (uint32_t x = 0; x < kBandW; ++x) {
        // Pixel x samples its texel's middle: x + 0.5 pixels in.
        const double along = (x + 0.5 - 16) * freq;
        const double band = freq == 0 ? 1 : along >= 0 && along <= 3.1415927 ? std::sin(along) : 0;
        const uint32_t p = got[4 * kBandW + x];
        for (int c = 0; c < 3; ++c) {
          const double lit = picture[c] + (light[c] - picture[c]) * opacity;
          const double want = picture[c] + (lit - picture[c]) * band;
          EXPECT_NEAR(double(p >> (16 - 8 * c) & 0xFF), want, 2) << "x " << x << " channel " << c;
        }
        EXPECT_NEAR(double(p >> 24), 255 * band, 2) << "x " << x;
      }
    }
}

}  // namespace
}  // namespace zor
