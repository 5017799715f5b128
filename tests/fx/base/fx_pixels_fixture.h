#pragma once
// Image effects drawn by our shaders on the OpenGL device, headless, over a
// 500 x 250 picture that fills the back buffer, through a mask covering the
// left half; pixels read back.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "fx/base/fx_constructor.h"
#include "platform/effects/effect_registry.h"
#include "player/render/device_effect.h"
#include "player/show/slide_container.h"
#include "tests/support/player_gl_fixture.h"

namespace zor::test {

using gfx::testing::Near;

constexpr int kW = 500, kH = 250;
constexpr uint32_t kRed = 0xFFFF0000, kBlack = 0xFF000000, kWhite = 0xFFFFFFFF;

inline int Channel(uint32_t argb, int shift) { return int(argb >> shift & 0xFF); }
// Colours alike whatever alpha was written.
inline bool NearRgb(uint32_t a, uint32_t b, int tolerance) { return Near(a | 0xFF000000, b | 0xFF000000, tolerance); }

// A checker of 25-pixel squares whose colours also run with x and y, so that
// every pixel tells where it came from; a red block at (50..90, 50..90).
inline std::vector<uint32_t> Checker() {
  std::vector<uint32_t> argb(size_t(kW) * kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const bool dark = (x / 25 + y / 25) % 2 != 0;
      const uint32_t r = uint32_t(x * 255 / (kW - 1)), g = uint32_t(y * 255 / (kH - 1)), b = dark ? 40 : 215;
      argb[size_t(y) * kW + x] = 0xFF000000 | r << 16 | g << 8 | b;
    }
  for (int y = 50; y < 90; ++y)
    for (int x = 50; x < 90; ++x) argb[size_t(y) * kW + x] = kRed;
  return argb;
}

class FxPixels : public PlayerGlTest {
 protected:
  // Slides that compose off screen do so at `targetMultiple` times the back
  // buffer: 3 as on a GPU, 1 as on a software rasteriser.
  explicit FxPixels(int32_t targetMultiple = 3) : targetMultiple_(targetMultiple) {}

  void SetUp() override {
    GlDeviceTest::SetUp();
    if (IsSkipped()) return;
    OpenPlayerDevice(kW, kH, targetMultiple_);
    if (HasFatalFailure()) return;
    picture_ = Checker();
    std::vector<uint32_t> mask(size_t(kW) * kH);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) mask[size_t(y) * kW + x] = x < kW / 2 ? kWhite : kBlack;
    mask_ = MakeTexture(kW, kH, mask);
    renderer_ = new TQ_2D_Light;
    slide_.renderer = TQ_SafePtr<TQ_2D_Light>(renderer_);
    renderer_->screenQuad.CreateBuffer();
    renderer_->screenQuad.SetPictureTexture({MakeTexture(kW, kH, picture_), kW, kH, 0.5f});
    renderer_->OnResetDevice();
    QuadRect full;
    full.SetFullBackBuffer();
    renderer_->MapPicture(full);
  }
  void TearDown() override {
    slide_.firstRender.clear();
    PlayerGlTest::TearDown();
  }

  // `stored`'s brush on the slide (after those already there), drawing through
  // our effect of its family, through the mask unless told otherwise.
  TQ_FX_Constructor& Add(const TQ_FX_Constructor& stored, bool masked = true) {
    slide_.firstRender.emplace_back(stored.CreateRenderObject());
    TQ_FX_Constructor& fx = dynamic_cast<TQ_BrushObj&>(*slide_.firstRender.back()).Effect();
    const EffectFamily* family = FindEffectFamily(fx.EffectFamilyName());
    EXPECT_TRUE(family);
    if (family) fx.effect = std::make_shared<DeviceEffect>(std::make_shared<Effect>(*device_, family->description));
    if (masked) fx.SetMaskTexture(mask_);
    return fx;
  }
  // `check`(stored) for each of `modes`: a fresh `Stored` in that mode, on a
  // slide emptied before it.
  template <class Stored, class Check>
  void EachMode(std::initializer_list<int32_t> modes, Check&& check) {
    for (const int32_t mode : modes) {
      SCOPED_TRACE(mode);
      slide_.firstRender.clear();
      Stored stored;
      stored.mode.value = mode;
      check(stored);
    }
  }
  // One frame of the slide at local time t.
  std::vector<uint32_t> Frame(float t = 0) {
    for (const auto& object : slide_.firstRender) object->Update(t);
    device_->BeginScene();
    slide_.Render(slide_.firstRender);
    device_->EndScene();
    return Pixels();
  }
  uint32_t Picture(int x, int y) const { return picture_[size_t(y) * kW + x]; }
  static uint32_t At(const std::vector<uint32_t>& frame, int x, int y) { return frame[size_t(y) * kW + x]; }

  // Inside the mask (left half) each sampled pixel comes from `from`(x, y);
  // outside from `outside`(x, y), the picture's own unless given.
  template <class From>
  void ExpectMoved(const std::vector<uint32_t>& frame, From&& from) {
    ExpectMoved(frame, from, [](int x, int y) { return std::pair{x, y}; });
  }
  template <class From, class Outside>
  void ExpectMoved(const std::vector<uint32_t>& frame, From&& from, Outside&& outside) {
    // Mid-square points: away from the checker's edges, also when mirrored.
    for (int y = 12; y < kH; y += 25)
      for (int x = 12; x < kW; x += 25) {
        const auto [sx, sy] = x < kW / 2 ? from(x, y) : outside(x, y);
        EXPECT_TRUE(NearRgb(At(frame, x, y), Picture(sx, sy), 3))
            << "at " << x << "," << y << ": " << std::hex << At(frame, x, y) << " want " << Picture(sx, sy);
      }
  }

  const int32_t targetMultiple_;
  TQ_SlideContainer slide_;
  TQ_2D_Light* renderer_ = nullptr;
  std::vector<uint32_t> picture_;
  TextureRef mask_;
};

// The same at both sizes a player composes at.
class FxPixelsAtScale : public FxPixels, public ::testing::WithParamInterface<int32_t> {
 protected:
  FxPixelsAtScale() : FxPixels(GetParam()) {}
};

}  // namespace zor::test
