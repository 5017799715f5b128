// The slide picture drawn on the OpenGL back end, read back pixel by pixel.
#include <gtest/gtest.h>

#include <vector>

#include "platform/effects/effect_registry.h"
#include "player/device/device_record.h"
#include "player/render/blur.h"
#include "player/render/device_effect.h"
#include "player/render/slide_renderer.h"
#include "tests/support/player_gl_fixture.h"

namespace zor::test {
namespace {

constexpr uint32_t kGreen = 0xFF00FF00, kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF,
                   kBlack = 0xFF000000;

class SlidePixelsTest : public PlayerGlTest {
 protected:
  static constexpr int kW = 460, kH = 215;

  void SetUp() override {
    GlDeviceTest::SetUp();
    if (IsSkipped()) return;
    OpenPlayerDevice(kW, kH);
    if (HasFatalFailure()) return;
    // Four vertical stripes of 100 pixels: green, red, blue, white.
    std::vector<uint32_t> argb(400 * 200);
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 400; ++x) argb[size_t(y) * 400 + x] = (uint32_t[]){kGreen, kRed, kBlue, kWhite}[x / 100];
    picture_ = MakeTexture(400, 200, argb);
    renderer_.screenQuad.CreateBuffer();
    renderer_.screenQuad.SetPictureTexture({picture_, 400, 200, 0.5f});
    renderer_.OnResetDevice();
  }
  void Map() {
    QuadRect full;
    full.SetFullBackBuffer();
    renderer_.MapPicture(full);
  }
  uint32_t At(int x, int y) { return Pixels()[size_t(y) * kW + x]; }

  TQ_2D_Light renderer_;
  TextureRef picture_;
};

TEST_F(SlidePixelsTest, PictureFitsBetweenItsBars) {
  Map();
  device_->BeginScene();
  device_->Clear(0, nullptr, gfx::D3DCLEAR_TARGET, kWhite, 1, 0);
  renderer_.DrawBorders();
  device_->EndScene();
  // 400 x 200 contained in 460 x 215: 430 x 215 at x = 15.
  EXPECT_TRUE(gfx::testing::Near(At(7, 100), kBlack));
  EXPECT_TRUE(gfx::testing::Near(At(452, 100), kBlack));
  EXPECT_TRUE(gfx::testing::Near(At(17, 100), kWhite));
  EXPECT_TRUE(gfx::testing::Near(At(442, 100), kWhite));

  device_->BeginScene();
  renderer_.DrawBackground(0);
  renderer_.DrawBorders();
  device_->EndScene();
  EXPECT_TRUE(gfx::testing::Near(At(20, 100), kGreen));
  EXPECT_TRUE(gfx::testing::Near(At(15 + 430 * 150 / 400, 100), kRed));
  EXPECT_TRUE(gfx::testing::Near(At(15 + 430 * 250 / 400, 100), kBlue));
  EXPECT_TRUE(gfx::testing::Near(At(440, 100), kWhite));
  EXPECT_TRUE(gfx::testing::Near(At(5, 100), kBlack));
}

TEST_F(SlidePixelsTest, CameraZoomShowsTheMiddleOfThePicture) {
  TQM_Camera& camera = renderer_.camera;
  camera.cameraMode.value = CameraAlongPath;
  for (int i = 0; i < 2; ++i) camera.path.AddPoint(DX_SmartPnt(200, 100), nullptr);
  camera.viewWidth.value = 200;
  camera.viewHeight.value = 100;
  Map();
  renderer_.SetCameraActive(true);
  renderer_.UpdateCamera(0);
  ASSERT_TRUE(context_.cameraMoving);
  device_->BeginScene();
  renderer_.DrawBackground(0);
  renderer_.DrawBorders();
  device_->EndScene();
  // The middle 200 x 100 fills the fitted area: red on the left, blue on the right.
  EXPECT_TRUE(gfx::testing::Near(At(40, 100), kRed));
  EXPECT_TRUE(gfx::testing::Near(At(420, 100), kBlue));
  EXPECT_TRUE(gfx::testing::Near(At(5, 100), kBlack));
}

TEST_F(SlidePixelsTest, BlurPassSpreadsABlockOverItsTarget) {
  Map();
  EffectCache cache(*device_);
  auto effect = cache.Get(202);
  ASSERT_TRUE(effect);
  ZOR_BlurSurface blur;
  blur.effect = std::make_shared<DeviceEffect>(effect);
  blur.amount.value = 50;
  blur.OnScreenResize();  // follows the picture: 400 x 200 at half size
  ASSERT_EQ(blur.blurWidth, 200u);
  ASSERT_TRUE(blur.targetA);
  device_->BeginScene();
  blur.Begin(renderer_);
  const gfx::D3DRECT block{90, 40, 110, 60};
  device_->Clear(1, &block, gfx::D3DCLEAR_TARGET, kWhite, 1, 0);
  blur.Apply(renderer_, 1);
  device_->EndScene();
  std::vector<uint32_t> out;
  ASSERT_TRUE(device_->ReadPixels(*blur.targetA->GetSurfaceLevel(0), &out));
  auto red = [&](int x, int y) { return int(out[size_t(y) * 200 + x] >> 16 & 0xFF); };
  EXPECT_GT(red(100, 50), 200);  // the middle of the block stays bright
  EXPECT_GT(red(87, 50), 10);    // the edges spread outward
  EXPECT_LT(red(87, 50), red(92, 50));
  EXPECT_EQ(red(20, 50), 0);     // far away nothing arrives
  EXPECT_GT(red(112, 50), 10);   // on both sides
  EXPECT_GT(red(100, 37), 10);   // and vertically
  EXPECT_EQ(device_->GetRenderTarget(0).get(), device_->GetBackBuffer().get());
}

// A dot blurred through the first two passes and through repeats keeps its
// centre: the weights are symmetric, so each channel's weighted mean over the
// target stays at the dot's middle whatever the passes, the target's size and
// the dot's alpha.
TEST_F(SlidePixelsTest, BlurKeepsTheCentreOfADot) {
  Map();
  EffectCache cache(*device_);
  auto effect = cache.Get(202);
  ASSERT_TRUE(effect);
  struct Case {
    uint32_t amount;  // targets of 200 x 100 and 80 x 40
    int32_t repeats;
    uint32_t argb;
  };
  for (const Case& c : {Case{50, 0, kWhite}, Case{50, 1, kWhite}, Case{80, 1, kWhite}, Case{50, 1, 0x80FFFFFF},
                        Case{80, 1, 0x80FFFFFF}}) {
    SCOPED_TRACE(::testing::Message() << "amount " << c.amount << ", " << 2 + 2 * c.repeats << " passes, alpha "
                                      << (c.argb >> 24));
    ZOR_BlurSurface blur;
    blur.effect = std::make_shared<DeviceEffect>(effect);
    blur.amount.value = c.amount;
    blur.OnScreenResize();
    const int w = int(blur.blurWidth), h = int(blur.blurHeight);
    // A 2 x 2 dot whose middle is the texel corner (w / 2 - 3, h / 2 + 5).
    const float cx = float(w / 2 - 3), cy = float(h / 2 + 5);
    device_->BeginScene();
    blur.Begin(renderer_);
    const gfx::D3DRECT dot{w / 2 - 4, h / 2 + 4, w / 2 - 2, h / 2 + 6};
    device_->Clear(1, &dot, gfx::D3DCLEAR_TARGET, c.argb, 1, 0);
    blur.Apply(renderer_, c.repeats);
    device_->EndScene();
    std::vector<uint32_t> out;
    ASSERT_TRUE(device_->ReadPixels(*blur.targetA->GetSurfaceLevel(0), &out));
    for (int shift : {16, 24}) {  // red, alpha
      double sum = 0, sx = 0, sy = 0;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const double v = double(out[size_t(y) * w + x] >> shift & 0xFF);
          sum += v, sx += v * (x + 0.5), sy += v * (y + 0.5);
        }
      ASSERT_GT(sum, 0.0);
      // The blurred dot holds the dot's amount of light (4 texels of its value).
      EXPECT_NEAR(sum, 4.0 * double(c.argb >> shift & 0xFF), 4.0 * 255 * 0.05) << "shift " << shift;
      EXPECT_NEAR(sx / sum, cx, 0.1) << "shift " << shift;
      EXPECT_NEAR(sy / sum, cy, 0.1) << "shift " << shift;
    }
  }
}

}  // namespace
}  // namespace zor::test
