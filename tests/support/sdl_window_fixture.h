#pragma once
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "platform/device/recording/recording_device.h"
#include "platform/window/video.h"
#include "platform/window/window.h"

namespace zor::testing_support {

// A hidden window on SDL's offscreen driver (the tests' environment), with a
// factory that puts a recording device of the drawable size on it.
class OffscreenWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(StartVideo()) << SDL_GetError(); }

  void SetUp() override {
    window_ = Window::Create({u"test", {64, 48}});
    ASSERT_TRUE(window_) << SDL_GetError();
  }
  void TearDown() override { window_.reset(); }

  static std::unique_ptr<gfx::Device> MakeRecordingDevice(Window& w) {
    const PixelSize size = w.DrawableSize();
    return gfx::CreateRecordingDevice(size.width, size.height);
  }

  std::unique_ptr<Window> window_;
};

}  // namespace zor::testing_support
