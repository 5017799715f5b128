// Device loss and reset, in the order the framework's callbacks expect, and
// frame capture to PNG.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/device/recording/recording_device.h"
#include "tests/support/gl_device_fixture.h"

namespace zor::gfx {
namespace {

using testing::GlDeviceTest;

// Brings a lost device back as the framework does (lost once, reset to the
// presentation size, then the reset step) and records that order.
struct Journal {
  std::vector<std::string> events;
  // Stays true from the recorded loss until a reset succeeds, so a retry after a failed Reset does
  // not record "lost" a second time.
  bool released = false;

  bool Recover(Device& d) {
    // A device that is not lost counts as recovered and adds no event.
    if (!d.IsLost()) return true;
    if (!released) events.push_back("lost");
    released = true;
    int w = 0, h = 0;
    d.PresentationSize(&w, &h);
    if (!d.Reset(w, h)) return false;
    released = false;
    // The size is read back from the device, not taken from w and h, so the event shows what the
    // reset really produced.
    events.push_back("reset " + std::to_string(d.BackBufferWidth()) + "x" + std::to_string(d.BackBufferHeight()));
    return true;
  }
};

TEST(DeviceLoss, SimulatedLossRunsLostThenResetAndRestoresDefaults) {
  RecordingDevice dev(200, 100);
  Journal j;
  EXPECT_TRUE(j.Recover(dev));
  EXPECT_TRUE(j.events.empty());

  // 7 differs from the initial 0xF, so the last check can tell a restored state from one that
  // survived the reset.
  dev.SetRenderState(D3DRS_COLORWRITEENABLE, 7);
  dev.SimulateLoss();
  EXPECT_TRUE(dev.IsLost());
  EXPECT_FALSE(dev.BeginScene());
  dev.Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1, 0);
  EXPECT_TRUE(dev.Clears().empty());  // nothing happens while lost

  EXPECT_TRUE(j.Recover(dev));
  EXPECT_EQ(j.events, (std::vector<std::string>{"lost", "reset 200x100"}));
  EXPECT_FALSE(dev.IsLost());
  EXPECT_TRUE(dev.BeginScene());
  // Reset returns every state to its initial value, as Direct3D 9 does.
  EXPECT_EQ(dev.GetRenderState(D3DRS_COLORWRITEENABLE), 0xFu);
}

TEST(DeviceLoss, ResetRefusesAnEmptyBackBuffer) {
  RecordingDevice dev(200, 100);
  dev.SimulateLoss();
  // A zero width is refused and leaves the device lost, yet a later Reset with a usable size still
  // succeeds. The back buffer, the depth surface and the viewport must then all follow the new
  // 50x60 size.
  EXPECT_FALSE(dev.Reset(0, 100));
  EXPECT_TRUE(dev.IsLost());
  EXPECT_TRUE(dev.Reset(50, 60));
  EXPECT_EQ(dev.GetBackBuffer()->GetDesc().Width, 50u);
  EXPECT_EQ(dev.GetDepthStencilSurface()->GetDesc().Height, 60u);
  EXPECT_EQ(dev.GetViewport(), (D3DVIEWPORT9{0, 0, 50, 60, 0, 1}));
}

class GlLifecycleTest : public GlDeviceTest {};

TEST_F(GlLifecycleTest, DrawableSizeChangeLosesTheDeviceUntilReset) {
  Journal j;
  auto texture = MakeTexture(1, 1, {0xFF00FF00});
  SDL_SetWindowSize(window_, 80, 30);
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  // The rest depends on the drawable really having changed, so the test skips where the resize had
  // no effect.
  if (w != 80) GTEST_SKIP() << "this video driver does not resize windows";
  // No reset has happened since the resize, so the scene must be refused.
  EXPECT_FALSE(device_->BeginScene());
  EXPECT_TRUE(device_->IsLost());
  EXPECT_TRUE(j.Recover(*device_));
  EXPECT_EQ(j.events, (std::vector<std::string>{"lost", "reset 80x30"}));
  ASSERT_TRUE(device_->BeginScene());
  // A managed texture made before the reset still draws.
  device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
  device_->SetTexture(0, texture);
  struct V {
    // Positions are already in pixels. The quad fills the bottom right corner of the new 80x30
    // surface, x 70 to 80 and y 20 to 30, and the pixel read at (75, 25) is its centre.
    float x, y, z, rhw;
    float u, v;
  } q[] = {{70, 20, 0.5f, 1, 0, 0}, {80, 20, 0.5f, 1, 1, 0}, {70, 30, 0.5f, 1, 0, 1}, {80, 30, 0.5f, 1, 1, 1}};
  device_->SetFVF(D3DFVF_XYZRHW | D3DFVF_TEX1);
  device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, q, sizeof(V));
  device_->EndScene();
  EXPECT_EQ(Pixels().size(), 80u * 30u);
  EXPECT_EQ(Pixel(75, 25), 0xFF00FF00u);
}

TEST_F(GlLifecycleTest, SimulatedLossSkipsPresentAndClear) {
  device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
  device_->SimulateLoss();
  // Red over the earlier blue: the pixel read below must still be blue, which shows that this
  // clear was dropped while the device was lost.
  device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0);
  device_->Present();
  EXPECT_EQ(Pixel(0, 0), 0xFF0000FFu);
  Journal j;
  EXPECT_TRUE(j.Recover(*device_));
  // One "lost" and one "reset".
  EXPECT_EQ(j.events.size(), 2u);
  EXPECT_FALSE(device_->IsLost());
  device_->Present();
}

TEST_F(GlLifecycleTest, ResourcesOutliveTheirDeviceAndServeTheNextOne) {
  auto texture = MakeTexture(1, 1, {0xFF00FF00});
  auto program = device_->CreateShaderProgram(
      "void main() { gl_Position = zor_PixelToGl(a_position); }",
      "uniform sampler2D t; out vec4 c; void main() { c = texture(t, vec2(0.5)); }");
  program->SetSampler("t", 0);
  const struct {
    float x, y, z, rhw;
  } q[] = {{0, 0, 0.5f, 1}, {8, 0, 0.5f, 1}, {0, 8, 0.5f, 1}, {8, 8, 0.5f, 1}};
  // Sets every binding anew on each call, because the second call runs on a new device that has
  // none of the first one's state. device_ is looked up at each call, so the lambda follows the
  // replacement.
  auto draw = [&] {
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    device_->SetTexture(0, texture);
    device_->SetShaderProgram(program);
    device_->SetFVF(D3DFVF_XYZRHW);
    device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, q, sizeof(q[0]));
    return Pixel(4, 4);
  };
  EXPECT_EQ(draw(), 0xFF00FF00u);
  // The old device is destroyed before the next one is created on the same window; the test's own
  // pointers keep the texture and program alive in between.
  device_.reset();  // the texture and program keep GL names of a dead context
  device_ = CreateGlDevice(window_);
  ASSERT_TRUE(device_);
  EXPECT_EQ(draw(), 0xFF00FF00u);
}

TEST_F(GlLifecycleTest, CaptureWritesTheBackBufferAsPng) {
  device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF102030, 1.0f, 0);
  // Right and bottom are exclusive, so this covers x 0 to 3 and y 0 to 1. A mark in one corner
  // only reveals a picture written upside down, as OpenGL's bottom-up rows could cause.
  const D3DRECT corner{0, 0, 4, 2};
  device_->Clear(1, &corner, D3DCLEAR_TARGET, 0xFFFFFF00, 1.0f, 0);
  // The process id keeps test runs going on at the same time from sharing a file.
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("zor_capture_" + std::to_string(::getpid()) + ".png")).string();
  ASSERT_TRUE(device_->CaptureFrame(path));
  int w = 0, h = 0, n = 0;
  // The last argument asks for four channels whatever the file holds, which the indexing in at()
  // relies on.
  unsigned char* rgba = stbi_load(path.c_str(), &w, &h, &n, 4);
  // Removed before the assertion, so a picture that fails to decode leaves no file behind.
  std::filesystem::remove(path);
  ASSERT_NE(rgba, nullptr);
  EXPECT_EQ(w, kWidth);
  EXPECT_EQ(h, kHeight);
  auto at = [&](int x, int y) { return std::vector<int>(rgba + 4 * (y * w + x), rgba + 4 * (y * w + x) + 4); };
  EXPECT_EQ(at(0, 0), (std::vector<int>{255, 255, 0, 255}));  // top left is the top left
  // Outside the corner the clear colour 0xFF102030 comes back as red 0x10, green 0x20, blue 0x30.
  EXPECT_EQ(at(5, 5), (std::vector<int>{0x10, 0x20, 0x30, 255}));
  stbi_image_free(rgba);
  // The recording device must report that it wrote no picture.
  EXPECT_FALSE(CreateRecordingDevice(4, 4)->CaptureFrame(path));
}

}  // namespace
}  // namespace zor::gfx
