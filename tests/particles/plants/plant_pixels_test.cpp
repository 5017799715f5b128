// Plant trees drawn headless on the OpenGL back end through the slide
// renderer over the four-stripe picture, with the tree and blur effects the
// document resolves: a leaf's screen glow and a curve's inner glow.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <tuple>
#include <vector>

#include "particles/physics/point_source.h"
#include "particles/presets/plants/plant_curve.h"
#include "particles/presets/plants/plant_mesh.h"
#include "particles/presets/plants/plant_root.h"
#include "player/document/texture_source.h"
#include "tests/particles/presets/control_pixels_fixture.h"

namespace zor::test {
namespace {

class PlantPixelsTest : public ControlPixelsTest {
 protected:
  void TearDown() override {
    tree_.reset();
    ControlPixelsTest::TearDown();
  }
  // The tree made into its render object; each drawing node shows an opaque
  // white 8 x 8 frame.
  void Make(ZOR_PSTree_Root& stored, const std::vector<ZOR_PSTree_Leaf*>& drawing) {
    tree_.reset(static_cast<ZOR_PtclSys_Mesh*>(stored.CreateRenderObject().release()));
    tree_->SetActive(true);
    FrameTextureSet frame;
    frame.textures = {MakeTexture(8, 8, std::vector<uint32_t>(64, kWhite))};
    frame.width = frame.height = 8;
    for (ZOR_PSTree_Leaf* node : drawing) node->texture.entries = {frame};
  }
  // Builds what the nodes hold now and draws a frame as a slide does: the
  // picture, then the tree with the passes it announced.
  void DrawTree() {
    ZOR_PSTree_Root& tree = tree_->Owner();
    tree_->ResizeBuffers(uint32_t(tree.nodes.value.size()));
    uint32_t index = 0;
    for (auto it = tree.nodes.value.rbegin(); it != tree.nodes.value.rend(); ++it) (*it)->BuildGeometry(*tree_, index);
    const int32_t passes = tree_->NeedsPass();
    device_->BeginScene();
    if (passes > 0) {
      device_->Clear(0, nullptr, gfx::D3DCLEAR_TARGET, 0, 1, 0);
      renderer_.BeginFrame();
    }
    renderer_.DrawBackground(0);
    renderer_.RenderObjects({tree_.get()}, passes);
    device_->EndScene();
    pixels_ = Pixels();
  }

  std::unique_ptr<ZOR_PtclSys_Mesh> tree_;
};

TQ_SafePtr<PtclSysParticle> WhiteAt(Vec3 at) {
  TQ_SafePtr<PtclSysParticle> p(new PtclSysParticle(at));
  p->colour = {255, 255, 255};
  return p;
}

// A white leaf on the red stripe with a yellow screen glow: the glow is
// screened over the picture, which stays everywhere else.
TEST_F(PlantPixelsTest, ScreenGlowLightsAroundTheLeafAndKeepsThePicture) {
  ZOR_PSTree_Root stored;
  auto* leaf = new ZOR_PSTree_Leaf(TQ_SafePtr<ZOR_PtclSys_Geometry>(new ZOR_PSGeometry_Point));
  leaf->spriteSize.value = 16;
  leaf->glowMode.value = ZOR_PSTree_Leaf::kScreenGlow;
  leaf->glowBlurAmount.value = 50;
  leaf->glowColour.value = 0x00FFFF;  // yellow
  leaf->glowBrightness.SetValue(100);  // 2
  stored.nodes.value.emplace_back(leaf);
  Make(stored, {leaf});
  ASSERT_TRUE(tree_->Owner().effect) << "the tree effect resolves through the document";
  leaf->geometry->particles.push_back(WhiteAt({150, 100, 0}));
  ASSERT_EQ(tree_->NeedsPass(), 1);
  DrawTree();
  EXPECT_TRUE(gfx::testing::Near(At(150, 100), kWhite, 3));  // the leaf, drawn over its glow
  const uint32_t near = At(150, 112);  // four pixels below the leaf's edge
  EXPECT_NEAR(Channel(near, 16), 0xFF, 3);
  EXPECT_GT(Channel(near, 8), 40);  // yellow screened over red
  for (auto [x, y, colour] : {std::tuple{150.0f, 20.0f, kRed}, {50.0f, 100.0f, kGreen}, {250.0f, 100.0f, kBlue},
                               {350.0f, 180.0f, kWhite}, {120.0f, 160.0f, kRed}})
    EXPECT_TRUE(gfx::testing::Near(At(x, y), colour, 3)) << x << "," << y << std::hex << " " << At(x, y);
}

// A grey stroke 40 pixels wide across the red and blue stripes, drawn with
// and without a green inner glow: only pixels inside the strip change, and
// some of them do.
TEST_F(PlantPixelsTest, InnerGlowChangesOnlyPixelsInsideTheStrips) {
  std::vector<uint32_t> frames[2];
  for (uint32_t amount : {0u, 20u}) {
    SCOPED_TRACE(amount);
    ZOR_PSTree_Root stored;
    auto* curve = new ZOR_PSTree_Curve;
    curve->bodyLength.value = 100;
    curve->startLength.value = 0;
    curve->endLength.value = 0;
    curve->width.value = 40;
    curve->innerGlowAmount.value = amount;
    curve->innerGlowColour.colour.value = 0x00FF00;  // green
    stored.nodes.value.emplace_back(curve);
    Make(stored, {curve});
    ASSERT_EQ(curve->innerGlow != nullptr, amount > 0);
    if (curve->innerGlow) {
      ASSERT_TRUE(curve->innerGlow->effect) << "the blur effect resolves through the document";
    }
    TQ_SafePtr<PtclSysParticle> owner = WhiteAt({200, 100, 0});
    owner->colour = {128, 128, 128};
    TQ_SafePtr<ZOR_PtclSysPhys_Points> chain(new ZOR_PtclSysPhys_Points);
    for (float x : {0.0f, 0.5f, 1.0f}) chain->particles.push_back(WhiteAt({x, 0, 0}));
    curve->physics->stripes.push_back({owner, chain});
    DrawTree();
    frames[amount > 0] = pixels_;
  }
  // The strip covers x 150 to 250, y 80 to 120 of the picture.
  int changedInside = 0;
  for (float y = 60; y <= 140; y += 2)
    for (float x = 110; x <= 290; x += 4) {
      pixels_ = frames[0];
      const uint32_t plain = At(x, y);
      pixels_ = frames[1];
      const uint32_t glowing = At(x, y);
      const bool inside = x > 152 && x < 248 && y > 82 && y < 118;
      const bool outside = x < 147 || x > 253 || y < 77 || y > 123;
      if (outside) {
        EXPECT_TRUE(gfx::testing::Near(glowing, plain, 2)) << x << "," << y;
      }
      if (inside && !gfx::testing::Near(glowing, plain, 8)) ++changedInside;
    }
  EXPECT_GT(changedInside, 0);
}

// The glows are kept to where they can show: a leaf's blur and composite to
// the leaf's glow, a curve's inner glow to its strip. Per glow mode of the
// leaf (one near the picture's corner, so that its glow meets the edge), with
// a curve glowing inside beside it, half transparent, the frame drawn so is
// the frame drawn whole, pixel for pixel, and the glows show in it.
TEST_F(PlantPixelsTest, GlowsKeptToWhereTheyShowDrawTheFrameDrawnWhole) {
  for (const int32_t mode : {ZOR_PSTree_Leaf::kNormalGlow, ZOR_PSTree_Leaf::kScreenGlow}) {
    SCOPED_TRACE(mode);
    ZOR_PSTree_Root stored;
    auto* leaf = new ZOR_PSTree_Leaf(TQ_SafePtr<ZOR_PtclSys_Geometry>(new ZOR_PSGeometry_Point));
    leaf->spriteSize.value = 16;
    leaf->glowMode.value = mode;
    leaf->glowBlurAmount.value = 50;
    leaf->glowColour.value = 0x00FFFF;  // yellow
    leaf->glowBrightness.SetValue(100);
    leaf->glowPasses.value = 1;
    auto* curve = new ZOR_PSTree_Curve;
    curve->bodyLength.value = 100;
    curve->startLength.value = 0;
    curve->endLength.value = 0;
    curve->width.value = 40;
    curve->innerGlowAmount.value = 20;
    curve->innerGlowColour.colour.value = 0x00FF00;  // green
    curve->innerGlowColour.transparency.SetValue(50);
    stored.nodes.value.emplace_back(leaf);
    stored.nodes.value.emplace_back(curve);
    Make(stored, {leaf, curve});
    ASSERT_TRUE(curve->innerGlow && curve->innerGlow->effect);
    leaf->geometry->particles.push_back(WhiteAt({10, 12, 0}));
    leaf->geometry->particles.back()->alpha = 0.5f;
    TQ_SafePtr<PtclSysParticle> owner = WhiteAt({200, 100, 0});
    owner->colour = {128, 128, 128};
    TQ_SafePtr<ZOR_PtclSysPhys_Points> chain(new ZOR_PtclSysPhys_Points);
    for (float x : {0.0f, 0.5f, 1.0f}) chain->particles.push_back(WhiteAt({x, 0, 0}));
    curve->physics->stripes.push_back({owner, chain});
    gfx::testing::ExpectSameFrameWithinBounds(*device_, kW, [&] {
      DrawTree();
      return pixels_;
    });
    // Yellow lights the green stripe just below the leaf; the strip turns
    // from grey towards green inside its edge; the picture stands far from
    // both.
    EXPECT_GT(Channel(At(10, 23), 16), 20) << std::hex << At(10, 23);
    EXPECT_GT(Channel(At(170, 84), 8), Channel(At(170, 84), 16) + 8) << std::hex << At(170, 84);
    EXPECT_TRUE(gfx::testing::Near(At(350, 180), kWhite, 3)) << std::hex << At(350, 180);
  }
}

// A grey leaf at half alpha, its picture white at half alpha, over the red
// and blue stripes, in each blend the leaf selects: normal blending mixes it
// in by both alphas, the sum adds it by both; a picture stored premultiplied
// draws as the same picture stored straight once the leaf has loaded it.
TEST_F(PlantPixelsTest, LeafBlendsHalfAlphaOverThePictureInEveryTechnique) {
  struct Case {
    int32_t blend;
    uint8_t premultiplied;
    bool sum;
  };
  const float grey = 128.0f / 255, coverage = 128.0f / 255 * std::floor(255 - 2.55f * 50) / 255;
  for (const Case& c : {Case{0, 0, false}, Case{0, 1, false}, Case{1, 0, true}, Case{1, 1, true}}) {
    SCOPED_TRACE(testing::Message() << "blend " << c.blend << " premultiplied " << int(c.premultiplied));
    ZOR_PSTree_Root stored;
    auto* leaf = new ZOR_PSTree_Leaf(TQ_SafePtr<ZOR_PtclSys_Geometry>(new ZOR_PSGeometry_Point));
    leaf->spriteSize.value = 40;
    leaf->blendMode.value = c.blend;
    leaf->colours.transparency.SetValue(50);
    leaf->texture.value = TQ_SafePtr<ZOR_TextureSRC>(new ZOR_ImgFileTex);
    leaf->texture.value->premultiplied = c.premultiplied;
    stored.nodes.value.emplace_back(leaf);
    Make(stored, {leaf});
    FrameTextureSet frame;
    frame.textures = {MakeTexture(8, 8, std::vector<uint32_t>(64, c.premultiplied ? 0x80808080u : 0x80FFFFFFu))};
    frame.width = frame.height = 8;
    leaf->texture.entries = {frame};
    leaf->texture.PremultiplyOnce();  // as the leaf does with the frames it loads
    for (float x : {150.0f, 250.0f}) {
      TQ_SafePtr<PtclSysParticle> p = WhiteAt({x, 100, 0});
      p->colour = {128, 128, 128};
      leaf->geometry->particles.push_back(p);
    }
    DrawTree();
    // The picture's own channel under the leaf, and the two it lacks.
    const float lit = c.sum ? 1.0f : grey * coverage + (1 - coverage);
    const float dark = grey * coverage;
    for (auto [x, shift] : {std::pair{150.0f, 16}, std::pair{250.0f, 0}}) {
      const uint32_t under = At(x, 100);
      EXPECT_NEAR(Channel(under, shift), std::min(255.0f, lit * 255), 3) << x << std::hex << " " << under;
      EXPECT_NEAR(Channel(under, 8), dark * 255, 3) << x << std::hex << " " << under;
    }
    EXPECT_TRUE(gfx::testing::Near(At(150, 160), kRed, 3));  // beyond the leaf
  }
}

}  // namespace
}  // namespace zor::test
