// A picture node's looks on the recording device: the glow's techniques,
// parameters and off-screen passes, the radial glow's sprites and buffer
// order, and the shadow's offset.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/math/matrix.h"
#include "particles/physics/const_group.h"
#include "particles/physics/explode_node.h"
#include "particles/physics/text_node.h"
#include "particles/tree/blank_node.h"
#include "particles/tree/line_node.h"
#include "particles/tree/particle_system.h"
#include "particles/tree/picture_node.h"
#include "particles/tree/stripe_line_node.h"
#include "particles/tree/trace_node.h"
#include "particles/tree/track_node.h"
#include "platform/effects/blur_effect.h"
#include "platform/effects/effect.h"
#include "platform/effects/effect_registry.h"
#include "player/device/quad_rect.h"
#include "player/document/doc_res_manager.h"
#include "player/render/device_effect.h"
#include "player/render/slide_renderer.h"
#include "tests/player/render_fixture.h"

namespace zor {
namespace {

using Vertex = DoubleTexturedVertexFvf;

// A recording effect that also keeps the names of the textures it is given.
class NamedEffect : public test::RecordingEffect {
 public:
  void SetTexture(std::string_view name, const TextureRef& texture) override {
    textureNames.emplace_back(name);
    RecordingEffect::SetTexture(name, texture);
  }
  bool Has(std::string_view texture) const {
    for (const std::string& n : textureNames)
      if (n == texture) return true;
    return false;
  }
  float Float(std::string_view name) const {
    for (const auto& [n, v] : floats)
      if (n == name) return v;
    return -1;
  }
  std::vector<std::string> textureNames;
};

// Counts the passes switched; the picture composed so far is a marker texture.
class PassCountingRenderer : public TQ_2D_Light {
 public:
  void SwitchPass(int32_t& passCount, bool clear) override {
    --passCount;
    ++switches;
    clears += clear ? 1 : 0;
  }
  TextureRef GetCurrentTarget() override { return composed; }
  int switches = 0, clears = 0;
  TextureRef composed;
};

class ParticleOptions : public test::RecordingRenderTest {
 protected:
  void SetUp() override {
    RecordingRenderTest::SetUp();
    context_.pictureSize = {800, 600};
    Device().BeginScene();
    frame_ = Device().CreateTexture(64, 32, 1, 0, gfx::D3DFMT_A8R8G8B8, gfx::D3DPOOL_MANAGED);
    renderer_.composed = Device().CreateTexture(8, 8, 1, 0, gfx::D3DFMT_A8R8G8B8, gfx::D3DPOOL_MANAGED);
    renderer_.screenQuad.CreateBuffer();
    // The views the blur pushes and pops come back to the picture's size.
    renderer_.screenQuad.pictureInfo.width = 800;
    renderer_.screenQuad.pictureInfo.height = 600;
  }

  ZOR_PtclSysNode_Picture& Add(ZOR_PtclSys_Node& parent, std::unique_ptr<ZOR_PtclSysNode_Picture> node = nullptr) {
    if (!node) node = std::make_unique<ZOR_PtclSysNode_Picture>();
    static_cast<ZOR_PtclSysPhys_ConstPntGroup&>(*node->physics).count.value = 1;
    return parent.AddChildNode(std::move(node));
  }
  // The render object; each node gets a 64 x 32 frame, the sprite effect,
  // sprite size 64, and a glow and shadow that can draw (blur effect and
  // targets) though both are off.
  void Build(std::initializer_list<ZOR_PtclSysNode_Picture*> nodes) {
    std::unique_ptr<TQ_ABObj> made = constructor_.CreateRenderObject();
    object_.reset(static_cast<ZOR_PtclSys_Obj*>(made.release()));
    for (ZOR_PtclSysNode_Picture* node : nodes) {
      node->texture.AssignValue(TQ_SafePtr<ZOR_TextureSRC>(new ZOR_ImgFileTex));
      FrameTextureSet set;
      set.textures = {frame_};
      set.width = 64;
      set.height = 32;
      set.aspect = 0.5f;
      node->texture.entries = {set};
      node->effect = effect_;
      node->size.value = 64;
      for (ZOR_BlurSurface* blur : {&node->options.glow.blur, &node->options.shadow.blur}) {
        blur->effect = blur_;
        ASSERT_TRUE(blur->ResizeToScreen());
      }
      node->options.radialGlow.effect = radial_;
      node->options.radialGlow.texture.entries = {set};
    }
  }
  ZOR_PtclSysNode_Root& Root() { return *constructor_.root; }
  void Draw() {
    int32_t passes = object_->NeedsPass();
    announced_ = passes;
    Device().ClearLog();
    object_->Render(renderer_, passes);
  }

  TextureRef frame_;
  std::shared_ptr<NamedEffect> effect_ = std::make_shared<NamedEffect>();
  std::shared_ptr<NamedEffect> blur_ = std::make_shared<NamedEffect>();
  std::shared_ptr<NamedEffect> radial_ = std::make_shared<NamedEffect>();
  ZOR_PtclSys_Constructor constructor_;
  std::unique_ptr<ZOR_PtclSys_Obj> object_;
  PassCountingRenderer renderer_;
  int32_t announced_ = 0;
};

TEST_F(ParticleOptions, GlowTechniqueBackgroundAndPassPerBlendMode) {
  const struct {
    int32_t mode;
    const char* technique;
    bool background;
    int passes;
  } cases[] = {{0, "DrawGlowNormal", false, 0},     {1, "DrawGlowScreen", true, 1},
               {2, "DrawGlowColorDodge", true, 1},  {3, "DrawGlowLinearDodge", true, 1},
               {4, "DrawGlowNormal", false, 1},     {-1, "DrawGlowNormal", false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    constructor_.root = TQ_SafePtr<ZOR_PtclSysNode_Root>(new ZOR_PtclSysNode_Root);
    auto& node = Add(Root());
    Build({&node});
    node.options.glow.enabled.value = 1;
    node.options.glow.blendMode.value = c.mode;
    node.options.glow.blurIterations.value = 2;
    node.options.glow.colour.value = 0x0000FF;  // red
    object_->Update(0);
    *blur_ = NamedEffect();
    effect_->techniques.clear();
    Draw();
    EXPECT_EQ(announced_, c.passes);
    EXPECT_EQ(renderer_.switches, c.passes);
    EXPECT_EQ(renderer_.clears, 0) << "the composed picture is carried into the new pass";
    renderer_.switches = 0;
    // The sprites into the blur target, then the node's own draw.
    EXPECT_EQ(effect_->techniques, (std::vector<std::string>{"BlendNormal_AlphaPM", "BlendNormal_PMTexture"}));
    const std::vector<std::string> blurred = {"GaussianBlurVFirst", "GaussianBlurH", "GaussianBlurV",
                                              "GaussianBlurH",      "GaussianBlurV", "GaussianBlurH",
                                              c.technique};
    EXPECT_EQ(blur_->techniques, blurred);
    EXPECT_EQ(blur_->Has("Background"), c.background);
    EXPECT_TRUE(blur_->Has("GlowTexture"));
    EXPECT_FLOAT_EQ(blur_->Float("GlowBrightness"), 2.0f);
    ASSERT_FALSE(blur_->arrays.empty());
    EXPECT_EQ(blur_->arrays.back().second, (std::vector<float>{1, 0, 0}));
  }
}

TEST_F(ParticleOptions, PassesSwitchedAreThePassesAnnounced) {
  // A trace node with trails on and no picture frame draws no trails but
  // its children (a glowing picture under it), and switches its own glow
  // pass and theirs.
  enum Setup { kGlowUnderChildren, kUndrawnChildren, kNoBlurEffect, kNoTargets, kNoNodeEffect, kNoPicture,
               kTraceWithoutPhysics, kLineWithoutSegments, kTraceWithoutPicture };
  const struct {
    Setup setup;
    int passes;
  } cases[] = {{kGlowUnderChildren, 2}, {kUndrawnChildren, 1}, {kNoBlurEffect, 0},        {kNoTargets, 0},
               {kNoNodeEffect, 1},      {kNoPicture, 2},       {kTraceWithoutPhysics, 1}, {kLineWithoutSegments, 1},
               {kTraceWithoutPicture, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.setup));
    constructor_.root = TQ_SafePtr<ZOR_PtclSysNode_Root>(new ZOR_PtclSysNode_Root);
    auto& parent = Add(Root());
    std::unique_ptr<ZOR_PtclSysNode_Picture> made;
    const bool trace = c.setup == kTraceWithoutPhysics || c.setup == kTraceWithoutPicture;
    if (trace) made = std::make_unique<ZOR_PtclSysNode_Trace>();
    if (c.setup == kLineWithoutSegments) made = std::make_unique<ZOR_PtclSysNode_Line>();
    auto& child = Add(parent, std::move(made));
    ZOR_PtclSysNode_Picture* grandchild = c.setup == kTraceWithoutPicture ? &Add(child) : nullptr;
    if (grandchild) Build({&parent, &child, grandchild});
    else Build({&parent, &child});
    for (ZOR_PtclSysNode_Picture* node : {&parent, &child, grandchild}) {
      if (!node) continue;
      node->options.glow.enabled.value = 1;
      node->options.glow.blendMode.value = 1;
    }
    switch (c.setup) {
      case kGlowUnderChildren: break;
      case kUndrawnChildren: parent.childrenOrder.value = 2; break;
      case kNoBlurEffect:
        parent.options.glow.blur.effect.reset();
        child.options.glow.blur.effect.reset();
        break;
      case kNoTargets:
        parent.options.glow.blur.OnLostDevice();
        child.options.glow.blur.OnLostDevice();
        break;
      case kNoNodeEffect: child.effect.reset(); break;
      case kNoPicture: child.texture.entries.clear(); break;
      case kTraceWithoutPhysics: {
        auto& trace = static_cast<ZOR_PtclSysNode_Trace&>(child);
        trace.traceLine = TQ_SafePtr<ZOR_PtclSysPhys_TraceLine>();
        trace.enabled.value = 1;
        break;
      }
      case kLineWithoutSegments: static_cast<ZOR_PtclSysNode_Line&>(child).lineSegments.items.clear(); break;
      case kTraceWithoutPicture:
        static_cast<ZOR_PtclSysNode_Trace&>(child).enabled.value = 1;
        child.texture.entries.clear();
        break;
    }
    object_->Update(0);
    effect_->techniques.clear();
    Draw();
    EXPECT_EQ(announced_, c.passes);
    EXPECT_EQ(renderer_.switches, c.passes);
    renderer_.switches = 0;
    if (c.setup == kTraceWithoutPicture) {
      // The sprites drawn are the parent's and the grandchild's: each into its
      // glow's target, then over the picture.
      const auto draws = std::count(effect_->techniques.begin(), effect_->techniques.end(), "BlendNormal_PMTexture");
      EXPECT_EQ(draws, 2);
    }
  }
}

TEST_F(ParticleOptions, EveryNodeKindAnnouncesThePassesItSwitches) {
  // Each kind holds a glowing picture child; a kind that is a picture node
  // glows too. Trails off and a line without segments draw nothing, their
  // children included; the blank node and the emitters draw only the children.
  enum Kind { kPicture, kTraceOff, kTraceOn, kLineEmpty, kLine, kBlank, kEmitter, kTrack, kTexDynamic, kStripeLine,
              kExplode, kText };
  const struct {
    Kind kind;
    int passes;
  } cases[] = {{kPicture, 2}, {kTraceOff, 0}, {kTraceOn, 2}, {kLineEmpty, 0},  {kLine, 2},    {kBlank, 1},
               {kEmitter, 1}, {kTrack, 1},    {kTexDynamic, 2}, {kStripeLine, 2}, {kExplode, 2}, {kText, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.kind));
    constructor_.root = TQ_SafePtr<ZOR_PtclSysNode_Root>(new ZOR_PtclSysNode_Root);
    std::unique_ptr<ZOR_PtclSys_Node> made;
    switch (c.kind) {
      case kPicture: made = std::make_unique<ZOR_PtclSysNode_Picture>(); break;
      case kTraceOff:
      case kTraceOn: {
        auto trace = std::make_unique<ZOR_PtclSysNode_Trace>();
        trace->enabled.value = c.kind == kTraceOn ? 1 : 0;
        made = std::move(trace);
        break;
      }
      case kLineEmpty:
      case kLine: {
        auto line = std::make_unique<ZOR_PtclSysNode_Line>();
        line->lineSegments.items.clear();
        if (c.kind == kLine)
          line->lineSegments.items.push_back(TQ_SafePtr<ZOR_StraightWidehtLine>(new ZOR_StraightWidehtLine));
        made = std::move(line);
        break;
      }
      case kBlank: made = std::make_unique<ZOR_PtclSysNode_Blank>(); break;
      case kEmitter: made = std::make_unique<ZOR_PtclSysNode_Emitter>(); break;
      case kTrack: made = std::make_unique<ZOR_PtclSysNode_Track>(); break;
      case kTexDynamic: made = std::make_unique<ZOR_PtclSysNodePic_TexDynamic>(); break;
      case kStripeLine: made = std::make_unique<ZOR_PtclSysNode_FractalLine>(); break;
      case kExplode: made = std::make_unique<ZOR_PtclSysNodePic_Explode>(); break;
      case kText: made = std::make_unique<ZOR_PtclSysNodePic_2DText>(); break;
    }
    ZOR_PtclSys_Node& node = Root().AddChildNode(std::move(made));
    auto* picture = dynamic_cast<ZOR_PtclSysNode_Picture*>(&node);
    auto& child = Add(node);
    if (picture) Build({picture, &child});
    else Build({&child});
    for (ZOR_PtclSysNode_Picture* p : {picture, &child}) {
      if (!p) continue;
      p->options.glow.enabled.value = 1;
      p->options.glow.blendMode.value = 1;
    }
    object_->Update(0);
    Draw();
    EXPECT_EQ(announced_, c.passes);
    EXPECT_EQ(renderer_.switches, c.passes);
    renderer_.switches = 0;
  }
}

// A glow in a pass of its own that is the frame's last lands on the screen.
// One that reads the picture composed so far writes its whole screen quad
// there (blending off), so the composed frame is not laid on the screen
// under it; a glow blended over the frame (mode 4) has the frame laid first.
TEST_F(ParticleOptions, TheLastPassLaysTheComposedFrameOnlyUnderAGlowThatBlends) {
  const EffectFamily* family = FindEffectFamily(kBlurEffectFamily);
  ASSERT_TRUE(family);
  TQ_2D_Light renderer;
  const TextureRef picture = Device().CreateTexture(400, 300, 1, 0, gfx::D3DFMT_A8R8G8B8, gfx::D3DPOOL_MANAGED);
  renderer.screenQuad.CreateBuffer();
  renderer.screenQuad.SetPictureTexture({picture, 400, 300, 0.75f});
  renderer.OnResetDevice();
  renderer.MapPicture(QuadRect::FromSize(800, 600));
  const struct {
    int32_t mode;
    bool frameLaid;
  } cases[] = {{1, false}, {2, false}, {3, false}, {4, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    constructor_.root = TQ_SafePtr<ZOR_PtclSysNode_Root>(new ZOR_PtclSysNode_Root);
    auto& node = Add(Root());
    Build({&node});
    node.options.glow.blur.effect =
        std::make_shared<DeviceEffect>(std::make_shared<Effect>(Device(), family->description));
    node.options.glow.enabled.value = 1;
    node.options.glow.blendMode.value = c.mode;
    object_->Update(0);
    int32_t passes = object_->NeedsPass();
    ASSERT_EQ(passes, 1);
    Device().ClearLog();
    renderer.BeginFrame();
    renderer.DrawBackground(0);
    renderer.RenderObjects({object_.get()}, passes);
    // Onto the screen: the frame (no program), then the glow's composite,
    // then the sprites.
    std::vector<const gfx::RecordedDraw*> onScreen;
    for (const gfx::RecordedDraw& d : Device().Draws())
      if (d.state.render_target == Device().GetBackBuffer()) onScreen.push_back(&d);
    ASSERT_EQ(onScreen.size(), c.frameLaid ? 3u : 2u);
    if (c.frameLaid) {
      EXPECT_FALSE(onScreen[0]->state.shader);
      const TextureRef& laid = onScreen[0]->state.textures[0];
      EXPECT_TRUE(laid == picture || laid == renderer.targets.textures[0] || laid == renderer.targets.textures[1]);
    }
    const gfx::RecordedDraw& composite = *onScreen[c.frameLaid ? 1 : 0];
    EXPECT_TRUE(composite.state.shader);
    EXPECT_EQ(composite.state.render[gfx::D3DRS_ALPHABLENDENABLE], c.frameLaid ? 1u : 0u);
  }
  renderer.OnLostDevice();
}

TEST_F(ParticleOptions, RadialGlowSpritesTakeTheirSizeAndRoundedColour) {
  auto& node = Add(Root());
  Build({&node});
  auto& radial = node.options.radialGlow;
  radial.enabled.value = 1;
  radial.colour.colour.value = 0x00FF80;  // red 0x80, green 0xFF, blue 0
  object_->Update(0);
  PtclSysParticle& p = *node.GetParticles()->front();
  p.position = {100, 50, 0};
  p.alpha = 0.5f;
  uint32_t index = 0;
  node.BuildGeometry(*object_, index);
  ASSERT_EQ(index, 2u);
  const PtclSysRenderBuffer& glow = *object_->Buffer(1);
  ASSERT_EQ(glow.quadCount, 1u);
  const Vertex* v = glow.quadVertices.data();
  // Size 50 of a 64-pixel sprite: 32 x 32 around the particle.
  const float want[4][4] = {{84, 66, 0, 1}, {84, 34, 0, 0}, {116, 66, 1, 1}, {116, 34, 1, 0}};
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(v[k].x, want[k][0], 1e-3f) << k;
    EXPECT_NEAR(v[k].y, want[k][1], 1e-3f) << k;
    EXPECT_EQ(v[k].tu0, want[k][2]) << k;
    EXPECT_EQ(v[k].tv0, want[k][3]) << k;
  }
  EXPECT_EQ(v[0].colour, 0x8080FF00u) << std::hex << v[0].colour << ": alpha 0.5 -> 128";
  // Drawn after the node's own buffer, with the tree's sprite effect.
  Draw();
  ASSERT_EQ(Device().Draws().size(), 2u);
  EXPECT_EQ(radial_->techniques, (std::vector<std::string>{"BlendNormal_AlphaPM"}));
  radial.blend.value = 1;
  Draw();
  EXPECT_EQ(radial_->techniques.back(), "BlendSum");
}

TEST_F(ParticleOptions, ShadowDrawsTheSpritesMovedAlongItsAngle) {
  auto& node = Add(Root());
  Build({&node});
  auto& shadow = node.options.shadow;
  shadow.enabled.value = 1;
  shadow.colour.value = 0x00FF00;
  object_->Update(0);
  Draw();
  // Into the blur target (moved), blurred twice, then the node's own draw.
  ASSERT_GE(Device().Draws().size(), 2u);
  const Matrix& moved = Device().Draws().front().state.world;
  const Matrix& own = Device().Draws().back().state.world;
  const float d = 10 / std::sqrt(2.0f);  // base distance 10 at 315 degrees
  EXPECT_NEAR(moved.m[3][0] - own.m[3][0], d, 1e-4f) << "right";
  EXPECT_NEAR(moved.m[3][1] - own.m[3][1], d, 1e-4f) << "and down";
  EXPECT_EQ(effect_->techniques.front(), "BlendNormal_AlphaPM");
  EXPECT_EQ(blur_->techniques.back(), "DrawGlowNormal");
  EXPECT_FLOAT_EQ(blur_->Float("GlowBrightness"), 0.5f);
  EXPECT_EQ(blur_->arrays.back().second, (std::vector<float>{0, 1, 0}));
  EXPECT_EQ(renderer_.switches, 0) << "a shadow needs no pass of its own";
}

// A stripe band's vertices carry the node's colour bytes C and alpha byte T
// times the stripe's colour and opacity, each truncated: A = trunc(T / 255 x
// alpha x 255), R = trunc(Cr / 255 x r x 255) and so on. The node's children
// draw first, then its band.
TEST_F(ParticleOptions, StripeBandTakesItsNodesColourAndDrawsAfterItsChildren) {
  auto& stripe = static_cast<ZOR_PtclSysNode_FractalLine&>(Add(Root(), std::make_unique<ZOR_PtclSysNode_FractalLine>()));
  auto& child = Add(stripe);
  Build({&stripe, &child});
  stripe.curve->depth.value = 2;
  stripe.curve->amplitude.SetValue(0);
  stripe.curve->lineLength.jitter.base.SetValue(100);
  stripe.curve->lineWidth.jitter.base.SetValue(4);
  stripe.colour.colour.value = 0x204080;  // red 0x80, green 0x40, blue 0x20
  child.colour.colour.value = 0xFF0000;   // blue
  object_->Update(0);
  PtclSysParticle& p = *stripe.GetParticles()->front();
  p.colour = {1, 0.5f, 0.25f};
  p.alpha = 0.5f;
  stripe.RebuildStripePaths();
  uint32_t index = 0;
  Root().BuildGeometry(*object_, index);
  const auto byte = [](float c, float x) { return uint32_t(c / 255 * x * 255); };
  const uint32_t band = byte(255, 0.5f) << 24 | byte(0x80, 1) << 16 | byte(0x40, 0.5f) << 8 | byte(0x20, 0.25f);
  EXPECT_EQ(band, 0x7F802008u) << std::hex << band;
  Draw();
  ASSERT_EQ(Device().Draws().size(), 2u);
  const auto* sprite = reinterpret_cast<const Vertex*>(Device().Draws()[0].vertices.data());
  EXPECT_EQ(sprite->colour, 0x7F0000FFu) << std::hex << sprite->colour << ": the child first, at its parent's half alpha";
  const std::vector<uint8_t>& bytes = Device().Draws()[1].vertices;
  ASSERT_GE(bytes.size(), 4 * sizeof(Vertex));
  const auto* v = reinterpret_cast<const Vertex*>(bytes.data());
  for (size_t i = 0; i < bytes.size() / sizeof(Vertex); ++i) EXPECT_EQ(v[i].colour, band) << std::hex << v[i].colour;
}

TEST_F(ParticleOptions, EveryBufferBuiltIsDrawnOnceInBothChildrenOrders) {
  for (int32_t order : {0, 1}) {
    SCOPED_TRACE(order);
    constructor_.root = TQ_SafePtr<ZOR_PtclSysNode_Root>(new ZOR_PtclSysNode_Root);
    auto& parent = Add(Root());
    auto& child = Add(parent);
    parent.childrenOrder.value = order;
    Build({&parent, &child});
    for (ZOR_PtclSysNode_Picture* node : {&parent, &child}) node->options.radialGlow.enabled.value = 1;
    parent.colour.colour.value = 0x0000FF;
    parent.options.radialGlow.colour.colour.value = 0x00FF00;
    child.colour.colour.value = 0xFF0000;
    child.options.radialGlow.colour.colour.value = 0x808080;
    object_->Update(0);
    ASSERT_EQ(object_->BufferCount(), 4u);
    uint32_t index = 0;
    Root().BuildGeometry(*object_, index);
    EXPECT_EQ(index, 4u);
    Draw();
    ASSERT_EQ(Device().Draws().size(), 4u);
    for (uint32_t i = 0; i < 4; ++i) {
      const auto* drawn = reinterpret_cast<const Vertex*>(Device().Draws()[i].vertices.data());
      EXPECT_EQ(drawn->colour, object_->Buffer(i)->quadVertices[0].colour) << "buffer " << i << " in draw order";
    }
  }
}

}  // namespace
}  // namespace zor
