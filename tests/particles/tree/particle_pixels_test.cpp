// Picture-node sprites drawn by the sprite effect on the OpenGL device over a
// slide picture, read back pixel by pixel: blended by alpha, and added.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "particles/physics/root_point.h"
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

  // One 40-pixel white sprite at the middle of the picture, in `colour`
  // (COLORREF) with `transparency` percent, drawn with `blend`.
  void Build(uint32_t colour, uint32_t transparency, int32_t blend) {
    auto& root = static_cast<ZOR_PtclSysPhys_RootPnt&>(*constructor_.root->physics);
    root.offset.SetValue({kW / 2.0f, kH / 2.0f, 0});
    auto& node = constructor_.root->AddChildNode(std::make_unique<ZOR_PtclSysNode_Picture>());
    std::unique_ptr<TQ_ABObj> made = constructor_.CreateRenderObject();
    object_.reset(static_cast<ZOR_PtclSys_Obj*>(made.release()));
    node.texture.AssignValue(TQ_SafePtr<ZOR_TextureSRC>(new ZOR_ImgFileTex));
    FrameTextureSet frame;
    frame.textures = {MakeTexture(8, 8, std::vector<uint32_t>(64, 0xFFFFFFFF))};
    frame.width = frame.height = 8;
    node.texture.entries = {frame};
    node.size.value = 40;
    node.colour.colour.value = colour;
    node.colour.transparency.SetValue(transparency);
    node.blendMode.value = blend;
    node.effect = std::make_shared<DeviceEffect>(std::make_shared<Effect>(*device_, SpriteEffect()));
  }

  void Draw() {
    object_->Update(0);
    device_->BeginScene();
    renderer_.DrawBackground(0);
    int32_t passes = 0;
    object_->Render(renderer_, passes);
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

}  // namespace
}  // namespace zor
