// Picture-node sprites drawn by the sprite effect on the OpenGL device over a
// slide picture, read back pixel by pixel: blended by alpha, added, scrolled
// past their texture's edge, and showing the picture under them.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "particles/physics/root_point.h"
#include "particles/tree/colour_effects.h"
#include "particles/tree/effect_base.h"
#include "particles/tree/particle_system.h"
#include "particles/tree/picture_node.h"
#include "particles/tree/sprite_effect.h"
#include "platform/effects/effect.h"
#include "player/device/device_record.h"
#include "player/render/device_effect.h"
#include "player/render/slide_renderer.h"
#include "tests/support/player_gl_fixture.h"

namespace zor {
namespace {

constexpr uint32_t kGrey = 0xFF808080;

class ParticlePixels : public test::PlayerGlTest {
 protected:
  static constexpr int kW = 400, kH = 200;

  void SetUp() override {
    GlDeviceTest::SetUp();
    if (IsSkipped()) return;
    OpenPlayerDevice(kW, kH);
    if (HasFatalFailure()) return;
    picture_ = ShowPlainPicture(renderer_, kW, kH, kGrey);
  }
  void TearDown() override {
    object_.reset();
    PlayerGlTest::TearDown();
  }

  // One 40-pixel sprite at the middle of the picture, in `colour` (COLORREF)
  // with `transparency` percent, drawn with `blend`; its 8 x 8 frame white
  // unless given, carrying `effect` when given.
  void Build(uint32_t colour, uint32_t transparency, int32_t blend,
             const std::vector<uint32_t>& pixels = std::vector<uint32_t>(64, 0xFFFFFFFF),
             ZOR_ParticlSystem_Effect* effect = nullptr) {
    auto& root = static_cast<ZOR_PtclSysPhys_RootPnt&>(*constructor_.root->physics);
    root.offset.SetValue({kW / 2.0f, kH / 2.0f, 0});
    auto& node = constructor_.root->AddChildNode(std::make_unique<ZOR_PtclSysNode_Picture>());
    if (effect) node.effects.Add(TQ_SafePtr<ZOR_ParticlSystem_Effect>(effect));
    std::unique_ptr<TQ_ABObj> made = constructor_.CreateRenderObject();
    object_.reset(static_cast<ZOR_PtclSys_Obj*>(made.release()));
    node.texture.AssignValue(TQ_SafePtr<ZOR_TextureSRC>(new ZOR_ImgFileTex));
    FrameTextureSet frame;
    frame.textures = {MakeTexture(8, 8, pixels)};
    frame.width = frame.height = 8;
    node.texture.entries = {frame};
    node.size.value = 40;
    node.colour.colour.value = colour;
    node.colour.transparency.SetValue(transparency);
    node.blendMode.value = blend;
    node.effect = std::make_shared<DeviceEffect>(std::make_shared<Effect>(*device_, SpriteEffect()));
  }

  // Steps the system to `until` seconds in the clock's largest steps, then draws.
  void Draw(float until = 0) {
    for (float t = 0; t < until + 1e-4f; t += 0.2f) object_->Update(t);
    // As a slide draws it: the picture, then the object through the slide
    // renderer, which hands it the picture composed so far.
    device_->BeginScene();
    renderer_.DrawBackground(0);
    renderer_.RenderObjects({object_.get()}, object_->NeedsPass());
    device_->EndScene();
  }
  uint32_t At(int x, int y) { return Pixels()[size_t(y) * kW + x]; }

  TQ_2D_Light renderer_;
  TextureRef picture_;
  ZOR_PtclSys_Constructor constructor_;
  std::unique_ptr<ZOR_PtclSys_Obj> object_;
};

TEST_F(ParticlePixels, NormalSpritesBlendByTheirAlpha) {
  Build(0x0000FF, 0, 0);  // opaque red
  Draw();
  EXPECT_TRUE(gfx::testing::Near(At(200, 100), 0xFFFF0000)) << std::hex << At(200, 100);
  EXPECT_TRUE(gfx::testing::Near(At(200 + 15, 100 - 15), 0xFFFF0000));
  EXPECT_TRUE(gfx::testing::Near(At(200 + 25, 100), kGrey)) << "outside the 40-pixel sprite";
  constructor_.root = TQ_SafePtr<ZOR_PtclSysNode_Root>(new ZOR_PtclSysNode_Root);
  Build(0x0000FF, 50, 0);  // half transparent: alpha 127
  Draw();
  EXPECT_TRUE(gfx::testing::Near(At(200, 100), 0xFFBF4040, 3)) << std::hex << At(200, 100);
}

TEST_F(ParticlePixels, SumSpritesAddTheirColour) {
  Build(0x404040, 0, 1);
  Draw();
  EXPECT_TRUE(gfx::testing::Near(At(200, 100), 0xFFC0C0C0, 3)) << std::hex << At(200, 100);
  EXPECT_TRUE(gfx::testing::Near(At(200 + 25, 100), kGrey));
}

TEST_F(ParticlePixels, AScrolledTextureWrapsAroundItsEdge) {
  // Left half of the frame red, right half blue; scrolled by half a width the
  // sprite shows blue on its left and, wrapped, red on its right.
  std::vector<uint32_t> halves(64);
  for (size_t i = 0; i < halves.size(); ++i) halves[i] = i % 8 < 4 ? 0xFFFF0000 : 0xFF0000FF;
  auto* scroll = new ZOR_PtclSysEffect<ZOR_PtclSysEffect_ScrollTex>;
  scroll->directionMode->value = 1;  // towards larger u, at the default half a width per second
  Build(0xFFFFFF, 0, 0, halves, scroll);
  Draw(1.0f);
  EXPECT_TRUE(gfx::testing::Near(At(185, 100), 0xFF0000FF)) << std::hex << At(185, 100);
  EXPECT_TRUE(gfx::testing::Near(At(215, 100), 0xFFFF0000)) << "wrapped, not clamped: " << std::hex << At(215, 100);
  EXPECT_TRUE(gfx::testing::Near(At(225, 100), kGrey));
}

TEST_F(ParticlePixels, ABackgroundTextureParticleShowsThePictureUnderIt) {
  // The frame only shapes the sprite: its colour is the picture's, tinted by
  // the node's red. A plain sprite shows its white frame tinted red.
  for (bool samples : {false, true}) {
    SCOPED_TRACE(samples);
    constructor_.root = TQ_SafePtr<ZOR_PtclSysNode_Root>(new ZOR_PtclSysNode_Root);
    Build(0x0000FF, 0, 0, std::vector<uint32_t>(64, 0xFFFFFFFF),
          samples ? new ZOR_PtclSysEffect<ZOR_PtclSysEffect_BgTex> : nullptr);
    Draw();
    EXPECT_TRUE(gfx::testing::Near(At(200, 100), samples ? 0xFF800000 : 0xFFFF0000, 3)) << std::hex << At(200, 100);
    EXPECT_TRUE(gfx::testing::Near(At(225, 100), kGrey));
  }
}

}  // namespace
}  // namespace zor
