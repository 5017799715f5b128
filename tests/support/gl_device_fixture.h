#pragma once
// A test fixture with an OpenGL device on a hidden SDL window (the offscreen
// video driver under test). It skips only when no GL context can be made.
// SDL's video and its GL library stay loaded for the whole run: unloading the
// GL driver with the last window would make its process-lifetime allocations
// show up as leaks of an unknown module.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/device/device.h"

namespace zor::gfx::testing {

class GlDeviceTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 64;
  static constexpr int kHeight = 48;

  void SetUp() override {
    static const bool video =
        SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 && SDL_GL_LoadLibrary(nullptr) == 0;
    if (!video) GTEST_SKIP() << "no SDL video: " << SDL_GetError();
    window_ = SDL_CreateWindow("test", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window_) GTEST_SKIP() << "no window: " << SDL_GetError();
    device_ = CreateGlDevice(window_);
    if (!device_) GTEST_SKIP() << "no OpenGL 3.3 context: " << SDL_GetError();
  }

  void TearDown() override {
    device_.reset();
    if (window_) SDL_DestroyWindow(window_);
  }

  // The back buffer (or another target) as ARGB words, top row first.
  std::vector<uint32_t> Pixels(const Surface* surface = nullptr) {
    std::vector<uint32_t> argb;
    EXPECT_TRUE(device_->ReadPixels(surface ? *surface : *device_->GetBackBuffer(), &argb));
    return argb;
  }
  uint32_t Pixel(int x, int y) { return Pixels()[size_t(y) * device_->BackBufferWidth() + x]; }

  // A managed texture filled with ARGB words (row by row).
  std::shared_ptr<Texture> MakeTexture(uint32_t w, uint32_t h, const std::vector<uint32_t>& argb) {
    auto t = device_->CreateTexture(w, h, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED);
    D3DLOCKED_RECT r;
    EXPECT_TRUE(t->LockRect(0, &r, nullptr, 0));
    for (uint32_t y = 0; y < h; ++y)
      std::memcpy(static_cast<uint8_t*>(r.pBits) + size_t(y) * r.Pitch, &argb[size_t(y) * w], w * 4);
    t->UnlockRect(0);
    return t;
  }

  SDL_Window* window_ = nullptr;
  std::unique_ptr<Device> device_;
};

// Channels of two ARGB colours differ by at most `tolerance`.
inline bool Near(uint32_t a, uint32_t b, int tolerance = 2) {
  for (int shift = 0; shift < 32; shift += 8) {
    const int d = int((a >> shift) & 255) - int((b >> shift) & 255);
    if (d > tolerance || d < -tolerance) return false;
  }
  return true;
}

// The pixels `draw` answers (a frame `width` wide) with `device` ignoring
// its draw-bounds hints, then following them: the same pixel for pixel, or
// a failure naming the first that differs.
template <class Draw>
void ExpectSameFrameWithinBounds(Device& device, int width, Draw draw) {
  device.IgnoreDrawBoundsHints(true);
  const std::vector<uint32_t> whole = draw();
  device.IgnoreDrawBoundsHints(false);
  const std::vector<uint32_t> bounded = draw();
  ASSERT_EQ(bounded.size(), whole.size());
  for (size_t i = 0; i < whole.size(); ++i)
    if (whole[i] != bounded[i]) {
      ADD_FAILURE() << "at " << i % size_t(width) << "," << i / size_t(width) << ": " << std::hex << bounded[i]
                    << " want " << whole[i];
      return;
    }
}

}  // namespace zor::gfx::testing
