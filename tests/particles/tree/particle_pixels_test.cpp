// Picture-node sprites drawn by the sprite effect on the OpenGL device over a
// slide picture, read back pixel by pixel: blended by alpha, added, scrolled
// past their texture's edge, and showing the picture under them; and a band,
// whose triangles turn both ways, drawn whole.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "geom2d/straight_skeleton.h"
#include "particles/physics/root_point.h"
#include "particles/tree/band_mesh.h"
#include "particles/tree/colour_effects.h"
#include "particles/tree/effect_base.h"
#include "particles/tree/particle_system.h"
#include "particles/tree/picture_node.h"
#include "particles/tree/render_buffer.h"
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


TEST_F(ParticlePixels, AStraightBandCoversItsWholeWidthAndLength) {
  // A two-point band from (100, 100) to (300, 100), 20 pixels to each side:
  // the builder winds its triangles both ways (centre line to one side, then
  // the side back to the centre), and every one of them must draw, opaque
  // and at half alpha, with the white frame tinted red.
  ZOR_StraightSkeletonOffset line;
  const Vec3 ends[2] = {{100, 100, 0}, {300, 100, 0}};
  line.SetPoints(2, [&](uint32_t i) { return ends[i]; });
  line.Compute(20);
  DeviceEffect effect(std::make_shared<Effect>(*device_, SpriteEffect()));
  effect.SetTexture("Texture0", MakeTexture(8, 8, std::vector<uint32_t>(64, 0xFFFFFFFF)));
  for (const auto& [alpha, expected] : {std::pair{0xFFu, 0xFFFF0000u}, std::pair{0x80u, 0xFFC04040u}}) {
    SCOPED_TRACE(alpha);
    const uint32_t bandAlpha = alpha;  // clang 14 lets no lambda capture a structured binding
    PtclSysRenderBuffer buffer;
    BandScratch scratch;
    BandWriter band(buffer, scratch);
    ASSERT_TRUE(band.Append(line, [&](uint32_t, float& halfWidth, uint32_t& argb) {
      halfWidth = 20;
      argb = bandAlpha << 24 | 0xFF0000;
    }));
    device_->BeginScene();
    renderer_.DrawBackground(0);
    buffer.Draw(renderer_, effect, "BlendNormal_PMTexture", false);
    device_->EndScene();
    for (int x : {104, 130, 200, 270, 296})
      for (int y : {82, 90, 98, 102, 110, 118})
        EXPECT_TRUE(gfx::testing::Near(At(x, y), expected, 3)) << x << "," << y << ": " << std::hex << At(x, y);
    EXPECT_TRUE(gfx::testing::Near(At(200, 125), kGrey)) << "beyond the half width";
    EXPECT_TRUE(gfx::testing::Near(At(305, 100), kGrey)) << "beyond the end";
  }
}

}  // namespace
}  // namespace zor
