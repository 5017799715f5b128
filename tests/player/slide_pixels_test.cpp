// The slide picture drawn on the OpenGL back end, read back pixel by pixel.
#include <gtest/gtest.h>

#include <vector>

#include "player/app/device_record.h"
#include "player/render/slide_renderer.h"
#include "tests/support/gl_device_fixture.h"

namespace zor::test {
namespace {

constexpr uint32_t kGreen = 0xFF00FF00, kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF,
                   kBlack = 0xFF000000;

class SlidePixelsTest : public gfx::testing::GlDeviceTest {
 protected:
  static constexpr int kW = 460, kH = 215;

  void SetUp() override {
    GlDeviceTest::SetUp();
    if (IsSkipped()) return;
    SDL_SetWindowSize(window_, kW, kH);  // the back buffer is the window's
    ASSERT_TRUE(device_->Reset(kW, kH));
    DeviceRecord& record = CurrentDeviceRecord();
    record.device = device_.get();
    record.back_buffer_width = kW;
    record.back_buffer_height = kH;
    context_.MakeCurrent();
    // Four vertical stripes of 100 pixels: green, red, blue, white.
    std::vector<uint32_t> argb(400 * 200);
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 400; ++x) argb[size_t(y) * 400 + x] = (uint32_t[]){kGreen, kRed, kBlue, kWhite}[x / 100];
    picture_ = MakeTexture(400, 200, argb);
    renderer_.screenQuad.CreateBuffer();
    renderer_.screenQuad.SetPictureTexture({picture_, 400, 200, 0.5f});
    for (QuadMesh& bar : context_.borderBars) bar.CreateWorldColoredRect({0, 0, 0, 0}, kBlack);
    renderer_.OnResetDevice();
  }
  void TearDown() override {
    CurrentDeviceRecord() = DeviceRecord{};
    context_.DestroyBorderQuads();
    GlDeviceTest::TearDown();
  }
  void Map() {
    QuadRect full;
    full.SetFullBackBuffer();
    renderer_.MapPicture(full);
  }
  uint32_t At(int x, int y) { return Pixels()[size_t(y) * kW + x]; }

  RenderContext context_;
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

}  // namespace
}  // namespace zor::test
