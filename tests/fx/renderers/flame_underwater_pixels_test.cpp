// The flame and underwater renderers drawn on the OpenGL back end, headless:
// fire only inside its band, and the heat and the water moving the composed
// slide's pixels by no more than their strength.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "fx/renderers/fake_undervater.h"
#include "fx/renderers/flame_light.h"
#include "tests/fx/renderers/renderer_gl_fixture.h"

namespace zor::test {
namespace {

constexpr int kFlameW = 256, kFlameH = 128;
const LinkKey kFlameSlide{u"slide.png", 1};

// Red counts the column and green the row (two steps a row), so that every
// pixel tells where in the picture it came from.
std::vector<uint32_t> Ramp() {
  std::vector<uint32_t> argb(size_t(kFlameW) * kFlameH);
  for (int y = 0; y < kFlameH; ++y)
    for (int x = 0; x < kFlameW; ++x) argb[size_t(y) * kFlameW + x] = 0xFF000000u | uint32_t(x) << 16 | uint32_t(2 * y) << 8;
  return argb;
}

class FlameUnderwaterPixels : public RendererPixelTest {
 protected:
  void SetUp() override {
    RendererPixelTest::SetUp();
    if (IsSkipped()) return;
    Open(kFlameW, kFlameH);
  }
  // The farthest any pixel of the last frame lies, along x and along y, from
  // where the ramp put its colour.
  std::pair<float, float> LargestMove() const {
    float dx = 0, dy = 0;
    for (int y = 0; y < kFlameH; ++y)
      for (int x = 0; x < kFlameW; ++x) {
        dx = std::max(dx, std::fabs(float(Channel(At(x, y), 16) - x)));
        dy = std::max(dy, std::fabs(float(Channel(At(x, y), 8)) / 2 - float(y)));
      }
    return {dx, dy};
  }
};

// Over a black picture the band's fire shows only between its top edge,
// c - 0.65 H, and its bottom edge c = (1 + 0.005 size) H; near its bottom
// it burns. A camera looking lower takes the band up with the picture.
TEST_F(FlameUnderwaterPixels, FireOnlyWithinItsBand) {
  Carry(kFlameSlide, kFlameW, kFlameH, std::vector<uint32_t>(size_t(kFlameW) * kFlameH, 0xFF000000u));
  Carry({u"common_res.dll", TQ_FlameLight::kFlamePictureId}, 32, 32, std::vector<uint32_t>(32 * 32, 0xFFFFFFFFu));
  Carry({u"common_res.dll", TQ_FireFX::kNoisePictureId}, 32, 32, std::vector<uint32_t>(32 * 32, 0xFF808080u));
  struct Case {
    uint32_t size;
    float cameraDown;  // rows the camera looks below the picture's centre
    int top;           // first row of the band
    int burningRow;    // a row inside it that must show fire
    int below;         // first dark row under the band (kFlameH: none)
  };
  for (const Case& c : {Case{0, 0, 45, 120, kFlameH}, Case{100, 0, 109, 127, kFlameH}, Case{0, 40, 5, 80, 90}}) {
    SCOPED_TRACE(testing::Message() << "size " << c.size << ", camera down " << c.cameraDown);
    TQ_FlameLight flame;
    flame.heatOn.SetValue(0);
    flame.flameSize.SetValue(c.size);
    Prepare(flame, kFlameSlide);
    if (c.cameraDown != 0) {
      // A path resting on one point, the whole picture in view.
      TQM_Camera& camera = flame.camera;
      camera.cameraMode.value = CameraAlongPath;
      for (int i = 0; i < 2; ++i) camera.path.AddPoint(DX_SmartPnt(kFlameW / 2.0f, kFlameH / 2.0f + c.cameraDown), nullptr);
      camera.viewWidth.value = kFlameW;
      camera.viewHeight.value = kFlameH;
      flame.SetCameraActive(true);
    }
    Frame(flame, 1.0f);
    for (int y = 0; y < c.top - 1; ++y)
      for (int x = 0; x < kFlameW; x += 8) ASSERT_LE(Channel(At(x, y), 16), 2) << x << "," << y;
    int burning = 0;
    for (int x = 0; x < kFlameW; ++x) burning += Channel(At(x, c.burningRow), 16) > 40;
    EXPECT_EQ(burning, kFlameW);
    for (int y = c.below; y < kFlameH; ++y)
      for (int x = 0; x < kFlameW; x += 8) ASSERT_LE(Channel(At(x, y), 16), 2) << x << "," << y;
  }
}

// The band's fire stays rooted where its pattern puts it, whatever the
// fire's phase: the quad lays the pattern once down the band, v = 0 at its
// top edge c - 0.65 H to 0.95 at its bottom edge c (here H), and the phase
// scrolls only the noise. A pattern hot in its lower half (v from 0.5) over
// flat grey noise (no pull to speak of) thus burns from the band's row at
// v = 0.5 down to the picture's bottom, and leaves the rows above it dark, at
// every moment: the fire neither leaves the bottom nor rises as a whole.
TEST_F(FlameUnderwaterPixels, FireStaysRootedAtTheBandsBottomAsItsPhaseRuns) {
  Carry(kFlameSlide, kFlameW, kFlameH, std::vector<uint32_t>(size_t(kFlameW) * kFlameH, 0xFF000000u));
  std::vector<uint32_t> rooted(32 * 32, 0xFF000000u);
  std::fill(rooted.begin() + 16 * 32, rooted.end(), 0xFFFFFFFFu);
  Carry({u"common_res.dll", TQ_FlameLight::kFlamePictureId}, 32, 32, rooted);
  Carry({u"common_res.dll", TQ_FireFX::kNoisePictureId}, 32, 32, std::vector<uint32_t>(32 * 32, 0xFF808080u));
  TQ_FlameLight flame;
  flame.heatOn.SetValue(0);
  Prepare(flame, kFlameSlide);
  const float top = kFlameH - 0.65f * kFlameH, band = 0.65f * kFlameH;
  // The rows whose centres lie a texel of the pattern (1/32) above and below v = 0.5.
  const int lastDark = int(std::floor(top + (0.5f - 1 / 64.0f) / 0.95f * band - 0.5f));
  const int firstLit = int(std::ceil(top + (0.5f + 1 / 64.0f) / 0.95f * band - 0.5f));
  for (int step = 0; step <= 12; ++step) {
    const float t = 1.0f + 0.15f * float(step);
    SCOPED_TRACE(testing::Message() << "at " << t << " s, fire time " << flame.fire.EffectTime());
    Frame(flame, t);
    for (int y = 0; y <= lastDark; ++y)
      for (int x = 0; x < kFlameW; x += 4) ASSERT_LE(Channel(At(x, y), 16), 2) << x << "," << y;
    for (int y = firstLit; y < kFlameH; ++y)
      for (int x = 0; x < kFlameW; x += 4) ASSERT_GT(Channel(At(x, y), 16), 200) << x << "," << y;
  }
  EXPECT_GT(flame.fire.EffectTime(), 1.5f);
}

// The heat draws the composed slide back: unmoved at strength 0, and at a
// strength of 0.1 of the picture moved, but by no more than that.
TEST_F(FlameUnderwaterPixels, HeatMovesThePictureByAtMostItsStrength) {
  Carry(kFlameSlide, kFlameW, kFlameH, Ramp());
  // Bump heights alternating high and low in 8-pixel squares.
  std::vector<uint32_t> bumps(64 * 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) bumps[size_t(y) * 64 + x] = (x / 8 + y / 8) % 2 ? 0xFFFFFFFFu : 0xFF000000u;
  Carry({u"common_res.dll", FlameHeatDistortion::kBumpPictureId}, 64, 64, bumps);
  struct Case {
    uint32_t strength;  // "stenght" = 0.002 x value x 0.05
    float most, least;  // pixels moved along x, at most and at least
  };
  for (const Case& c : {Case{0, 1.5f, 0}, Case{1000, 0.1f * kFlameW + 1.5f, 4}}) {
    SCOPED_TRACE(testing::Message() << "strength " << c.strength);
    TQ_FlameLight flame;
    flame.flameOn.SetValue(0);
    flame.heat.strength.SetValue(c.strength);
    Prepare(flame, kFlameSlide);
    ASSERT_EQ(flame.heatOn.value, 1);
    ASSERT_TRUE(flame.NeedsPass());
    Frame(flame, 0.5f);
    Frame(flame, 0.6f);
    const auto [dx, dy] = LargestMove();
    EXPECT_LE(dx, c.most);
    EXPECT_GE(dx, c.least);
    EXPECT_LE(dy, c.most);
  }
}

// The heat reads the bump picture's red at p = uv x "bump_scale" + "Offset"
// and at p + (0.5, 0.25), turns each into a height 2 r - 1, and draws the
// pixel at uv from uv + (first height, second height) x "stenght". Over the
// ramp (red counts the column, green twice the row) a pixel at (x, y) thus
// shows red x + hx s W and green 2 (y + hy s H). The bump picture holds one
// red per quarter of its height in each half of its width; a bump scale of
// 0.001 keeps both reading places at the middle of one such cell across the
// whole picture, and the drift T (Offset = (T, -T)) picks the cells. A
// picture at half alpha, blended over the opaque black the slide is composed
// on, comes back at half its colour.
TEST_F(FlameUnderwaterPixels, HeatMovesEachPixelByTheHeightsAtItsTwoReadingPlaces) {
  constexpr int kBumpSize = 64;
  const uint8_t red[2][4] = {{0x80, 0xE0, 0xC0, 0x80}, {0x20, 0x80, 0x80, 0x40}};  // [half][quarter]
  std::vector<uint32_t> bumps(kBumpSize * kBumpSize);
  for (int y = 0; y < kBumpSize; ++y)
    for (int x = 0; x < kBumpSize; ++x) {
      const uint32_t r = red[x / (kBumpSize / 2)][y / (kBumpSize / 4)];
      bumps[size_t(y) * kBumpSize + x] = 0xFF000000u | r << 16 | r << 8 | r;
    }
  Carry({u"common_res.dll", FlameHeatDistortion::kBumpPictureId}, kBumpSize, kBumpSize, bumps);
  // The cell (half, quarter) that holds a texture coordinate, wrapped.
  auto heightAt = [&](float u, float v) {
    const float fu = u - std::floor(u), fv = v - std::floor(v);
    return 2.0f * float(red[int(fu * 2)][int(fv * 4)]) / 255.0f - 1.0f;
  };
  struct Case {
    uint32_t strength;  // "stenght" = 0.002 x value x 0.05
    float drift;        // T
    uint32_t alpha;     // of the picture
  };
  for (const Case& c : {Case{1000, 0.375f, 255}, Case{1000, 0.875f, 255}, Case{1000, 0.375f, 128}, Case{0, 0.375f, 128}}) {
    SCOPED_TRACE(testing::Message() << "strength " << c.strength << ", drift " << c.drift << ", alpha " << c.alpha);
    std::vector<uint32_t> ramp = Ramp();
    for (uint32_t& texel : ramp) texel = (texel & 0xFFFFFFu) | c.alpha << 24;
    Carry(kFlameSlide, kFlameW, kFlameH, ramp);
    TQ_FlameLight flame;
    flame.flameOn.SetValue(0);
    flame.heat.strength.SetValue(c.strength);
    flame.heat.bumpScale.SetValue(111);  // 1 - 0.009 x 111 = 0.001
    flame.heat.speed.SetValue(0);        // the drift stays where it is put
    Prepare(flame, kFlameSlide);
    ASSERT_EQ(flame.heatOn.value, 1);
    flame.heat.speed.totalTime = c.drift;
    Frame(flame, 0.5f);
    const float s = 0.002f * float(c.strength) * 0.05f;
    const float hx = heightAt(c.drift, -c.drift), hy = heightAt(c.drift + 0.5f, 0.25f - c.drift);
    const float shown = float(c.alpha) / 255.0f;
    for (int y = 12; y <= 116; y += 4)
      for (int x = 24; x <= 232; x += 4) {
        const float r = (float(x) + hx * s * kFlameW) * shown, g = 2.0f * (float(y) + hy * s * kFlameH) * shown;
        ASSERT_NEAR(Channel(At(x, y), 16), r, 1.5) << x << "," << y;
        ASSERT_NEAR(Channel(At(x, y), 8), g, 2.0) << x << "," << y;
      }
  }
}

// Without a bump picture the heat has no heights to move by: the composed
// slide comes back where it was, whatever the strength.
TEST_F(FlameUnderwaterPixels, HeatWithoutABumpPictureMovesNothing) {
  Carry(kFlameSlide, kFlameW, kFlameH, Ramp());
  TQ_FlameLight flame;
  flame.flameOn.SetValue(0);
  flame.heat.strength.SetValue(1000);
  Prepare(flame, kFlameSlide);
  ASSERT_EQ(flame.heatOn.value, 1);
  ASSERT_EQ(flame.heat.bumpTexture, nullptr);
  Frame(flame, 0.5f);
  const auto [dx, dy] = LargestMove();
  EXPECT_LE(dx, 1.5f);
  EXPECT_LE(dy, 1.5f);
}

// The underwater ripple moves each pixel by at most its amplitude of the
// picture along each axis, and does move them.
TEST_F(FlameUnderwaterPixels, UnderwaterMovesPixelsByAtMostItsAmplitude) {
  Carry(kFlameSlide, kFlameW, kFlameH, Ramp());
  FakeUndervater water;
  water.water.amplitude.SetValue(400);  // 0.05 of the picture
  const float amplitude = water.water.amplitude.result;
  Prepare(water, kFlameSlide);
  Frame(water, 0.5f);
  Frame(water, 1.0f);
  const auto [dx, dy] = LargestMove();
  EXPECT_LE(dx, amplitude * kFlameW + 1.5f);
  EXPECT_LE(dy, amplitude * kFlameH + 1.5f);
  EXPECT_GE(std::max(dx, dy), 3.0f);
}

}  // namespace
}  // namespace zor::test
