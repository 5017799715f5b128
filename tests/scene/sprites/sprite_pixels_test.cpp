// Sprite fields drawn on the OpenGL device of a hidden window, read back
// pixel by pixel: the glow lies around the bolt only, additive sprites
// brighten what they cover more than sprites blended over it, and a burst of
// fire is hot in its middle and leaves the picture alone outside its ball.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/effects/effect_registry.h"
#include "player/device/device_record.h"
#include "player/document/doc_res_manager.h"
#include "player/render/device_effect.h"
#include "player/render/slide_renderer.h"
#include "scene/sprites/discharge_bolt.h"
#include "scene/sprites/explosion.h"
#include "scene/sprites/sparkles.h"
#include "scene/sprites/sprite_array_obj.h"
#include "tests/scene/sprites/sprite_fixture.h"
#include "tests/support/player_gl_fixture.h"

namespace zor {
namespace {

int Luma(uint32_t argb) { return int((argb >> 16 & 255) + (argb >> 8 & 255) + (argb & 255)) / 3; }

class SpritePixels : public test::PlayerGlTest {
 protected:
  static constexpr int kW = 200, kH = 100;

  void SetUp() override {
    GlDeviceTest::SetUp();
    if (IsSkipped()) return;
    OpenPlayerDevice(kW, kH);
    if (HasFatalFailure()) return;
    document_.MakeCurrent();
    // A dark grey picture of the window's size, shown whole.
    picture_ = ShowPlainPicture(renderer_, kW, kH, kGrey);
  }
  // A soft white disc, brightest in the middle.
  TextureRef Disc(int size) {
    std::vector<uint32_t> argb(size_t(size) * size);
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        const float dx = (x + 0.5f) / size - 0.5f, dy = (y + 0.5f) / size - 0.5f;
        const float a = std::max(0.0f, 1.0f - 2.0f * std::sqrt(dx * dx + dy * dy));
        argb[size_t(y) * size + x] = uint32_t(a * 255.0f) << 24 | 0xFFFFFF;
      }
    return MakeTexture(uint32_t(size), uint32_t(size), argb);
  }
  // White across the picture, its alpha falling off from the middle line of
  // each half of v by `falloff` per unit of v: a bolt picture's two variants.
  TextureRef Bands(float falloff) {
    constexpr int kSize = 32;
    std::vector<uint32_t> argb(kSize * kSize);
    for (int y = 0; y < kSize; ++y) {
      const float v = (y + 0.5f) / kSize, d = std::fabs(v - (v < 0.5f ? 0.25f : 0.75f));
      const uint32_t a = uint32_t(std::max(0.0f, 1.0f - d * falloff) * 255.0f);
      for (int x = 0; x < kSize; ++x) argb[size_t(y) * kSize + x] = a << 24 | 0xFFFFFF;
    }
    return MakeTexture(kSize, kSize, argb);
  }
  // Mean brightness of a rectangle of the back buffer.
  double MeanLuma(int x0, int y0, int x1, int y1) {
    const std::vector<uint32_t> pixels = Pixels();
    double sum = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) sum += Luma(pixels[size_t(y) * kW + x]);
    return sum / double((x1 - x0) * (y1 - y0));
  }

  static constexpr uint32_t kGrey = 0xFF202020;
  TQ_2D_Light renderer_;
  TextureRef picture_;
  test::RandScope rand_{1};
};

// A bolt across the middle: its glow lies in the glow colour around the
// bolt's core, while the picture above and below stays as it was.
TEST_F(SpritePixels, GlowOnlyAroundTheBolt) {
  TQ_DischargeFXConstructor bolt;
  bolt.start.value = {10.0f, 50.0f, 0.0f};
  bolt.end.value = {190.0f, 50.0f, 0.0f};
  bolt.jitter.SetValue(0);
  bolt.count.value = 3;
  bolt.size.value = 30;
  bolt.glowColour.value = 0x0000FFFF;  // yellow
  std::unique_ptr<TQ_GlowEffectCtrl> clone(static_cast<TQ_GlowEffectCtrl*>(bolt.Clone().release()));
  TQ_GlowingObj object(std::move(clone));
  ASSERT_NE(object.Field().CurrentEffect(), nullptr);
  object.Field().glowTexture = Bands(4.0f);     // soft, the whole half
  object.Field().spriteTexture = Bands(40.0f);  // a thin core
  object.Update(0.0f);
  object.Update(0.05f);

  device_->BeginScene();
  device_->Clear(0, nullptr, gfx::D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  renderer_.currentTarget = picture_;  // the picture drawn so far
  renderer_.passState = TQ_2D_Light::PassFreshTarget;
  object.Draw(renderer_);
  renderer_.passState = 0;
  device_->EndScene();

  const std::vector<uint32_t> pixels = Pixels();
  auto at = [&](int x, int y) { return pixels[size_t(y) * kW + x]; };
  EXPECT_GT(Luma(at(100, 50)), 150);  // the core
  const uint32_t glow = at(100, 42);
  EXPECT_GT(Luma(glow), Luma(kGrey) + 20);
  EXPECT_GT(int(glow >> 8 & 255), int(glow & 255) + 20);  // yellow: green over blue
  for (int x : {20, 100, 180}) {
    EXPECT_TRUE(gfx::testing::Near(at(x, 10), kGrey, 3)) << x;
    EXPECT_TRUE(gfx::testing::Near(at(x, 90), kGrey, 3)) << x;
  }
}

// Away from the bolt every tap of the glow reads nothing, and the device may
// write the picture there through the composite's outside variant: the frame
// is the one drawn without that shortcut, pixel for pixel, for a bolt in the
// middle and for one from the picture's edge, where the canvas's clamped
// edge texels reach past it.
TEST_F(SpritePixels, GlowFrameIsTheSameDrawnWithinTheBoltsBounds) {
  for (const float startX : {40.0f, 0.0f}) {
    SCOPED_TRACE(testing::Message() << "start x " << startX);
    std::vector<uint32_t> frames[2];
    for (const bool whole : {true, false}) {
      test::RandScope rand(1);
      device_->IgnoreDrawBoundsHints(whole);
      TQ_DischargeFXConstructor bolt;
      bolt.start.value = {startX, 50.0f, 0.0f};
      bolt.end.value = {150.0f, 60.0f, 0.0f};
      bolt.count.value = 3;
      bolt.size.value = 20;
      bolt.glowColour.value = 0x0000FFFF;
      bolt.glowStrength.SetValue(50);  // half strength
      std::unique_ptr<TQ_GlowEffectCtrl> clone(static_cast<TQ_GlowEffectCtrl*>(bolt.Clone().release()));
      TQ_GlowingObj object(std::move(clone));
      ASSERT_NE(object.Field().CurrentEffect(), nullptr);
      object.Field().glowTexture = Bands(4.0f);
      object.Field().spriteTexture = Bands(40.0f);
      object.Update(0.0f);
      object.Update(0.05f);
      device_->BeginScene();
      device_->Clear(0, nullptr, gfx::D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
      renderer_.currentTarget = picture_;
      renderer_.passState = TQ_2D_Light::PassFreshTarget;
      object.Draw(renderer_);
      renderer_.passState = 0;
      device_->EndScene();
      frames[whole ? 1 : 0] = Pixels();
    }
    device_->IgnoreDrawBoundsHints(false);
    EXPECT_TRUE(frames[0] == frames[1]);
    // The glow is there to be cut at all, and the picture stays far from it.
    const std::vector<uint32_t>& frame = frames[0];
    const auto lit = std::count_if(frame.begin(), frame.end(), [](uint32_t p) { return Luma(p) > Luma(kGrey) + 10; });
    EXPECT_GT(lit, 200);
    EXPECT_TRUE(gfx::testing::Near(frame[size_t(5) * kW + 190], kGrey, 3));
  }
}

// Sprites blended over the picture can at most reach their own colour;
// added to it they brighten it beyond.
TEST_F(SpritePixels, AdditiveFieldBrighterThanNormal) {
  double lumas[2];
  for (int32_t mode : {0, 1}) {
    TQ_SparkleConstructor field;
    field.count.value = 40;
    field.size.value = 60;
    field.colour.value = 0x00808080;
    field.blendMode.value = mode;
    TQ_SpriteArrayObj object(field.Clone());
    object.Update(0.0f);
    device_->BeginScene();
    renderer_.DrawBackground(0);
    device_->SetTexture(0, nullptr);
    SpriteBatch batch;
    const TextureRef frames[] = {Disc(32)};
    batch.node = &object.Geometry().Node();
    batch.vertices = object.Geometry().Vertices();
    batch.frames = frames;
    batch.owner = &object;
    renderer_.DrawSpriteBatch(batch);
    device_->EndScene();
    lumas[mode] = MeanLuma(0, 0, kW, kH);
  }
  EXPECT_GT(lumas[0], Luma(kGrey) + 5);
  EXPECT_GT(lumas[1], lumas[0] + 5);
}

// With even noise the burst is a ball: its middle takes the hot end of the
// gradient in the first colour, and past the ball's radius nothing is drawn.
TEST_F(SpritePixels, ExplosionBurnsInsideItsBall) {
  TQ_ExplosionConstructor burst;
  burst.size.value = 80;
  burst.colour.value = 0x000000FF;  // red
  std::unique_ptr<TQ_StatBaseFXCtrl> clone(static_cast<TQ_StatBaseFXCtrl*>(burst.Clone().release()));
  TQ_FXObj object(std::move(clone));
  auto& field = static_cast<TQ_ExplosionConstructor&>(object.Field());
  EffectCache effects(*device_);
  std::shared_ptr<Effect> fire = effects.Get(TQ_ExplosionConstructor::kFamily);
  ASSERT_NE(fire, nullptr);
  field.UseEffect(std::make_shared<DeviceEffect>(fire));
  std::vector<uint32_t> ramp(64);
  for (uint32_t x = 0; x < 64; ++x) ramp[x] = (x * 4 + 3) * 0x01010101u;  // clear and black to white
  field.gradientTexture = MakeTexture(64, 1, ramp);
  field.noiseTexture = MakeTexture(4, 4, std::vector<uint32_t>(16, 0xFF808080));
  field.position.value = {100.0f, 50.0f, 0.0f};
  object.Update(0.0f);
  object.Update(0.05f);

  device_->BeginScene();
  renderer_.DrawBackground(0);
  object.Draw(renderer_);
  device_->EndScene();

  const std::vector<uint32_t> pixels = Pixels();
  auto at = [&](int x, int y) { return pixels[size_t(y) * kW + x]; };
  const uint32_t middle = at(100, 50);
  EXPECT_GT(int(middle >> 16 & 255), 200);
  EXPECT_LT(int(middle >> 8 & 255), 60);
  for (auto [x, y] : {std::pair{62, 12}, {137, 87}, {100, 8}, {10, 50}})  // the quad's corners, its edge, outside
    EXPECT_TRUE(gfx::testing::Near(at(x, y), kGrey, 3)) << x << "," << y;
}

}  // namespace
}  // namespace zor
