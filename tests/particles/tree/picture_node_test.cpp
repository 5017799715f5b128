// The picture node on the recording device: its sprite quads (corners,
// cells, mirrors, colours), the technique it draws with, the order of its
// buffers among its children, and what it draws without a picture or an
// effect.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/math/matrix.h"
#include "core/random.h"
#include "geom2d/shapes/figure_shapes.h"
#include "particles/physics/const_group.h"
#include "particles/physics/exploding_picture.h"
#include "particles/physics/nest_physics.h"
#include "particles/physics/text_node.h"
#include "particles/tree/atlas_transform.h"
#include "particles/tree/blank_node.h"
#include "particles/tree/colour_effects.h"
#include "particles/tree/life_transforms.h"
#include "particles/tree/line_node.h"
#include "particles/tree/particle_system.h"
#include "particles/tree/picture_node.h"
#include "particles/tree/tex_dynamic_node.h"
#include "player/document/doc_res_manager.h"
#include "player/render/slide_renderer.h"
#include "tests/player/document_fixture.h"
#include "tests/player/render_fixture.h"

namespace zor {
namespace {

using Vertex = DoubleTexturedVertexFvf;

// An effect that moves texture coordinates, so that its node draws with wrapping.
class Scrolling : public ZOR_ParticlSystem_Effect {
 public:
  static constexpr std::u16string_view kStoredName = u"Scrolling";
  Scrolling() = default;
  // Leaves the particle alone, so that a test with this effect sees nothing but the change in
  // addressing.
  bool Apply(EffectClock&, PtclSysParticle&) override { return true; }
  bool ChangesTexCoords() const override { return true; }
  void Load(TQ_IOF_Archive& archive, uint32_t version) { ZOR_ParticlSystem_Effect::Load(archive, version); }

 protected:
  Scrolling(const Scrolling& source) : ZOR_ParticlSystem_Effect(source) {}
};

// Tests call AddPicture for the tree, then Build, then Update on the object, which fills the
// particle lists and buffers. After that they either edit a particle and call BuildGeometry, or
// call Draw and read the recording.
class PictureNodeTest : public test::RecordingRenderTest {
 protected:
  // The base class sets up the device, so its SetUp has to run before the device is used here.
  void SetUp() override {
    RecordingRenderTest::SetUp();
    Device().BeginScene();
    frame_ = Device().CreateTexture(64, 32, 1, 0, gfx::D3DFMT_A8R8G8B8, gfx::D3DPOOL_MANAGED);
  }

  // A picture node under the root of a new system, `count` particles.
  ZOR_PtclSysNode_Picture& AddPicture(ZOR_PtclSys_Node& parent, uint32_t count = 1,
                                      std::unique_ptr<ZOR_PtclSysNode_Picture> node = nullptr) {
    if (!node) node = std::make_unique<ZOR_PtclSysNode_Picture>();
    // The cast is valid only while the node still has its constant point group. A test that wants
    // other physics therefore replaces it after this call, not before.
    static_cast<ZOR_PtclSysPhys_ConstPntGroup&>(*node->physics).count.value = count;
    return parent.AddChildNode(std::move(node));
  }

  // The render object is built (resources loaded without a document); then
  // each node gets a 64 x 32 frame in a columns x rows atlas and the effect.
  void Build(std::initializer_list<ZOR_PtclSysNode_Picture*> nodes, uint32_t columns = 1, uint32_t rows = 1) {
    std::unique_ptr<TQ_ABObj> made = constructor_.CreateRenderObject();
    // The render object moves from the general pointer to its concrete type; the fixture owns it
    // from here, and a second Build destroys the previous one.
    object_.reset(static_cast<ZOR_PtclSys_Obj*>(made.release()));
    for (ZOR_PtclSysNode_Picture* node : nodes) {
      auto source = std::make_unique<ZOR_ImgFileTex>();
      source->columns = columns;
      source->rows = rows;
      node->texture.AssignValue(TQ_SafePtr<ZOR_TextureSRC>(source.release()));
      FrameTextureSet set;
      set.textures = {frame_};
      set.width = 64;
      set.height = 32;
      set.aspect = 0.5f;
      // The entry is filled in by hand, so no picture has to be loaded. The vertical axis is not
      // adjusted for the cell's shape here; a test that depends on it sets axisY itself.
      node->texture.entries = {set};
      node->effect = effect_;
      node->size.value = 20;
    }
  }

  ZOR_PtclSysNode_Root& Root() { return *constructor_.root; }
  // Takes the front of the list, so the node must have at least one particle, which the tests
  // ensure by updating the object first.
  PtclSysParticle& FirstParticle(ZOR_PtclSysNode_Picture& node) { return *node.GetParticles()->front(); }

  void Draw() {
    int32_t passes = 0;
    // The log is emptied first, so that the recorded draws belong to this one call.
    Device().ClearLog();
    object_->Render(renderer_, passes);
  }
  // The quads drawn, four vertices each, in draw order.
  std::vector<Vertex> DrawnVertices() {
    std::vector<Vertex> out;
    for (const gfx::RecordedDraw& d : Device().Draws()) {
      // The vertex format is checked before the raw bytes are read as Vertex, since the cast below
      // is only meaningful for that layout.
      EXPECT_EQ(d.state.fvf, Vertex::kFvf);
      const auto* v = reinterpret_cast<const Vertex*>(d.vertices.data());
      out.insert(out.end(), v, v + d.vertices.size() / sizeof(Vertex));
    }
    return out;
  }
  // A reference into the render object: the next BuildGeometry for the same buffer writes over it,
  // so tests that compare two results copy the first.
  const PtclSysRenderBuffer& BufferOf(uint32_t index) { return *object_->Buffer(index); }

  TextureRef frame_;
  // Shared by each node that Build is given, so techniques and textures of a parent and its child
  // end up in the same lists.
  std::shared_ptr<test::RecordingEffect> effect_ = std::make_shared<test::RecordingEffect>();
  ZOR_PtclSys_Constructor constructor_;
  // Declared after the constructor object that creates it, so it is destroyed before it.
  std::unique_ptr<ZOR_PtclSys_Obj> object_;
  TQ_2D_Light renderer_;
};

TEST_F(PictureNodeTest, QuadCornersComeFromSizeCellAspectAndTheWorldMatrix) {
  auto& node = AddPicture(Root());
  Build({&node}, 2, 1);
  // The frame's height is half its width, and two columns halve the width of a cell, so a cell is
  // square and the factor is 2 x 0.5 / 1 = 1.
  node.axisY.y = 2 * 0.5f / 1;  // what ResolveTexture sets for a 2 x 1 atlas of this frame
  object_->Update(0);
  PtclSysParticle& p = FirstParticle(node);
  p.position = {100, 50, 0};
  p.sizeFactors = {2, 1, 1};
  // The index goes in as the first buffer to fill and comes out as the next free one. It is set
  // back to 0 below so that the second call writes the same buffer again.
  uint32_t index = 0;
  node.BuildGeometry(*object_, index);
  EXPECT_EQ(index, 1u);
  ASSERT_EQ(BufferOf(0).quadCount, 1u);
  const Vertex* v = BufferOf(0).quadVertices.data();
  // hx = 20 x 2 / 2 = 20 along x, hy = 20 x 1 / 2 = 10 along y (axis length 1).
  const float want[4][2] = {{80, 60}, {80, 40}, {120, 60}, {120, 40}};
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(v[k].x, want[k][0], 1e-3f) << k;
    EXPECT_NEAR(v[k].y, want[k][1], 1e-3f) << k;
  }
  // Turned a quarter by the particle's rotation: the long side stands upright.
  p.rotation = MatrixRotationZ(3.1415927f / 2);
  index = 0;
  node.BuildGeometry(*object_, index);
  // Vertex 0 lies at (-20, 10) from the middle. A quarter turn makes that (-10, -20), which puts
  // it at (90, 30).
  EXPECT_NEAR(v[0].x, 90, 1e-3f);
  EXPECT_NEAR(v[0].y, 30, 1e-3f);
}

TEST_F(PictureNodeTest, TextureCoordinatesFollowCellRectangleAndMirrors) {
  auto& node = AddPicture(Root());
  Build({&node}, 4, 2);
  object_->Update(0);
  PtclSysParticle& p = FirstParticle(node);
  // Column 1 of 4 covers u from 0.25 to 0.5, row 1 of 2 covers v from 0.5 to 1. Vertex 0 is the
  // corner with the smaller x and the larger y, so it shows (0.25, 1). A mirror swaps the two ends
  // of its own axis only.
  const struct {
    int32_t horizontal, vertical;
    float v0[2];  // what vertex 0 shows
  } cases[] = {{0, 0, {0.25f, 1.0f}}, {1, 0, {0.5f, 1.0f}}, {0, 1, {0.25f, 0.5f}}, {1, 1, {0.5f, 0.5f}}};
  for (const auto& c : cases) {
    node.mirrorHorizontal.value = c.horizontal;
    node.mirrorVertical.value = c.vertical;
    object_->Update(0);
    // The cell is set after the update, whose transforms may write it too, and the quad is then
    // built directly from this record.
    p.atlasCell[0] = 1;  // column 1 of 4, row 1 of 2
    p.atlasCell[2] = 1;
    uint32_t index = 0;
    node.BuildGeometry(*object_, index);
    const Vertex& v = BufferOf(0).quadVertices[0];
    EXPECT_FLOAT_EQ(v.tu0, c.v0[0]) << c.horizontal << c.vertical;
    EXPECT_FLOAT_EQ(v.tv0, c.v0[1]) << c.horizontal << c.vertical;
    // Without background sampling the second pair of coordinates repeats the first.
    EXPECT_EQ(v.tu1, v.tu0);
    EXPECT_EQ(v.tv1, v.tv0);
  }
}

TEST_F(PictureNodeTest, VertexColourIsClampedToItsBytes) {
  auto& node = AddPicture(Root());
  Build({&node});
  object_->Update(0);
  PtclSysParticle& p = FirstParticle(node);
  PtclSysParticle& parent = *Root().GetParticles()->front();
  // The stored colour has red in its low byte, the vertex has it above green and blue. Half
  // transparency gives an alpha byte of 127, and a parent alpha of 0.5 makes it 63, or 0x3F. In
  // the last case 128 x 255 stops at 255, 128 x 0.5 is 0x40, and a negative factor ends at 0.
  const struct {
    const char* name;
    uint32_t colour, transparency;
    float alpha, parentAlpha;
    Vec3 factors;
    uint32_t argb;
  } cases[] = {
      {"red in the low byte", 0x0000FF, 0, 1, 1, {1, 1, 1}, 0xFFFF0000},
      {"half alpha under a half-transparent node", 0xFFFFFF, 50, 1, 0.5f, {1, 1, 1}, 0x3FFFFFFF},
      {"negative alpha", 0xFFFFFF, 0, -0.25f, 1, {1, 1, 1}, 0x00FFFFFF},
      {"factors past a byte", 0x808080, 0, 1, 1, {255, 0.5f, -3}, 0xFFFF4000},
  };
  for (const auto& c : cases) {
    node.colour.colour.value = c.colour;
    node.colour.transparency.SetValue(c.transparency);
    p.alpha = c.alpha;
    p.colour = c.factors;
    parent.alpha = c.parentAlpha;
    uint32_t index = 0;
    node.BuildGeometry(*object_, index);
    EXPECT_EQ(BufferOf(0).quadVertices[0].colour, c.argb) << c.name;
  }
}

TEST_F(PictureNodeTest, TechniquePerBlendModeAndBackground) {
  auto& node = AddPicture(Root());
  Build({&node});
  const struct {
    int32_t blend;
    bool samples;
    const char* technique;
  } cases[] = {{0, false, "BlendNormal_PMTexture"},
               {1, false, "BlendSum_PMTexture"},
               {2, false, "BlendSum_PMTexture"},
               {0, true, "BlendNormal"},
               {2, true, "BlendSum"}};
  // Blend modes 1 and 2 share a technique. Sampling the background selects the variant without the
  // _PMTexture suffix and puts the current render target in the second texture slot, where the
  // picture is otherwise bound twice.
  for (const auto& c : cases) {
    node.blendMode.value = c.blend;
    object_->Update(0);
    if (c.samples) {
      // The flag is read while the geometry is written, so the quads are built again after setting
      // it. This loop never clears it, which is why the cases without sampling come first in the
      // table.
      FirstParticle(node).flags |= PtclSysParticle::kSamplesBackground;
      uint32_t index = 0;
      node.BuildGeometry(*object_, index);
    }
    // The effect keeps recording across cases, so its lists are emptied before each draw to make
    // the counts below valid.
    effect_->techniques.clear();
    effect_->textures.clear();
    Draw();
    ASSERT_EQ(effect_->techniques.size(), 1u);
    EXPECT_EQ(effect_->techniques[0], c.technique);
    ASSERT_EQ(effect_->textures.size(), 2u);
    EXPECT_EQ(effect_->textures[0], frame_);
    EXPECT_EQ(effect_->textures[1], c.samples ? renderer_.GetCurrentTarget() : frame_) << c.technique;
    EXPECT_EQ(Device().Draws().size(), 1u);
  }
}

TEST_F(PictureNodeTest, ABackgroundPieceIsSampledWhereTheParticleWasAttached) {
  context_.viewSize = {200, 100};
  auto& node = AddPicture(Root());
  Build({&node});
  object_->Update(0);
  PtclSysParticle& p = FirstParticle(node);
  // The background is looked up through the matrix from the moment of attaching, not the present
  // position (10, 10). The quad reaches 10 either side of (100, 50), so vertex 0 was at (90, 60),
  // and dividing by the view size of 200 x 100 gives (0.45, 0.6). The first coordinates still show
  // the picture.
  p.attachMatrix = MatrixTranslation(100, 50, 0);
  p.position = {10, 10, 0};
  p.flags |= PtclSysParticle::kSamplesBackground;
  uint32_t index = 0;
  node.BuildGeometry(*object_, index);
  // The lowest bit of the flag tells that at least one particle of the node sampled the background
  // in this pass.
  EXPECT_EQ(node.samplingFlag & 1, 1u);
  const Vertex& v = BufferOf(0).quadVertices[0];  // corner (90, 60) of the attached quad
  EXPECT_FLOAT_EQ(v.tu1, 90.0f / 200);
  EXPECT_FLOAT_EQ(v.tv1, 60.0f / 100);
  EXPECT_FLOAT_EQ(v.tu0, 0);
}

TEST_F(PictureNodeTest, ChildrenLieUnderneathOnTopOrNowhere) {
  for (int32_t order : {0, 1, 2}) {
    SCOPED_TRACE(order);
    // A new root for each round removes the nodes of the previous order from the tree; Build then
    // makes a new render object for it.
    constructor_.root = TQ_SafePtr<ZOR_PtclSysNode_Root>(new ZOR_PtclSysNode_Root);
    auto& parent = AddPicture(Root());
    auto& child = AddPicture(parent);
    parent.childrenOrder.value = order;
    Build({&parent, &child});
    parent.colour.colour.value = 0x0000FF;  // red
    child.colour.colour.value = 0xFF0000;   // blue
    object_->Update(0);
    // Order 2 hides the children, yet they keep their place in the numbering. The count therefore
    // does not depend on the order, and buffer indices stay the same for whatever follows.
    EXPECT_EQ(object_->BufferCount(), 2u) << "the child's buffer is counted in every order";
    Draw();
    std::vector<uint32_t> drawn;
    // The alpha is masked off, leaving four equal colours for each quad. Stored red and blue have
    // their bytes swapped in the vertex, so the parent shows 0xFF0000 and the child 0x0000FF.
    for (const Vertex& v : DrawnVertices()) drawn.push_back(v.colour & 0xFFFFFF);
    const uint32_t red = 0xFF0000, blue = 0x0000FF;
    if (order == 0) { EXPECT_EQ(drawn, (std::vector<uint32_t>{blue, blue, blue, blue, red, red, red, red})); }
    if (order == 1) { EXPECT_EQ(drawn, (std::vector<uint32_t>{red, red, red, red, blue, blue, blue, blue})); }
    if (order == 2) { EXPECT_EQ(drawn, (std::vector<uint32_t>{red, red, red, red})); }
  }
}

TEST_F(PictureNodeTest, ABlankDrawsOnlyItsChildrenAndItsOwnBufferStaysEmpty) {
  auto& blank = AddPicture(Root(), 1, std::make_unique<ZOR_PtclSysNode_Blank>());
  auto& child = AddPicture(blank);
  Build({&blank, &child});
  object_->Update(0);
  // The blank takes part in the numbering like a picture node. Its order setting is left at the
  // default, which puts children underneath, so the child has buffer 0 and the blank buffer 1.
  ASSERT_EQ(object_->BufferCount(), 2u);
  EXPECT_EQ(BufferOf(0).quadCount, 1u) << "the child's buffer comes first";
  EXPECT_EQ(BufferOf(1).quadCount, 0u);
  Draw();
  EXPECT_EQ(Device().Draws().size(), 1u);
}

TEST_F(PictureNodeTest, WithoutEffectOrPictureTheOwnPartIsUndrawnButIndicesStay) {
  for (const char* missing : {"effect", "picture", "frame width"}) {
    SCOPED_TRACE(missing);
    constructor_.root = TQ_SafePtr<ZOR_PtclSysNode_Root>(new ZOR_PtclSysNode_Root);
    auto& parent = AddPicture(Root());
    auto& child = AddPicture(parent);
    parent.childrenOrder.value = 1;
    parent.options.radialGlow.enabled.value = 1;
    Build({&parent, &child});
    // Taken away only after Build, which would otherwise put the effect and the frame back. The
    // child has its own reference to the effect and its own texture, so it keeps drawing.
    if (std::string(missing) == "effect") parent.effect.reset();
    if (std::string(missing) == "picture") parent.texture.AssignValue(TQ_SafePtr<ZOR_TextureSRC>());
    if (std::string(missing) == "frame width") parent.texture.entries[0].width = 0;
    object_->Update(0);
    // The own part and the radial glow keep their two buffers although neither is drawn, so the
    // child stays at index 2 in all three rounds. The single draw left has the child's default
    // opaque white.
    ASSERT_EQ(object_->BufferCount(), 3u) << "own, radial glow, child";
    EXPECT_EQ(BufferOf(2).quadCount, 1u) << "the child still takes the third";
    Draw();
    ASSERT_EQ(Device().Draws().size(), 1u) << "the child alone";
    EXPECT_EQ(DrawnVertices()[0].colour, 0xFFFFFFFF);
  }
}

TEST_F(PictureNodeTest, TwentyThousandSpritesAreAllDrawn) {
  auto& node = AddPicture(Root(), 20000);
  Build({&node});
  object_->Update(0);
  ASSERT_EQ(BufferOf(0).quadCount, 20000u);
  Draw();
  size_t triangles = 0;
  // 20000 quads need 80000 vertices, more than the 65536 that a 16-bit index can address, so the
  // node has to split them over at least two draws. Two triangles for each quad make 40000 in
  // total, which shows that no sprite is lost at a split.
  for (const gfx::RecordedDraw& d : Device().Draws()) {
    EXPECT_LE(d.call.vertex_count, 65536u);
    triangles += d.indices.size() / 3;
  }
  EXPECT_GE(Device().Draws().size(), 2u);
  EXPECT_EQ(triangles, 40000u);
}

TEST_F(PictureNodeTest, ANodeLargeEnoughToStreamItsVerticesWritesTheSameBitsAsASmallOne) {
  auto& node = AddPicture(Root(), 10000);
  Build({&node});
  object_->Update(0);
  // Every particle different: place, size, colour, alpha and turn.
  auto& particles = static_cast<ZOR_PtclSysPhys_Points&>(*node.physics).particles;
  // The formulas use different divisors so that neighbouring quads differ in each field. Alpha
  // runs from -0.5 to almost 1.5, beyond the valid range at both ends.
  for (size_t i = 0; i < particles.size(); ++i) {
    PtclSysParticle& p = *particles[i];
    const float f = float(i);
    p.position = {f * 0.37f, -f * 1.3f, f / 7};
    p.sizeFactors = {1 + f / 1000, 2 - f / 9000, 1};
    p.colour = {f / 10000, 0.5f, 1 - f / 20000};
    p.alpha = f / 5000 - 0.5f;
    p.rotation = MatrixRotationZ(f / 100);
  }
  uint32_t index = 0;
  node.BuildGeometry(*object_, index);
  // A copy, since the second BuildGeometry writes into the same buffer.
  const std::vector<Vertex> streamed = BufferOf(0).quadVertices;
  // The first quads again, from a list short enough to be written through the cache.
  constexpr size_t kFew = 100;
  // Shortening the list keeps the first 100 particles as they are, so their quads must come out
  // the same whichever way the vertices are written.
  particles.resize(kFew);
  index = 0;
  node.BuildGeometry(*object_, index);
  ASSERT_EQ(BufferOf(0).quadCount, kFew);
  // Compared as bytes, which is stricter than comparing floats: even a zero with a different sign
  // would be noticed.
  EXPECT_EQ(std::memcmp(streamed.data(), BufferOf(0).quadVertices.data(), kFew * 4 * sizeof(Vertex)), 0);
}

TEST_F(PictureNodeTest, ScrollingEffectsDrawWithWrappedAddressing) {
  auto& node = AddPicture(Root());
  // The effect is added before Build, so it is already part of the node when the render object is
  // created.
  node.effects.Add(TQ_SafePtr<ZOR_ParticlSystem_Effect>(new ZOR_PtclSysEffect<Scrolling>));
  Build({&node});
  object_->Update(0);
  Draw();
  ASSERT_EQ(Device().Draws().size(), 1u);
  const gfx::DeviceState& state = Device().Draws()[0].state;
  // A vertex carries two pairs of texture coordinates, so both samplers have to wrap, in u as well
  // as in v.
  for (int s : {0, 1}) {
    EXPECT_EQ(state.sampler[s][gfx::D3DSAMP_ADDRESSU], uint32_t(gfx::D3DTADDRESS_WRAP));
    EXPECT_EQ(state.sampler[s][gfx::D3DSAMP_ADDRESSV], uint32_t(gfx::D3DTADDRESS_WRAP));
  }
}

TEST_F(PictureNodeTest, RadialGlowCountsASecondBuffer) {
  auto& node = AddPicture(Root());
  node.options.radialGlow.enabled.value = 1;
  Build({&node});
  object_->Update(0);
  EXPECT_EQ(object_->BufferCount(), 2u);
  node.options.radialGlow.enabled.value = 0;
  // The number of buffers is worked out again in the update, so switching the glow off takes
  // effect with the next frame and needs no new render object.
  object_->Update(0.1f);
  EXPECT_EQ(object_->BufferCount(), 1u);
}

// Each particle turns by a value of its own, drawn when the node takes it, on
// the node's rotation settings: as a copy of the rotation effect drawn in its
// place turns a particle, also once the settings change.
TEST_F(PictureNodeTest, EachParticleTurnsByItsOwnDrawOnTheNodesRotation) {
  auto& node = AddPicture(Root());
  Build({&node});
  node.rotation->angle->spread.SetValue(45);
  PtclSysParticle p(Vec3{});
  // Seeding the same way before both calls gives the transform and the copied effect the same
  // random value. This holds only while the rotation is the first thing AttachTransforms draws
  // for.
  SRand(5);
  node.AttachTransforms(p);
  SRand(5);
  const auto copy = node.rotation->Copy();
  ZOR_PtclTransform* turn = nullptr;
  for (const auto& t : p.transforms)
    if (dynamic_cast<const PtclTr_PictureTurn*>(t.Get())) turn = t.Get();
  ASSERT_NE(turn, nullptr);
  PtclSysParticle q(Vec3{});
  // The base changes after the transform was attached. It must read the node's current settings
  // and keep only its own draw, or the rounds would not match the copy.
  for (uint32_t base : {0u, 30u, 300u}) {
    SCOPED_TRACE(base);
    node.rotation->angle->base.SetValue(base);
    // Both rotations start from the same matrix in each round, so that no turn is carried over;
    // the last check makes sure that the two do not agree merely by doing nothing.
    p.rotation = q.rotation = Matrix{};
    EXPECT_TRUE(turn->Apply(0.1f, p));
    EffectClock clock;
    copy->Apply(clock, q);
    EXPECT_EQ(p.rotation, q.rotation);
    EXPECT_NE(p.rotation, Matrix{});
  }
}

// Within a frame of the system the sprites are written as the particles
// step; the quads are the ones the walk over the records writes after the
// frame, also where a particle or its parent changes after its step: the
// root's alpha set by a random timeline after the update, particles born and
// dying, particles that are parents of a child node's, particles sampling
// the background, a picture bursting (every particle killed after the step).
TEST_F(PictureNodeTest, SpritesWrittenWhileSteppingAreTheOnesTheRecordsGive) {
  struct Case {
    const char* name;
    bool randomTimeline;
    bool child;
    bool samples;
    bool flows;
    bool bursts;
  } cases[] = {{"plain", false, false, false, false, false},
               {"random timeline", true, false, false, false, false},
               {"child node", false, true, false, false, false},
               {"sampling", false, false, true, false, false},
               {"born and dying", false, false, false, true, false},
               {"bursting", false, false, false, false, true}};
  // The constructor object is kept for all cases while the root is replaced, so the timing that
  // the random case changes has to be put back for the others.
  const auto usualTiming = constructor_.timing.value;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    constructor_.root = TQ_SafePtr<ZOR_PtclSysNode_Root>(new ZOR_PtclSysNode_Root);
    constructor_.timing.SetValue(c.randomTimeline ? ZOR_SmartTiming::kRandom : usualTiming);
    auto& node = AddPicture(Root(), 5);
    node.rotation->angle->spread.SetValue(45);
    if (c.samples)
      node.effects.Add(TQ_SafePtr<ZOR_ParticlSystem_Effect>(new ZOR_PtclSysEffect<ZOR_PtclSysEffect_BgTex>));
    // Physics are swapped in after AddPicture, which expects the constant group, and before Build,
    // which creates the render object from the finished node.
    if (c.flows) {
      auto flow = std::make_unique<ZOR_PtclSysPhys_Flow>();
      auto area = std::make_unique<ZOR_VGeom2D_Rect>();
      area->width.SetValue(40);
      area->height.SetValue(30);
      flow->origin.SetGeom(std::move(area));
      flow->count.value = 20;
      flow->flow.last.SetValue(1);
      node.physics = TQ_SafePtr<ZOR_PtclSys_Physics>(flow.release());
    }
    if (c.bursts) {
      auto burst = std::make_unique<ZOR_PtclSysPhys_ExplodingPic>();
      // Minimum and maximum are equal for both phases, so their lengths have no random range and
      // the burst falls at a set time within the frames played.
      for (TimeParam* length : {&burst->assembledMin, &burst->assembledMax, &burst->burstMin, &burst->burstMax})
        length->SetValue(25);
      burst->fragmentCount.value = 6;
      node.physics = TQ_SafePtr<ZOR_PtclSys_Physics>(burst.release());
    }
    if (c.child)
      Build({&node, &AddPicture(node, 2)});
    else
      Build({&node});
    // The timeline may be null, so it is only driven where it exists; the random case insists on
    // one further down.
    ZOR_Timing* line = static_cast<ZOR_PtclSys_Constructor&>(object_->Constructor()).Timeline();
    const void* memory = nullptr;
    bool traded = false;
    std::vector<uint32_t> alphas;
    for (int frame = 0; frame < 8; ++frame) {
      SCOPED_TRACE(frame);
      if (line) line->value = 0.125f * float(frame);
      object_->Update(0.25f * float(frame));
      // A different address means that the update handed the buffer another vertex array, filled
      // during the steps. If that never happened, the comparison below would only set the walk
      // over the records against itself.
      traded = traded || (memory && BufferOf(0).quadVertices.data() != memory);
      memory = BufferOf(0).quadVertices.data();
      alphas.push_back(BufferOf(0).quadVertices[0].colour >> 24);
      std::vector<std::vector<Vertex>> written;
      for (uint32_t b = 0; b < object_->BufferCount(); ++b) {
        const auto& quads = BufferOf(b).quadVertices;
        // Only quadCount x 4 vertices are copied, because the array may be longer than what the
        // frame used. The copy has to be made before BuildGeometry writes the buffers again.
        written.emplace_back(quads.begin(), quads.begin() + BufferOf(b).quadCount * 4);
      }
      uint32_t index = 0;
      Root().BuildGeometry(*object_, index);
      for (uint32_t b = 0; b < object_->BufferCount(); ++b) {
        // Stops the test if the sizes differ, since memcmp would otherwise read past the shorter
        // of the two.
        ASSERT_EQ(BufferOf(b).quadCount * 4, written[b].size());
        const size_t bytes = written[b].size() * sizeof(Vertex);
        EXPECT_EQ(std::memcmp(BufferOf(b).quadVertices.data(), written[b].data(), bytes), 0) << "buffer " << b;
      }
    }
    EXPECT_TRUE(traded) << "no frame wrote its sprites while stepping";
    if (c.randomTimeline) {
      // The timeline's alpha, set after the update, reaches the written colour.
      ASSERT_NE(line, nullptr);
      // Frames 2 and 6 have the timeline at 0.25 and 0.75. The alpha byte must rise between them,
      // so a sprite written during the step cannot keep the root's earlier alpha.
      EXPECT_LT(alphas[2], alphas[6]);
    }
  }
}

TEST_F(PictureNodeTest, AttachedParticlesHangOnTheirParentAndCarryTheNodesTransforms) {
  auto& node = AddPicture(Root());
  Build({&node}, 4, 2);
  // Mode 0 animates the atlas and starts at cell 0 without a draw. Mode 1 stands still on a random
  // cell, which takes two draws, one for the column and one for the row. Mode -1 does neither.
  const struct {
    int32_t mode;
    bool animates;
    int draws;
  } cases[] = {{0, true, 0}, {1, false, 2}, {-1, false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    node.texture.value->speedMode.value = c.mode;
    PtclSysParticle p(Vec3{});
    SRand(17);
    node.AttachTransforms(p);
    uint32_t after = RandState();
    // The same draws are replayed in the order the node makes them: rotation, column, row. Equal
    // generator states at the end prove that it draws neither more nor less, which keeps later
    // random values in place.
    SRand(17);
    Rand();  // the rotation copy's value
    const int column = c.draws ? Rand() % 4 : 0;
    const int row = c.draws ? Rand() % 2 : 0;
    EXPECT_EQ(after, RandState());
    EXPECT_EQ(p.atlasCell[0], float(column));
    EXPECT_EQ(p.atlasCell[2], float(row));
    bool animates = false, inherits = false;
    for (const auto& t : p.transforms) {
      animates = animates || dynamic_cast<const PtclTr_TexAtlasAnimation*>(t.Get());
      inherits = inherits || dynamic_cast<const PtclTr_InheritAge*>(t.Get());
    }
    EXPECT_EQ(animates, c.animates);
    EXPECT_TRUE(inherits);
    EXPECT_TRUE(p.flags & PtclSysParticle::kRelative);
    // The world matrix is stored on attaching, as background sampling later looks up the place the
    // particle had at that moment.
    EXPECT_EQ(p.attachMatrix, p.GetWorldMatrix());
  }
}

// The 2D-text node: one glyph quad per particle, cut to its visible part
// [from, to] of the quad size w x h, textured over the matching part of its
// texture range.
TEST_F(PictureNodeTest, TextQuadsAreCutToTheirVisiblePart) {
  auto& node = AddPicture(Root(), 1, std::make_unique<ZOR_PtclSysNodePic_2DText>());
  Build({&node});
  object_->Update(0);
  PtclSysParticle& p = FirstParticle(node);
  // Position and texture are cut by the same fractions. In the second case x starts at 0.25 x 16 =
  // 4 and u at 0.2 + 0.25 x 0.4 = 0.3, while both right ends stay. With from and to equal the quad
  // has no width but is still written and counted.
  const struct {
    const char* name;
    float from, to, w, h;
    float texRect[4];  // u0, u1, v0, v1
    float x0, x1, ua, ub;
  } cases[] = {
      {"whole glyph", 0, 1, 16, 8, {0, 1, 0, 1}, 0, 16, 0, 1},
      {"last three quarters of a cell", 0.25f, 1, 16, 8, {0.2f, 0.6f, 0.1f, 0.3f}, 4, 16, 0.3f, 0.6f},
      {"middle half", 0.25f, 0.75f, 40, 10, {0, 0.5f, 0, 1}, 10, 30, 0.125f, 0.375f},
      {"nothing visible yet", 0, 0, 16, 8, {0, 1, 0, 1}, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // For a glyph the particle's position is the corner O, not the middle as for a picture, and
    // sizeFactors hold the full width and height.
    p.position = {100, 50, 0};
    p.sizeFactors = {c.w, c.h, 1};
    p.lineValues[2] = c.from;
    p.lineValues[3] = c.to;
    std::copy(std::begin(c.texRect), std::end(c.texRect), p.texRect);
    uint32_t index = 0;
    node.BuildGeometry(*object_, index);
    EXPECT_EQ(index, 1u);
    ASSERT_EQ(BufferOf(0).quadCount, 1u);
    const Vertex* v = BufferOf(0).quadVertices.data();
    // O + Ey, O, O + Ex + Ey, O + Ex with (ua, v1), (ua, v0), (ub, v1), (ub, v0).
    const float want[4][4] = {{100 + c.x0, 50 + c.h, c.ua, c.texRect[3]},
                              {100 + c.x0, 50, c.ua, c.texRect[2]},
                              {100 + c.x1, 50 + c.h, c.ub, c.texRect[3]},
                              {100 + c.x1, 50, c.ub, c.texRect[2]}};
    for (int k = 0; k < 4; ++k) {
      EXPECT_NEAR(v[k].x, want[k][0], 1e-4f) << k;
      EXPECT_NEAR(v[k].y, want[k][1], 1e-4f) << k;
      EXPECT_NEAR(v[k].tu0, want[k][2], 1e-6f) << k;
      EXPECT_NEAR(v[k].tv0, want[k][3], 1e-6f) << k;
      EXPECT_EQ(v[k].tu1, v[k].tu0);
      EXPECT_EQ(v[k].tv1, v[k].tv0);
    }
  }
  // Turned a quarter, the glyph's width runs up the picture.
  p.sizeFactors = {16, 8, 1};
  p.lineValues[2] = 0.25f;
  p.lineValues[3] = 1;
  p.rotation = MatrixRotationZ(3.1415927f / 2);
  uint32_t index = 0;
  node.BuildGeometry(*object_, index);
  EXPECT_NEAR(BufferOf(0).quadVertices[1].x, 100, 1e-3f);
  EXPECT_NEAR(BufferOf(0).quadVertices[1].y, 54, 1e-3f);
  EXPECT_NEAR(BufferOf(0).quadVertices[3].y, 66, 1e-3f);
}

TEST_F(PictureNodeTest, TextColourTakesTheNodeColourAndAClampedWorldAlpha) {
  auto& node = AddPicture(Root(), 1, std::make_unique<ZOR_PtclSysNodePic_2DText>());
  Build({&node});
  object_->Update(0);
  PtclSysParticle& p = FirstParticle(node);
  PtclSysParticle& parent = *Root().GetParticles()->front();
  // The particle's alpha times its parent's is limited to 0 to 1 before the node's opacity is
  // applied: 3 becomes 1 and gives 127, or 0x7F, where limiting only at the end would give 255.
  // NaN must end at 0, although every ordered comparison with it is false.
  const struct {
    const char* name;
    uint32_t colour, transparency;
    float alpha, parentAlpha;
    Vec3 factors;
    uint32_t argb;
  } cases[] = {
      {"red in the low byte", 0x0000FF, 0, 1, 1, {1, 1, 1}, 0xFFFF0000},
      {"half a node, half a parent", 0xFFFFFF, 50, 1, 0.5f, {1, 1, 1}, 0x3FFFFFFF},  // 0.5 x 127 truncated
      {"a channel truncated", 0x0000FF, 0, 1, 1, {0.999f, 1, 1}, 0xFFFE0000},      // 254.7 is 254
      {"world alpha below 0", 0xFFFFFF, 0, 1, -2, {1, 1, 1}, 0x00FFFFFF},
      {"alpha above 1 gives the node's opacity", 0xFFFFFF, 50, 3, 1, {1, 1, 1}, 0x7FFFFFFF},
      {"no alpha at all", 0xFFFFFF, 0, std::nanf(""), 1, {1, 1, 1}, 0x00FFFFFF},
      {"factors past a byte", 0x808080, 0, 1, 1, {255, 0.5f, -3}, 0xFFFF4000},
  };
  for (const auto& c : cases) {
    node.colour.colour.value = c.colour;
    node.colour.transparency.SetValue(c.transparency);
    p.alpha = c.alpha;
    p.colour = c.factors;
    parent.alpha = c.parentAlpha;
    uint32_t index = 0;
    node.BuildGeometry(*object_, index);
    // All four corners are checked, since a glyph has one flat colour.
    for (int k = 0; k < 4; ++k) EXPECT_EQ(BufferOf(0).quadVertices[k].colour, c.argb) << c.name << " " << k;
  }
}

TEST_F(PictureNodeTest, AWideLineIsShiftedByItsPivotScaledTintedAndTexturedAlongItsLength) {
  // One segment 100 long and 25 wide, at a particle at (100, 50); the frame
  // is 32 pixels high.
  auto& node = AddPicture(Root(), 1, std::make_unique<ZOR_PtclSysNode_Line>());
  auto& line = static_cast<ZOR_PtclSysNode_Line&>(node);
  Build({&node});
  object_->Update(0);
  PtclSysParticle& p = FirstParticle(node);
  PtclSysParticle& parent = *Root().GetParticles()->front();
  line.colour.colour.value = 0x204080;  // red 0x80, green 0x40, blue 0x20
  line.colour.transparency.SetValue(20);  // alpha byte 204
  line.textureRepeat.SetValue(100);       // 2.0 per 32 pixels: v 0.0625 a pixel
  // With pivot 50 and a stretch of 2 the ends lie at (0 - 50) x 2 + 100 = 0 and (100 - 50) x 2 +
  // 100 = 200. Stretching does not change v, which follows the unstretched length: 100 x 0.0625 =
  // 6.25. In the clipped case the first 50 are cut away, so v starts at 3.125.
  const struct {
    const char* name;
    uint32_t pivot;
    int32_t clip;
    float s, alpha, parentAlpha;
    float x0, x1, v0, v1;  // the first and last record's x and v
  } cases[] = {
      // Stretched: x = (along - pivot x 100) x s + 100.
      {"pivot at the start", 0, 0, 2, 1, 1, 100, 300, 0, 6.25f},
      {"pivot in the middle", 50, 0, 2, 0.5f, 1, 0, 200, 0, 6.25f},
      {"pivot at the end", 100, 0, 2, 1, 0.5f, -100, 100, 0, 6.25f},
      // Growing at 1.5: not stretched, the window [50, 150] of the line cut
      // at 50 (v 50 x 0.0625), so x = along - 50 + 100.
      {"grown past its length", 50, 1, 1.5f, 1, 1, 100, 150, 3.125f, 6.25f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    line.pivotPercent.SetValue(c.pivot);
    line.clipMode.value = c.clip;
    p.position = {100, 50, 0};
    p.sizeFactors = {c.s, 1, 1};
    p.colour = {0.5f, 1, 1};
    p.alpha = c.alpha;
    parent.alpha = c.parentAlpha;
    uint32_t index = 0;
    node.BuildGeometry(*object_, index);
    EXPECT_EQ(index, 1u);
    const std::vector<Vertex>& v = BufferOf(0).quadVertices;
    // The line is written as pairs of vertices, one on each edge, and meshVertexCount tells how
    // many are valid. The last record is found through that count, because the array itself may be
    // longer.
    const uint32_t written = BufferOf(0).meshVertexCount;
    ASSERT_GE(written, 2u);
    // Both edges of a record lie 12.5 either side of the particle's row.
    EXPECT_NEAR(v[0].x, c.x0, 1e-3f);
    EXPECT_NEAR(v[1].x, c.x0, 1e-3f);
    EXPECT_NEAR(std::abs(v[0].y - v[1].y), 25, 1e-3f);
    EXPECT_NEAR((v[0].y + v[1].y) / 2, 50, 1e-3f);
    EXPECT_NEAR(v[written - 1].x, c.x1, 1e-3f);
    EXPECT_NEAR(v[written - 1].tv0, c.v1, 1e-5f);
    EXPECT_NEAR(v[0].tv0, c.v0, 1e-5f);
    // Node colour bytes / 255 x the particle's factors; alpha the node's
    // byte / 255 x the particle's alpha x its parent's.
    const float alpha = 204 / 255.0f * c.alpha * c.parentAlpha;
    for (uint32_t k = 0; k < written; ++k) {
      const uint32_t colour = v[k].colour;
      // A difference of 1 is allowed, so the check holds whether the byte is rounded or truncated.
      // Red starts at 0x80 and is halved by the particle's factor; green and blue keep the node's
      // bytes.
      EXPECT_NEAR(double(colour >> 24), alpha * 255, 1.0) << k;
      EXPECT_NEAR(double(colour >> 16 & 0xFF), 0x80 * 0.5, 1.0) << k;
      EXPECT_NEAR(double(colour >> 8 & 0xFF), 0x40, 1.0) << k;
      EXPECT_NEAR(double(colour & 0xFF), 0x20, 1.0) << k;
    }
  }
}

TEST_F(PictureNodeTest, TextNodeWithoutTextPhysicsDrawsTheWholePictureOnEachPoint) {
  // Made without reading, the node keeps the constant group: its particles
  // have their reset values, a 1 x 1 quad with the whole texture.
  auto& node = AddPicture(Root(), 3, std::make_unique<ZOR_PtclSysNodePic_2DText>());
  node.options.radialGlow.enabled.value = 1;
  Build({&node});
  object_->Update(0);
  ASSERT_EQ(object_->BufferCount(), 2u) << "own and radial glow, as a picture node";
  // The flag is set on each particle to show that the text node ignores it, where a picture node
  // would sample the background and set the lowest bit.
  for (auto& particle : *node.GetParticles()) particle->flags |= PtclSysParticle::kSamplesBackground;
  uint32_t index = 0;
  node.BuildGeometry(*object_, index);
  EXPECT_EQ(index, 2u);
  EXPECT_EQ(node.samplingFlag & 1, 0u) << "text never samples the background";
  ASSERT_EQ(BufferOf(0).quadCount, 3u);
  const Vertex* v = BufferOf(0).quadVertices.data();
  const Vec3 at = FirstParticle(node).GetWorldPosition();
  // Vertex 1 sits on the particle's world position and the quad extends 1 from there along x and
  // y, with the texture running from 0 to 1 across it.
  EXPECT_NEAR(v[3].x - v[1].x, 1, 1e-5f);
  EXPECT_NEAR(v[0].y - v[1].y, 1, 1e-5f);
  EXPECT_NEAR(v[1].x, at.x, 1e-4f);
  EXPECT_FLOAT_EQ(v[1].tu0, 0);
  EXPECT_FLOAT_EQ(v[2].tu0, 1);
  EXPECT_FLOAT_EQ(v[1].tv0, 0);
  EXPECT_FLOAT_EQ(v[0].tv0, 1);
  // Nothing was attached to the points: no rotation copy, no atlas, no age.
  EXPECT_TRUE(FirstParticle(node).transforms.empty());
}

TEST_F(PictureNodeTest, TextNodeWithoutParticlesKeepsAnEmptyBufferAndDrawsNothing) {
  auto& node = AddPicture(Root(), 0, std::make_unique<ZOR_PtclSysNodePic_2DText>());
  Build({&node});
  object_->Update(0);
  ASSERT_EQ(object_->BufferCount(), 1u);
  uint32_t index = 0;
  node.BuildGeometry(*object_, index);
  // The index moves on even though nothing was written, so nodes that come later keep their own
  // buffers.
  EXPECT_EQ(index, 1u);
  EXPECT_EQ(BufferOf(0).quadCount, 0u);
  Draw();
  EXPECT_TRUE(Device().Draws().empty());
}

TEST_F(PictureNodeTest, TwentyThousandGlyphsAreAllDrawnInPiecesAndChildrenKeepTheirPlace) {
  auto& node = AddPicture(Root(), 20000, std::make_unique<ZOR_PtclSysNodePic_2DText>());
  auto& child = AddPicture(node);
  node.childrenOrder.value = 1;
  Build({&node, &child});
  object_->Update(0);
  ASSERT_EQ(object_->BufferCount(), 2u);
  EXPECT_EQ(BufferOf(0).quadCount, 20000u) << "the glyphs come first when children lie on top";
  // A child has its particles once for each particle of its parent, so a count of 1 under 20000
  // glyphs gives 20000 sprites. Together that is 40000 quads, or 80000 triangles, again in draws
  // of at most 65536 vertices.
  EXPECT_EQ(BufferOf(1).quadCount, 20000u) << "one child sprite per glyph";
  Draw();
  size_t triangles = 0;
  for (const gfx::RecordedDraw& d : Device().Draws()) {
    EXPECT_LE(d.call.vertex_count, 65536u);
    triangles += d.indices.size() / 3;
  }
  EXPECT_EQ(triangles, 80000u);
}

// Needs a document to find pictures in but no recording device, hence a fixture of its own.
class PictureResolveTest : public test::DocumentTest {};

TEST_F(PictureResolveTest, SizeZeroBecomesTheCellWidth) {
  TQ_DocResManager document;
  // The document is made current before the texture is set, because a link holds only a key and
  // the frames are looked up in a document. The list below is filled under the same key that the
  // link uses.
  document.MakeCurrent();
  const LinkKey key{u"wide.png", 3};
  const std::vector<uint8_t> png = test::SolidPng(256, 128);
  ImageFrame frame;
  frame.data.Allocate(uint32_t(png.size()));
  std::memcpy(frame.data.Data(), png.data(), png.size());
  document.GetFrameList(key).push_back(frame);
  ZOR_PtclSysNodePic_TexDynamic node;  // resolves again whenever its texture changes
  auto source = std::make_unique<ZOR_ImgFileTex>();
  // The source's own links are removed first, so that the wide picture is the only one and a
  // single entry results.
  source->links.clear();
  source->links.push_back(std::make_unique<TQ_ImageFileLink>(key));
  source->columns = 2;
  // SetValue resolves the picture at once, unlike the AssignValue with hand-made entries used
  // above, so the links and the column count must be complete before this call.
  node.texture.SetValue(TQ_SafePtr<ZOR_TextureSRC>(source.release()));
  ASSERT_EQ(node.texture.entries.size(), 1u);
  EXPECT_EQ(node.texture.entries[0].width, 256u);
  // The entry keeps the frame's full width of 256, while the size that was 0 becomes the width of
  // one cell, 256 / 2 = 128. The cell is 128 high as well, so the vertical axis is 2 x 0.5 / 1 =
  // 1.
  EXPECT_EQ(node.size.value, 128u);
  EXPECT_FLOAT_EQ(node.axisY.y, 1.0f);
  // The document is a local object, so the current document is cleared before it goes out of scope
  // and no later test finds a dangling one.
  SetCurrentDocument(nullptr);
}

}  // namespace
}  // namespace zor
