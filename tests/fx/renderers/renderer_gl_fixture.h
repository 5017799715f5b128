#pragma once
// An OpenGL device of a given size as the player's device, a render context
// and a document carrying pictures, for pixel tests of picture renderers.
#include <gtest/gtest.h>

#include <vector>

#include "player/device/device_record.h"
#include "player/document/doc_res_manager.h"
#include "player/render/render_context.h"
#include "player/render/slide_renderer.h"
#include "tests/support/gl_device_fixture.h"
#include "tests/fx/renderers/renderer_fixtures.h"

namespace zor::test {

class RendererPixelTest : public gfx::testing::GlDeviceTest {
 protected:
  void Open(int width, int height) {
    width_ = width;
    SDL_SetWindowSize(window_, width, height);  // the back buffer is the window's
    ASSERT_TRUE(device_->Reset(width, height));
    DeviceRecord& record = CurrentDeviceRecord();
    record.device = device_.get();
    record.backBufferWidth = uint32_t(width);
    record.backBufferHeight = uint32_t(height);
    record.targetMultiple = 3;
    context_.MakeCurrent();
    document_.MakeCurrent();
  }
  void TearDown() override {
    SetCurrentDocument(nullptr);
    CurrentDeviceRecord() = DeviceRecord{};
    context_.DestroyBorderQuads();
    GlDeviceTest::TearDown();
  }
  // A picture of ARGB words carried in the document under `key`.
  void Carry(const LinkKey& key, uint32_t w, uint32_t h, const std::vector<uint32_t>& argb) {
    FilePicture(document_, key, MakeTexture(w, h, argb), w, h);
  }
  void Prepare(TQ_2D_Light& renderer, const LinkKey& picture) {
    renderer.pictureLink.SetKey(picture);
    renderer.CreateDeviceObjects();
    QuadRect full;
    full.SetFullBackBuffer();
    renderer.MapPicture(full);
    renderer.OnResetDevice();
    renderer.SetFitMode(FitContain);
  }
  // One frame as the show draws it, without objects.
  void Frame(TQ_2D_Light& renderer, float t) {
    renderer.UpdateCamera(t);
    device_->BeginScene();
    device_->Clear(0, nullptr, gfx::D3DCLEAR_TARGET, 0xFF000000, 1, 0);
    const int32_t passes = renderer.NeedsPass() ? 1 : 0;
    if (passes > 0) renderer.BeginFrame();
    renderer.DrawBackground(0);
    renderer.RenderObjects({}, passes);
    renderer.DrawBorders();
    device_->EndScene();
    pixels_ = Pixels();
  }
  uint32_t At(int x, int y) const { return pixels_[size_t(y) * width_ + x]; }

  RenderContext context_;
  TQ_DocResManager document_;
  std::vector<uint32_t> pixels_;
  int width_ = 0;
};

inline int Channel(uint32_t argb, int shift) { return int(argb >> shift & 255); }

}  // namespace zor::test
