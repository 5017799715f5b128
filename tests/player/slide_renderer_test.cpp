/*
 * Runs the slide renderer against a recording device and checks what reaches that device: draws,
 * clears, transforms, blend states and the bound target. The fixture gives the renderer a 400 x
 * 200 picture and an 800 x 600 view, and the fake items and the logging renderer write to one
 * shared log, so item renders and pass switches read as a single sequence. A composed frame runs
 * BeginFrame, DrawBackground, then RenderObjects. Tests clear the device log just before the call
 * under test, so that draw and clear indices count from there. The last test leaves the device
 * aside and checks loading and saving.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/document/doc_res_manager.h"
#include "player/render/mesh_buffers.h"
#include "player/render/slide_renderer.h"
#include "tests/player/render_fixture.h"
#include "tests/support/byte_fixture.h"

namespace zor::test {
namespace {

using gfx::D3DBLEND_INVSRCALPHA;
using gfx::D3DBLEND_ONE;
using gfx::D3DBLEND_ZERO;
using gfx::D3DRS_DESTBLEND;
using gfx::D3DRS_SRCBLEND;

using Log = std::vector<std::string>;

// Logs the pass count before forwarding, so the entry shows the value the caller passed, whatever
// the base call does to the reference.
class LoggingRenderer : public TQ_2D_Light {
 public:
  explicit LoggingRenderer(Log& log) : log_(log) {}
  void SwitchPass(int32_t& passCount, bool clear) override {
    log_.push_back("switch " + std::to_string(passCount) + (clear ? " clear" : ""));
    TQ_2D_Light::SwitchPass(passCount, clear);
  }

 private:
  Log& log_;
};

// Answers the renderer's questions with fixed values and issues no draws of its own, so every draw
// in the device log during RenderObjects comes from the renderer. Render also keeps what the item
// could see at that moment, for checks after the frame.
class FakeItem : public SlideDrawItem {
 public:
  FakeItem(Log& log, std::string name, bool reads, int32_t passes, bool active = true)
      : log_(log), name_(std::move(name)), reads_(reads), passes_(passes), active_(active) {}
  bool IsActive() const override { return active_; }
  bool ReadsComposedBackground() const override { return reads_; }
  bool RedrawsWholeFrame() const override { return redraws; }
  int32_t NeedsPass() const override { return passes_; }
  uint32_t DepthPercent() const override { return depth; }
  void Render(TQ_2D_Light& renderer, int32_t& passCount) override {
    // The pass bits are logged at render time because the renderer changes them between items: in
    // a frame with a reader, the plain item sees 1 and the reader 0.
    log_.push_back(name_ + " bits " + std::to_string(renderer.passState));
    seen = renderer.GetCurrentTarget();
    // Copied by value, so the matrix in force during this item's render can still be checked once
    // the renderer has moved on.
    parallax = CurrentRenderContext()->parallax;
  }

  // A depth of 100 gives a parallax factor of 0, so items stay put unless a test changes it.
  uint32_t depth = 100;
  bool redraws = false;
  TextureRef seen;
  Matrix parallax;

 private:
  Log& log_;
  std::string name_;
  bool reads_;
  int32_t passes_;
  bool active_;
};

// An effect whose passes select additive blending; the renderer's overrides come after.
std::unique_ptr<RecordingEffect> AdditiveEffect(uint32_t passes) {
  auto effect = std::make_unique<RecordingEffect>(passes);
  effect->onBeginPass = [] {
    // The device is looked up at each pass instead of being captured, so the effect works on
    // whichever device is current when it draws.
    gfx::Device* d = CurrentDeviceRecord().device;
    d->SetRenderState(D3DRS_SRCBLEND, gfx::D3DBLEND_SRCALPHA);
    d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
  };
  return effect;
}

class SlideRendererTest : public RecordingRenderTest {
 protected:
  void SetUp() override {
    RecordingRenderTest::SetUp();
    picture_ = Device().CreateTexture(400, 200, 1, 0, gfx::D3DFMT_A8R8G8B8, gfx::D3DPOOL_MANAGED);
    renderer_.screenQuad.CreateBuffer();
    // The last value is height over width, 200 / 400 = 0.5.
    renderer_.screenQuad.SetPictureTexture({picture_, 400, 200, 0.5f});
    // Makes the off-screen targets, which tests read without a reset of their own.
    renderer_.OnResetDevice();
    renderer_.MapPicture(QuadRect::FromSize(800, 600));
    Device().BeginScene();
  }

  // Declared ahead of renderer_, which keeps a reference to it, so the log is built first and
  // destroyed last.
  Log log_;
  LoggingRenderer renderer_{log_};
  TextureRef picture_;
};

// Families reach the device, the render context and the document only through
// the renderer they are handed.
TEST_F(SlideRendererTest, TheRendererIsTheDoorToDeviceContextAndDocument) {
  // A bare renderer, with no picture, quad or reset, is enough for the three accessors.
  TQ_2D_Light renderer;
  EXPECT_EQ(renderer.Device(), &Device());
  EXPECT_EQ(&renderer.Context(), &context_);
  TQ_DocResManager document;
  document.MakeCurrent();
  EXPECT_EQ(renderer.Document(), &document);

  // Without an installed context the renderer lends a still one of its own.
  SetCurrentRenderContext(nullptr);
  RenderContext& still = renderer.Context();
  EXPECT_NE(&still, &context_);
  // The same object comes back on a second call, so state written through one call is there at the
  // next.
  EXPECT_EQ(&renderer.Context(), &still);
  context_.MakeCurrent();
}

TEST_F(SlideRendererTest, TargetsAreThreeTimesTheBackBuffer) {
  // 800 x 3 = 2400 and, below, 600 x 3 = 1800.
  EXPECT_EQ(renderer_.targets.width, 2400);
  EXPECT_EQ(renderer_.targets.height, 1800);
  // A back buffer whose triple exceeds the largest texture falls back to twice.
  CurrentDeviceRecord().backBufferWidth = 3000;
  CurrentDeviceRecord().backBufferHeight = 1000;
  renderer_.OnResetDevice();
  // Three times 3000 would be 9000, over the limit; twice gives 6000, which fits.
  EXPECT_EQ(renderer_.targets.width, 6000);
  CurrentDeviceRecord().backBufferWidth = 9000;
  renderer_.OnResetDevice();
  // At 9000 even the double, 18000, is too large, so the renderer ends up with no target rather
  // than a smaller one.
  EXPECT_EQ(renderer_.targets.current, nullptr);
}

// Each activation of a slide resets its renderer: with the back buffer as it
// was, the targets stay the same textures; after a loss they are made anew.
TEST_F(SlideRendererTest, ResetsKeepTheTargetsUntilALoss) {
  const TextureRef first = renderer_.targets.textures[0], spare = renderer_.targets.spare;
  ASSERT_NE(first, nullptr);
  renderer_.OnResetDevice();
  EXPECT_EQ(renderer_.targets.textures[0], first);
  EXPECT_EQ(renderer_.targets.spare, spare);
  renderer_.OnLostDevice();
  renderer_.OnResetDevice();
  ASSERT_NE(renderer_.targets.textures[0], nullptr);
  EXPECT_NE(renderer_.targets.textures[0], first);
  EXPECT_EQ(renderer_.targets.width, 2400);
}

// The background: view, projection and world first, then the clear, then the
// picture's strip with no further transform.
TEST_F(SlideRendererTest, BackgroundSetsItsTransformsBeforeTheClear) {
  Device().ClearLog();
  renderer_.DrawBackground(0);
  ASSERT_EQ(Device().Clears().size(), 1u);
  ASSERT_EQ(Device().Draws().size(), 1u);
  // changes_before is the number of state changes recorded ahead of the call, so it serves as a
  // position in Changes() and lets clears and draws be ordered against transforms. If clearAt were
  // 3, changes 0 to 2 would precede the clear.
  const size_t clearAt = Device().Clears()[0].changes_before;
  const size_t drawAt = Device().Draws()[0].changes_before;
  std::vector<uint32_t> before, after;
  for (size_t i = 0; i < drawAt; ++i) {
    const gfx::StateChange& c = Device().Changes()[i];
    if (c.kind == gfx::StateChange::kTransform) (i < clearAt ? before : after).push_back(c.index);
  }
  // Comparing whole vectors checks the order of the three transforms and that none is set twice.
  EXPECT_EQ(before, (std::vector<uint32_t>{gfx::D3DTS_VIEW, gfx::D3DTS_PROJECTION, gfx::D3DTS_WORLD}));
  EXPECT_TRUE(after.empty());
  EXPECT_EQ(Device().Clears()[0].color, 0xFF000000u);
  EXPECT_EQ(Device().Draws()[0].state.textures[0], picture_);
}

TEST_F(SlideRendererTest, ObjectsWithoutPassesStayOnTheBackBuffer) {
  FakeItem a(log_, "a", false, 0), b(log_, "b", false, 0);
  renderer_.RenderObjects({&a, &b}, 0);
  EXPECT_EQ(log_, (Log{"b bits 0", "a bits 0"}));  // the last entry is drawn first
  // With no pass asked for, nothing is composed off screen, and the current target an item gets is
  // the picture itself.
  EXPECT_EQ(a.seen, picture_);
  EXPECT_EQ(Device().GetRenderTarget(0).get(), Device().GetBackBuffer().get());
  EXPECT_EQ(renderer_.passState, 0u);
}

TEST_F(SlideRendererTest, ReaderGetsTheComposedPictureAndTheBackBufferIsRedrawn) {
  FakeItem reader(log_, "reader", true, 1), plain(log_, "plain", false, 0);
  renderer_.BeginFrame();
  EXPECT_NE(Device().GetRenderTarget(0).get(), Device().GetBackBuffer().get());
  renderer_.DrawBackground(0);
  // Taken before RenderObjects, because opening the layer for the reader moves the current target
  // to another texture.
  const TextureRef composed = renderer_.targets.current;
  Device().ClearLog();
  renderer_.RenderObjects({&reader, &plain}, 1);
  EXPECT_EQ(log_, (Log{"plain bits 1", "switch 1", "reader bits 0"}));
  // Back on the back buffer, cleared to transparent white, the composed
  // texture drawn onto it through the camera.
  EXPECT_EQ(Device().GetRenderTarget(0).get(), Device().GetBackBuffer().get());
  ASSERT_FALSE(Device().Clears().empty());
  EXPECT_EQ(Device().Clears().back().color, 0x00FFFFFFu);
  // The layer kept the picture apart: the back buffer shows the scene from
  // before the layer, and the reader reads the layer's texture.
  ASSERT_EQ(Device().Draws().size(), 1u);
  EXPECT_EQ(Device().Draws()[0].state.textures[0], composed);
  EXPECT_NE(reader.seen, composed);
  EXPECT_NE(reader.seen, picture_);
  EXPECT_NE(reader.seen, nullptr);
}

// The frame composed off screen comes back onto the screen unblended: its
// texture holds no alpha to blend by, whatever blending an earlier quad left on.
TEST_F(SlideRendererTest, TheComposedFrameReplacesTheClearedScreen) {
  FakeItem reader(log_, "reader", true, 1), plain(log_, "plain", false, 0);
  // Blending is switched on beforehand so that the final check holds only if the renderer turns it
  // off itself.
  Device().SetRenderState(gfx::D3DRS_ALPHABLENDENABLE, 1);
  renderer_.BeginFrame();
  renderer_.DrawBackground(0);
  Device().ClearLog();
  renderer_.RenderObjects({&reader, &plain}, 1);
  ASSERT_EQ(Device().Draws().size(), 1u);
  EXPECT_EQ(Device().Draws()[0].state.render[gfx::D3DRS_ALPHABLENDENABLE], 0u);
}

// A reader that redraws every pixel of the screen quad, where the composed
// frame would lie, hides that frame: the last pass leaves its draw out and
// sets what it would have set, so that the draws after it meet the same
// states. Elsewhere (a reader that does not, or one shifted by another
// parallax while the camera moves) the frame is drawn.
TEST_F(SlideRendererTest, TheComposedFrameIsLeftOutUnderAReaderThatRedrawsItWhole) {
  struct Case {
    bool redraws;
    uint32_t depth;
    Vec3 cameraOffset;
    size_t draws;
  };
  // In the fourth case depth 50 has factor 1, so the offset shifts the reader by 10 and 20 and
  // uncovers part of the frame, which must be drawn. In the fifth the factor is the same but the
  // offset is zero, so the reader covers the frame and the draw is left out.
  for (const Case& c : {Case{false, 100, {}, 1}, Case{true, 100, {}, 0}, Case{true, 100, {10, 20, 0}, 0},
                        Case{true, 50, {10, 20, 0}, 1}, Case{true, 50, {}, 0}}) {
    SCOPED_TRACE(std::to_string(c.redraws) + " depth " + std::to_string(c.depth) + " camera " +
                 std::to_string(c.cameraOffset.x));
    // The context is shared by all cases, so the parallax a previous one left behind is reset.
    context_.parallax = Matrix{};
    context_.cameraOffset = c.cameraOffset;
    FakeItem reader(log_, "reader", true, 1), plain(log_, "plain", false, 0);
    reader.redraws = c.redraws;
    reader.depth = c.depth;
    Device().SetRenderState(gfx::D3DRS_ALPHABLENDENABLE, 1);
    renderer_.BeginFrame();
    renderer_.DrawBackground(0);
    const TextureRef composed = renderer_.targets.current;
    // Unbinds the texture so that finding the composed one bound afterwards proves the last pass
    // set it, even in the cases with no draw.
    Device().SetTexture(0, nullptr);
    Device().ClearLog();
    renderer_.RenderObjects({&reader, &plain}, 1);
    EXPECT_EQ(Device().GetRenderTarget(0).get(), Device().GetBackBuffer().get());
    ASSERT_EQ(Device().Draws().size(), c.draws);
    EXPECT_EQ(Device().GetTexture(0), composed);
    EXPECT_EQ(Device().GetFVF(), WorldTexturedVertex::kFvf);
    EXPECT_EQ(Device().GetRenderState(gfx::D3DRS_ALPHABLENDENABLE), 0u);
    EXPECT_EQ(reader.parallax.m[3][0], c.depth == 50 ? c.cameraOffset.x : 0.0f);
  }
}

TEST_F(SlideRendererTest, SingleReaderShowsThePictureAndReadsTheComposedTexture) {
  FakeItem reader(log_, "reader", true, 1);
  renderer_.BeginFrame();
  renderer_.DrawBackground(0);
  const TextureRef composed = renderer_.targets.current;
  Device().ClearLog();
  renderer_.RenderObjects({&reader}, 1);
  EXPECT_EQ(log_, (Log{"switch 1", "reader bits 0"}));
  ASSERT_EQ(Device().Draws().size(), 1u);
  // With nothing beneath the reader, the back buffer is redrawn from the picture directly, and the
  // reader samples the composed texture without a separate layer.
  EXPECT_EQ(Device().Draws()[0].state.textures[0], picture_);
  EXPECT_EQ(reader.seen, composed);
}

// The inactive item is neither rendered nor given a pass switch, yet its pass still counts: the
// plain item sees bits 1, where a frame without passes gives 0.
TEST_F(SlideRendererTest, InactiveReaderStillOpensTheLayer) {
  FakeItem reader(log_, "reader", true, 1, false), plain(log_, "plain", false, 0);
  renderer_.RenderObjects({&reader, &plain}, 1);
  EXPECT_EQ(log_, (Log{"plain bits 1"}));
}

TEST_F(SlideRendererTest, ParallaxFollowsDepth) {
  // The results fit 100 / depth - 1: 100 gives 0, 50 gives 1, 200 gives -0.5. Depth 0 has to be a
  // case of its own, since the division has no result there, and yields no parallax.
  EXPECT_EQ(ParallaxFactor(100), 0.0f);
  EXPECT_EQ(ParallaxFactor(50), 1.0f);
  EXPECT_EQ(ParallaxFactor(200), -0.5f);
  EXPECT_EQ(ParallaxFactor(0), 0.0f);
  context_.cameraOffset = {10, 20, 0};
  FakeItem near(log_, "near", false, 0);
  near.depth = 50;
  renderer_.RenderObjects({&near}, 0);
  // Factor 1 times the camera offset (10, 20), found in the translation row of the matrix.
  EXPECT_EQ(near.parallax.m[3][0], 10.0f);
  EXPECT_EQ(near.parallax.m[3][1], 20.0f);
}

TEST_F(SlideRendererTest, PopViewOnEmptyStacksChangesNothing) {
  const QuadRect before = renderer_.viewQuad;
  renderer_.PopView();
  EXPECT_EQ(renderer_.viewQuad.c[3].x, before.c[3].x);
  EXPECT_FALSE(renderer_.viewLock);
  // A push locks the view and maps the context to the new size; the matching pop must bring back
  // size, fit mode and lock together.
  renderer_.PushView(100, 50, FitTarget);
  EXPECT_TRUE(renderer_.viewLock);
  EXPECT_EQ(context_.viewSize.x, 100);
  renderer_.PopView();
  EXPECT_FALSE(renderer_.viewLock);
  EXPECT_EQ(context_.viewSize.x, 800);
  EXPECT_EQ(context_.fitMode, FitContain);
}

TEST_F(SlideRendererTest, SetFitModeRefreshesTheViewSettings) {
  // The mode is already the one requested below, so the settings must be refreshed even when the
  // call changes nothing.
  context_.fitMode = FitCover;
  renderer_.SetFitMode(FitCover);
  EXPECT_EQ(CurrentViewSettings().pictureWidth, 400u);
  // The fitted quad is the contained one even in cover mode: the scale is min(800 / 400, 600 /
  // 200) = 2, the picture becomes 800 x 400, and (600 - 400) / 2 leaves 100 above it.
  EXPECT_FLOAT_EQ(CurrentViewSettings().fitted.c[1].y, 100);  // 400 x 200 contained in 800 x 600
  EXPECT_EQ(context_.fitMode, FitCover);
}

TEST_F(SlideRendererTest, PassOverridesWriteUnblendedInFreshTargets) {
  QuadMesh strip;
  strip.vertices.CreateWorldTextured(4);
  strip.primitiveCount = 2;
  auto two = AdditiveEffect(2), none = AdditiveEffect(0);
  // An effect with no passes draws nothing; there is no fallback to a plain draw.
  renderer_.DrawTexStrip(strip, none.get());
  EXPECT_TRUE(Device().Draws().empty());
  renderer_.DrawTexStrip(strip, two.get());
  ASSERT_EQ(Device().Draws().size(), 2u);
  EXPECT_EQ(Device().Draws()[0].state.render[D3DRS_DESTBLEND], D3DBLEND_ONE);  // as the pass set it
  // In a fresh target the source must replace what is there, so ONE and ZERO override the effect's
  // additive factors. Each call adds two draws, one per pass, so this one fills indices 2 and 3
  // and the next starts at 4.
  renderer_.passState = TQ_2D_Light::PassFreshTarget;
  renderer_.DrawTexStrip(strip, two.get());
  EXPECT_EQ(Device().Draws()[2].state.render[D3DRS_DESTBLEND], D3DBLEND_ZERO);
  EXPECT_EQ(Device().Draws()[3].state.render[D3DRS_SRCBLEND], D3DBLEND_ONE);
  renderer_.passState = TQ_2D_Light::PassReadsChained;
  renderer_.DrawTexStrip(strip, two.get());
  // The effect asked for SRCALPHA; the override makes the source count in full, while the
  // destination factor stays at ONE, so the passes still add up.
  EXPECT_EQ(Device().Draws()[4].state.render[D3DRS_SRCBLEND], D3DBLEND_ONE);
  EXPECT_EQ(Device().Draws()[4].state.render[D3DRS_DESTBLEND], D3DBLEND_ONE);
}

TEST_F(SlideRendererTest, SpriteServicesBlendAsTheirOwnersAsk) {
  IndexedMeshBuffer mesh;
  mesh.Reserve24(8, 4);
  IndexedMeshBuffer quads;
  quads.ReserveQuads(2);
  mesh.indices = quads.indices;
  renderer_.DrawSpriteMesh(mesh, nullptr, 0, 2);
  ASSERT_EQ(Device().Draws().size(), 1u);
  EXPECT_EQ(Device().Draws()[0].state.stage[0][gfx::D3DTSS_COLOROP], gfx::D3DTOP_MODULATE);
  EXPECT_EQ(Device().Draws()[0].state.render[gfx::D3DRS_ALPHABLENDENABLE], 1u);

  // The count is a plain member so that the test can change it between two draws of the same
  // batch.
  struct Owner : SpriteBatchOwner {
    uint32_t QuadCount() const override { return quads; }
    int32_t BlendMode() const override { return 1; }
    uint32_t quads = 2;
  } owner;
  // Four vertices make a quad, so 12 hold three.
  const std::vector<SpriteVertex> sprites(12);  // three quads in memory
  const TextureRef frames[] = {picture_};
  SpriteBatch batch;
  batch.vertices = sprites;
  batch.frames = frames;
  batch.overlay = picture_;
  batch.owner = &owner;
  renderer_.DrawSpriteBatch(batch);
  ASSERT_EQ(Device().Draws().size(), 3u);
  // Two quads of two triangles each. One batch with an overlay issues two draws: the frames at
  // index 1, alpha blended, and the overlay at index 2, added on top.
  EXPECT_EQ(Device().Draws()[1].call.primitive_count, 4u);  // the owner's two quads
  EXPECT_EQ(Device().Draws()[1].state.render[D3DRS_DESTBLEND], D3DBLEND_INVSRCALPHA);
  EXPECT_EQ(Device().Draws()[2].state.render[D3DRS_DESTBLEND], D3DBLEND_ONE);
  EXPECT_EQ(Device().Draws()[2].state.stage[0][gfx::D3DTSS_COLOROP], gfx::D3DTOP_SELECTARG1);
  owner.quads = 9;  // never more quads than the batch holds
  renderer_.DrawSpriteBatch(batch);
  // The 9 quads asked for are cut to the 3 in memory, which gives 6 triangles.
  EXPECT_EQ(Device().Draws()[3].call.primitive_count, 6u);
}

TEST_F(SlideRendererTest, MeshesCullByTheirWinding) {
  MeshData item;
  item.vertices.Create<LitTexturedVertex>(3);
  item.indices = CreateIndexBuffer16(3);
  item.triangleCount = 1;
  item.primitiveType = gfx::D3DPT_TRIANGLELIST;
  TransformNode a, b;
  // Reversing the front winding must reverse the culled side too, or the instance would show its
  // back faces.
  b.clockwiseFront = false;
  item.instances = {&a, &b};
  renderer_.DrawMesh3D(item);
  ASSERT_EQ(Device().Draws().size(), 2u);
  EXPECT_EQ(Device().Draws()[0].state.render[gfx::D3DRS_CULLMODE], gfx::D3DCULL_CCW);
  EXPECT_EQ(Device().Draws()[1].state.render[gfx::D3DRS_CULLMODE], gfx::D3DCULL_CW);
  item.alpha = true;
  renderer_.DrawMesh3D(item);
  // Turning alpha on makes the two instances take four draws instead of two: 2 + 4 = 6.
  ASSERT_EQ(Device().Draws().size(), 6u);
  EXPECT_EQ(Device().Draws()[4].state.render[gfx::D3DRS_CULLMODE], gfx::D3DCULL_CW);
  // Culling is switched off again at the end, so flat quads drawn later appear whichever way they
  // wind.
  EXPECT_EQ(Device().GetRenderState(gfx::D3DRS_CULLMODE), gfx::D3DCULL_NONE);
}

TEST(SlideRendererStoreTest, VersionsKeepDefaultsAndReadTheCamera) {
  TQ_2D_Light v1;
  MemoryArchive empty("");
  // Version 1 is loaded from an empty archive, so the link checked below can only be the built-in
  // default.
  v1.Load(empty.archive, 1);
  EXPECT_EQ(v1.pictureLink.id, 5);
  EXPECT_EQ(v1.pictureLink.path, u"common_res.dll");

  const std::string bytes = ByteFixture()
                                .Wide(u"slide.jpg").U32(3).U32(0)
                                .Level(u"AnyName", 1).I32(1).U32(200).U32(50)
                                .Str();
  MemoryArchive in(bytes);
  TQ_2D_Light v3;
  v3.Load(in.archive, 3);
  // No bytes left means the version 3 layout was read to its exact end.
  EXPECT_EQ(in.BytesLeft(), 0u);
  EXPECT_EQ(v3.pictureLink.path, u"slide.jpg");
  EXPECT_EQ(v3.camera.cameraMode.value, CameraWander);
  EXPECT_FLOAT_EQ(v3.camera.zoom.result, 2.0f);
  const std::string saved = Saved(v3);
  EXPECT_EQ(saved.substr(0, ByteFixture().Level(u"TQ_2D_Light", 3).Size()),
            ByteFixture().Level(u"TQ_2D_Light", 3).Str());
  RegisterRenderClasses();
  auto again = LoadWhole<TQ_2D_Light>(saved);
  ASSERT_NE(again, nullptr);
  // Saving, loading and saving again must give identical bytes, which covers the stored fields
  // without naming each one.
  EXPECT_EQ(Saved(*again), saved);
}

}  // namespace
}  // namespace zor::test
