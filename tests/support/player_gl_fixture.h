#pragma once
// An OpenGL device of a given size installed as the player's device, with a
// render context (black border bars) made current and a document at hand, for
// pixel tests of whatever draws through the slide renderer.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "player/device/device_record.h"
#include "player/document/doc_res_manager.h"
#include "player/render/render_context.h"
#include "player/render/slide_renderer.h"
#include "tests/support/gl_device_fixture.h"

namespace zor::test {

class PlayerGlTest : public gfx::testing::GlDeviceTest {
 protected:
  // The back buffer is the window's: both take the size. Callers check
  // HasFatalFailure() when the device refuses it.
  void OpenPlayerDevice(int width, int height, int32_t targetMultiple = 3) {
    SDL_SetWindowSize(window_, width, height);
    ASSERT_TRUE(device_->Reset(width, height));
    DeviceRecord& record = CurrentDeviceRecord();
    record.device = device_.get();
    record.backBufferWidth = uint32_t(width);
    record.backBufferHeight = uint32_t(height);
    record.targetMultiple = targetMultiple;
    context_.MakeCurrent();
    context_.CreateBorderQuads();
  }
  // `renderer` shows a plain `argb` picture of `width` x `height`, mapped to
  // the whole back buffer; the picture's texture is returned for the caller to keep.
  TextureRef ShowPlainPicture(TQ_2D_Light& renderer, int width, int height, uint32_t argb) {
    TextureRef picture = MakeTexture(uint32_t(width), uint32_t(height),
                                     std::vector<uint32_t>(size_t(width) * size_t(height), argb));
    renderer.screenQuad.CreateBuffer();
    renderer.screenQuad.SetPictureTexture({picture, uint32_t(width), uint32_t(height), 0.5f});
    renderer.OnResetDevice();
    QuadRect full;
    full.SetFullBackBuffer();
    renderer.MapPicture(full);
    return picture;
  }
  void TearDown() override {
    SetCurrentDocument(nullptr);
    CurrentDeviceRecord() = DeviceRecord{};
    context_.DestroyBorderQuads();
    GlDeviceTest::TearDown();
  }

  RenderContext context_;
  TQ_DocResManager document_;
};

}  // namespace zor::test
