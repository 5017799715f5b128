// A picture node's glow and shadow drawn headless on the OpenGL device over
// a grey slide picture, through the slide's passes, read back pixel by pixel.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "particles/physics/root_point.h"
#include "particles/tree/particle_system.h"
#include "particles/tree/picture_node.h"
#include "particles/tree/sprite_effect.h"
#include "platform/effects/blur_effect.h"
#include "platform/effects/effect.h"
#include "platform/effects/effect_registry.h"
#include "player/render/device_effect.h"
#include "player/render/slide_renderer.h"
#include "tests/support/player_gl_fixture.h"

namespace zor {
namespace {

constexpr uint32_t kGrey = 0xFF808080, kWhite = 0xFFFFFFFF;

int Channel(uint32_t argb, int shift) { return int(argb >> shift & 0xFF); }

class ParticleLookPixels : public test::PlayerGlTest {
 protected:
  static constexpr int kW = 400, kH = 200;

  void SetUp() override {
    GlDeviceTest::SetUp();
    if (IsSkipped()) return;
    OpenPlayerDevice(kW, kH, 1);
    if (HasFatalFailure()) return;
    picture_ = ShowPlainPicture(renderer_, kW, kH, kGrey);
  }
  void TearDown() override {
    object_.reset();
    PlayerGlTest::TearDown();
  }

  // One opaque white 16-pixel sprite at `at` (the middle of the picture),
  // its looks (glow and shadow) able to draw.
  ZOR_PtclSysNode_Picture& Build(Vec3 at = {kW / 2.0f, kH / 2.0f, 0}) {
    auto& root = static_cast<ZOR_PtclSysPhys_RootPnt&>(*constructor_.root->physics);
    root.offset.SetValue(at);
    auto& node = constructor_.root->AddChildNode(std::make_unique<ZOR_PtclSysNode_Picture>());
    std::unique_ptr<TQ_ABObj> made = constructor_.CreateRenderObject();
    object_.reset(static_cast<ZOR_PtclSys_Obj*>(made.release()));
    node.texture.AssignValue(TQ_SafePtr<ZOR_TextureSRC>(new ZOR_ImgFileTex));
    FrameTextureSet frame;
    frame.textures = {MakeTexture(8, 8, std::vector<uint32_t>(64, kWhite))};
    frame.width = frame.height = 8;
    node.texture.entries = {frame};
    node.size.value = 16;
    node.effect = std::make_shared<DeviceEffect>(std::make_shared<Effect>(*device_, SpriteEffect()));
    const EffectFamily* blur = FindEffectFamily(kBlurEffectFamily);
    EXPECT_TRUE(blur);
    for (ZOR_BlurSurface* surface : {&node.options.glow.blur, &node.options.shadow.blur}) {
      surface->effect = std::make_shared<DeviceEffect>(std::make_shared<Effect>(*device_, blur->description));
      EXPECT_TRUE(surface->ResizeToScreen());
    }
    return node;
  }

  // A frame as a slide draws one: the picture, then the object with the
  // passes it announced.
  void DrawFrame() {
    object_->Update(0);
    const int32_t passes = object_->NeedsPass();
    device_->BeginScene();
    if (passes > 0) {
      device_->Clear(0, nullptr, gfx::D3DCLEAR_TARGET, 0, 1, 0);
      renderer_.BeginFrame();
    }
    renderer_.DrawBackground(0);
    renderer_.RenderObjects({object_.get()}, passes);
    device_->EndScene();
    pixels_ = Pixels();
  }
  uint32_t At(int x, int y) const { return pixels_[size_t(y) * kW + x]; }

  TQ_2D_Light renderer_;
  TextureRef picture_;
  ZOR_PtclSys_Constructor constructor_;
  std::unique_ptr<ZOR_PtclSys_Obj> object_;
  std::vector<uint32_t> pixels_;
};

// A red glow around the white sprite, per blend mode: the sprite stays on
// top, the picture far away stays grey, and next to the sprite the red rises
// while green and blue keep the picture's (the modes that read it) or are
// covered by the glow (normal, over the picture or, mode 4, in a pass of its
// own). With its pass the frame's last, the glow lands on the screen: the
// modes that read the picture draw all of it there, to its corners, mode 4
// over the frame.
TEST_F(ParticleLookPixels, GlowPerBlendMode) {
  for (int32_t mode : {0, 1, 2, 3, 4}) {
    SCOPED_TRACE(mode);
    constructor_.root = TQ_SafePtr<ZOR_PtclSysNode_Root>(new ZOR_PtclSysNode_Root);
    ZOR_PtclSysNode_Picture& node = Build();
    if (HasFailure()) return;
    node.options.glow.enabled.value = 1;
    node.options.glow.blendMode.value = mode;
    node.options.glow.colour.value = 0x0000FF;
    DrawFrame();
    EXPECT_TRUE(gfx::testing::Near(At(200, 100), kWhite, 3)) << std::hex << At(200, 100);
    for (const auto& [x, y] : {std::pair{20, 20}, {0, 0}, {kW - 1, 0}, {0, kH - 1}, {kW - 1, kH - 1}})
      EXPECT_TRUE(gfx::testing::Near(At(x, y), kGrey, 3)) << x << " " << y << " " << std::hex << At(x, y);
    const uint32_t near = At(200 + 10, 100);  // two pixels beyond the sprite's edge
    EXPECT_GT(Channel(near, 16), 0x80 + 20) << std::hex << near;
    if (mode == 0 || mode == 4) {
      EXPECT_LT(Channel(near, 8), 0x80 - 20) << std::hex << near;
    } else {
      EXPECT_NEAR(Channel(near, 8), 0x80, 3) << std::hex << near;
      EXPECT_NEAR(Channel(near, 0), 0x80, 3) << std::hex << near;
    }
  }
}

// A black shadow at 315 degrees falls right of and below the sprite only.
TEST_F(ParticleLookPixels, ShadowFallsRightAndDown) {
  ZOR_PtclSysNode_Picture& node = Build();
  if (HasFailure()) return;
  node.options.shadow.enabled.value = 1;
  node.options.shadow.strength.SetValue(100);
  DrawFrame();
  EXPECT_TRUE(gfx::testing::Near(At(200, 100), kWhite, 3));
  const uint32_t below = At(200 + 12, 100 + 12), above = At(200 - 12, 100 - 12);
  EXPECT_LT(Channel(below, 8), 0x80 - 30) << std::hex << below;
  EXPECT_TRUE(gfx::testing::Near(above, kGrey, 3)) << std::hex << above;
}

// A glow's blur and composite, and a shadow's, are kept to where they can
// show. Per blend mode, and for the shadow, with the sprite at half
// transparency in the middle and by the corner (where the blur meets the
// target's edge), the frame drawn so is the frame drawn whole, pixel for
// pixel, and the look shows in it.
TEST_F(ParticleLookPixels, LooksKeptToWhereTheyShowDrawTheFrameDrawnWhole) {
  for (const Vec3 at : {Vec3{kW / 2.0f, kH / 2.0f, 0}, Vec3{6, 5, 0}})
    for (int32_t mode : {0, 1, 2, 3, -1}) {  // -1: the shadow
      SCOPED_TRACE(testing::Message() << at.x << " " << mode);
      constructor_.root = TQ_SafePtr<ZOR_PtclSysNode_Root>(new ZOR_PtclSysNode_Root);
      ZOR_PtclSysNode_Picture& node = Build(at);
      if (HasFailure()) return;
      node.colour.transparency.SetValue(50);
      if (mode < 0) {
        node.options.shadow.enabled.value = 1;
        node.options.shadow.strength.SetValue(100);
      } else {
        node.options.glow.enabled.value = 1;
        node.options.glow.blendMode.value = mode;
        node.options.glow.colour.value = 0x0000FF;
      }
      gfx::testing::ExpectSameFrameWithinBounds(*device_, kW, [&] {
        DrawFrame();
        return pixels_;
      });
      const int x = int(at.x), y = int(at.y);
      const uint32_t beside = mode < 0 ? At(x + 12, y + 12) : At(x + 10, y);
      EXPECT_FALSE(gfx::testing::Near(beside, kGrey, 10)) << std::hex << beside;
      EXPECT_TRUE(gfx::testing::Near(At(kW - 20, kH - 20), kGrey, 3)) << std::hex << At(kW - 20, kH - 20);
    }
}

}  // namespace
}  // namespace zor
