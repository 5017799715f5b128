// Rays, rain drops and fireflies drawn headless on the OpenGL back end
// through the slide renderer with this family's effect, read back pixel by
// pixel: added rays brighten where they overlap, blended drops cover one
// another, and a firefly's screen glow keeps the picture under its sprites.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "particles/presets/engine/control_effect.h"
#include "particles/presets/engine/particle_system_mech.h"
#include "particles/presets/kinds/firefly.h"
#include "particles/presets/kinds/rain_on_glass.h"
#include "particles/presets/kinds/rain_routines.h"
#include "particles/presets/kinds/ray_of_light.h"
#include "platform/effects/blur_effect.h"
#include "platform/effects/effect.h"
#include "player/render/device_effect.h"
#include "player/render/slide_renderer.h"
#include "tests/particles/presets/mech_frame.h"
#include "tests/support/player_gl_fixture.h"

namespace zor::test {
namespace {

constexpr uint32_t kDarkGrey = 0xFF202020, kGrey = 0xFF808080;

int Red(uint32_t argb) { return int(argb >> 16 & 0xFF); }
// The colour alone: blending writes the target's alpha too, which the screen never shows.
uint32_t Opaque(uint32_t argb) { return argb | 0xFF000000u; }

class KindPixels : public PlayerGlTest {
 protected:
  static constexpr int kW = 400, kH = 200;

  void SetUp() override {
    GlDeviceTest::SetUp();
    if (IsSkipped()) return;
    OpenPlayerDevice(kW, kH);
  }
  void TearDown() override {
    mech_.reset();
    PlayerGlTest::TearDown();
  }

  // `kind` in its render object over a plain picture, drawn with our effect
  // from an opaque white 8 x 8 sprite.
  template <class Kind>
  Kind& Make(uint32_t picture) {
    picture_ = ShowPlainPicture(renderer_, kW, kH, picture);
    auto owned = std::make_unique<Kind>();
    Kind& kind = *owned;
    kind.keepGuid = true;
    mech_ = std::make_unique<ZOR_ParticleSystemMech>(std::move(owned));
    kind.Attach(*mech_);
    kind.particles.Clear();
    Look(kind.settings);
    return kind;
  }
  void Look(PtclSysSettings& s) {
    FrameTextureSet frames;
    frames.textures = {MakeTexture(8, 8, std::vector<uint32_t>(64, 0xFFFFFFFF))};
    frames.width = frames.height = 8;
    s.textures = {frames};
    s.effect = std::make_shared<DeviceEffect>(std::make_shared<Effect>(*device_, ControlEffect()));
  }
  static CtrlParticle& Place(CtrlParticleList& list, const Vec3& at) {
    TQ_SafePtr<CtrlParticle> p(new CtrlParticle(at));
    list.PushBack(p);
    return *p;
  }
  // A frame as a slide draws one: the picture, then the object with the
  // passes it announced.
  void DrawFrame() {
    DrawMechFrame(*device_, renderer_, *mech_);
    pixels_ = Pixels();
  }
  uint32_t At(int x, int y) const { return pixels_[size_t(y) * kW + size_t(x)]; }

  TQ_2D_Light renderer_;
  TextureRef picture_;
  std::unique_ptr<ZOR_ParticleSystemMech> mech_;
  std::vector<uint32_t> pixels_;
};

// Two vertical rays 40 pixels wide, 20 apart, over a dark picture: x 170 to
// 210 and 190 to 230, overlapping from 190 to 210.
TEST_F(KindPixels, RaysAddedBrightenWhereTheyOverlapBlendedDoNot) {
  for (int32_t blend : {1, 0}) {
    SCOPED_TRACE(blend ? "BlendSum" : "BlendNormal");
    TQ_RayOfLight& rays = Make<TQ_RayOfLight>(kDarkGrey);
    rays.rayQuad.corners[0].value = {100, 20, 0};
    rays.rayQuad.corners[1].value = {100, 180, 0};
    rays.rayQuad.corners[2].value = {300, 20, 0};
    rays.rayQuad.corners[3].value = {300, 180, 0};
    rays.rayCount.value = 2;
    rays.settings.colours.colours.value = {0x404040};
    rays.settings.blendMode.value = blend;
    for (float u : {0.45f, 0.55f}) {
      CtrlParticle& ray = Place(rays.particles, {u, 0, 0});  // no routines: it stays as placed
      ray.params[CtrlParticle::kRandomA] = 40;                 // width
      ray.params[CtrlParticle::kRandomB] = 1;                  // full brightness
    }
    mech_->Update(0);
    ASSERT_EQ(rays.particles.Count(), 2u);
    DrawFrame();
    const uint32_t single = At(180, 100), overlap = At(200, 100);
    EXPECT_TRUE(gfx::testing::Near(At(250, 100), kDarkGrey, 3)) << "outside the rays";
    EXPECT_TRUE(gfx::testing::Near(At(220, 100), single, 3)) << "the other ray alone";
    if (blend) {
      EXPECT_NEAR(Red(single), 0x60, 4);  // 0x40 added to 0x20
      EXPECT_NEAR(Red(overlap), 0xA0, 6);
    } else {
      EXPECT_TRUE(gfx::testing::Near(single, 0xFF404040, 3)) << std::hex << single;
      EXPECT_TRUE(gfx::testing::Near(overlap, 0xFF404040, 3)) << std::hex << overlap;
    }
  }
}

// Two landed half-transparent drops of 40 pixels, overlapping from 190 to 210.
TEST_F(KindPixels, RainDropsBlendedDoNotBrightenWhereTheyOverlap) {
  TQ_RainOnGlass& rain = Make<TQ_RainOnGlass>(kGrey);
  rain.settings.particleSize.value = 40;
  rain.births.rate.SetValue(0);
  rain.settings.colours.colours.value = {0x0000FF};  // red
  rain.settings.blendMode.value = 0;
  for (float x : {190.0f, 210.0f}) {
    CtrlParticle& drop = Place(rain.particles, {x, 100, 0});
    drop.params[CtrlParticle::kRandomA] = 1;     // full size
    drop.params[CtrlParticle::kRandomB] = 0.5f;  // opacity
    drop.colour = 0x0000FF;
    drop.stateFlags = kRainFalling;  // still falling: no merge starts
  }
  mech_->Update(0);
  ASSERT_EQ(rain.particles.Count(), 2u);
  DrawFrame();
  const uint32_t single = At(175, 100), overlap = At(200, 100);
  EXPECT_TRUE(gfx::testing::Near(Opaque(single), 0xFFBF4040, 3)) << std::hex << single;  // half red over grey
  // Half red over half red over grey: redder, no brighter.
  EXPECT_TRUE(gfx::testing::Near(Opaque(overlap), 0xFFDF2020, 3)) << std::hex << overlap;
  EXPECT_TRUE(gfx::testing::Near(At(240, 100), kGrey, 3)) << "outside the drops";
}

// Fireflies with a screen glow of no brightness: the glow pass writes the
// whole target from the picture, and the sprites after it blend over it.
TEST_F(KindPixels, ScreenGlowFireflyKeepsThePictureAndBlendsItsSprites) {
  ZOR_Firefly& fly = Make<ZOR_Firefly>(kGrey);
  PtclSysSettings& s = fly.settings;
  s.glowMode.value = PtclSysSettings::kScreenGlow;
  s.glowBrightness.SetValue(0);
  s.glow = std::make_unique<ZOR_BlurSurface>();
  s.glow->effect = std::make_shared<DeviceEffect>(std::make_shared<Effect>(*device_, BlurEffect()));
  ASSERT_TRUE(s.glow->ResizeToScreen());
  s.colours.transparency.SetValue(50);
  Place(fly.particles, {200, 100, 0}).colour = 0x0000FF;  // red
  s.BuildQuads(fly.particles, *mech_, 40, 1);
  ASSERT_EQ(mech_->NeedsPass(), 1);
  DrawFrame();
  EXPECT_TRUE(gfx::testing::Near(Opaque(At(200, 100)), 0xFFBF4040, 3)) << std::hex << At(200, 100);
  for (auto [x, y] : {std::pair{20, 20}, {380, 180}, {200, 10}, {260, 100}})
    EXPECT_TRUE(gfx::testing::Near(At(x, y), kGrey, 3)) << x << "," << y << ": " << std::hex << At(x, y);
}

}  // namespace
}  // namespace zor::test
