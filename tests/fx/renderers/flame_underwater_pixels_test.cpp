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
