// The recording back end: state sequences, draw snapshots and buffer contents,
// and the validation every back end shares.
#include "platform/device/recording/recording_device.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/device/recording/software_recording_device.h"

namespace zor::gfx {
namespace {

// The field order is the one Direct3D lays down for kFvf: position, diffuse colour, then texture
// coordinates. It takes 12 + 4 + 8 = 24 bytes without padding. The tests copy these structs as raw
// bytes and pass their size as the stride, so struct and kFvf must change together.
struct RecordedVertex {
  float x, y, z;
  uint32_t color;
  float u, v;
};
constexpr uint32_t kFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// Each test gets a new device, so its logs of changes, draws and clears start empty. The two
// helpers fill managed buffers through Lock, as a program would, and hand back shared ownership.
class RecordingTest : public ::testing::Test {
 protected:
  std::shared_ptr<VertexBuffer> FilledBuffer(const std::vector<RecordedVertex>& v) {
    auto vb = dev.CreateVertexBuffer(uint32_t(v.size() * sizeof(RecordedVertex)), D3DUSAGE_WRITEONLY, kFvf,
                                     D3DPOOL_MANAGED);
    void* p = nullptr;
    // Offset 0 with size 0 locks the whole buffer, which is how Direct3D reads a zero size.
    EXPECT_TRUE(vb->Lock(0, 0, &p, 0));
    std::memcpy(p, v.data(), v.size() * sizeof(RecordedVertex));
    vb->Unlock();
    return vb;
  }
  std::shared_ptr<IndexBuffer> FilledIndices(const std::vector<uint16_t>& idx) {
    auto ib = dev.CreateIndexBuffer(uint32_t(idx.size() * 2), D3DUSAGE_WRITEONLY, D3DFMT_INDEX16,
                                    D3DPOOL_MANAGED);
    void* p = nullptr;
    EXPECT_TRUE(ib->Lock(0, 0, &p, 0));
    std::memcpy(p, idx.data(), idx.size() * 2);
    ib->Unlock();
    return ib;
  }

  RecordingDevice dev{320, 240};
  // The corners are in strip order, so two strip triangles cover the quad. Each vertex has its own
  // colour, which lets a snapshot show which vertex it holds.
  const std::vector<RecordedVertex> quad{{0, 0, 0, 0xFF112233, 0, 0}, {1, 0, 0, 0xFF445566, 1, 0},
                                 {0, 1, 0, 0xFF778899, 0, 1}, {1, 1, 0, 0xFFAABBCC, 1, 1}};
};

TEST_F(RecordingTest, StartsWithDirect3DDefaults) {
  const DeviceState& s = dev.State();
  EXPECT_EQ(s.render[D3DRS_LIGHTING], 1u);
  EXPECT_EQ(s.render[D3DRS_CULLMODE], uint32_t(D3DCULL_CCW));
  EXPECT_EQ(s.render[D3DRS_ZENABLE], uint32_t(D3DZB_TRUE));
  EXPECT_EQ(s.render[D3DRS_COLORWRITEENABLE], 0xFu);
  EXPECT_EQ(s.render[D3DRS_SRCBLEND], uint32_t(D3DBLEND_ONE));
  EXPECT_EQ(s.render[D3DRS_DESTBLEND], uint32_t(D3DBLEND_ZERO));
  EXPECT_EQ(s.render[D3DRS_ALPHABLENDENABLE], 0u);
  EXPECT_EQ(s.stage[0][D3DTSS_COLOROP], uint32_t(D3DTOP_MODULATE));
  EXPECT_EQ(s.stage[0][D3DTSS_ALPHAOP], uint32_t(D3DTOP_SELECTARG1));
  // Only stage 0 is on at first; the disabled stage 1 ends the texture cascade.
  EXPECT_EQ(s.stage[1][D3DTSS_COLOROP], uint32_t(D3DTOP_DISABLE));
  // By default each stage reads the coordinate set of its own number.
  EXPECT_EQ(s.stage[3][D3DTSS_TEXCOORDINDEX], 3u);
  EXPECT_EQ(s.sampler[0][D3DSAMP_ADDRESSU], uint32_t(D3DTADDRESS_WRAP));
  EXPECT_EQ(s.sampler[0][D3DSAMP_MINFILTER], uint32_t(D3DTEXF_POINT));
  EXPECT_EQ(s.material, D3DMATERIAL9{});
  // The first viewport covers the whole back buffer, with depth from 0 to 1.
  EXPECT_EQ(s.viewport, (D3DVIEWPORT9{0, 0, 320, 240, 0, 1}));
  EXPECT_TRUE(dev.GetRenderTarget(0)->SameAs(*dev.GetBackBuffer()));
}

TEST_F(RecordingTest, KeepsStateChangesInOrderAndSnapshotsEachDraw) {
  auto vb = FilledBuffer(quad);
  dev.SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
  dev.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  dev.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  dev.SetFVF(kFvf);
  dev.SetStreamSource(0, vb, 0, sizeof(RecordedVertex));
  Matrix world;
  // Direct3D matrices act on row vectors, so the translation is in the last row and this moves x
  // by 5.
  world.m[3][0] = 5;
  dev.SetTransform(D3DTS_WORLD, world);
  dev.DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
  dev.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
  dev.DrawPrimitive(D3DPT_TRIANGLELIST, 1, 1);

  const auto& c = dev.Changes();
  // Three render states, the format, the stream, the transform and the later blend change make
  // seven. Creating and locking the buffer adds none, nor do the draws.
  ASSERT_EQ(c.size(), 7u);
  EXPECT_EQ(c[0].kind, StateChange::kRender);
  EXPECT_EQ(c[0].index, uint32_t(D3DRS_ALPHABLENDENABLE));
  EXPECT_EQ(c[2].value, uint32_t(D3DBLEND_INVSRCALPHA));
  EXPECT_EQ(c[3].kind, StateChange::kFvf);
  EXPECT_EQ(c[4].kind, StateChange::kStream);
  EXPECT_EQ(c[5].kind, StateChange::kTransform);

  const auto& d = dev.Draws();
  ASSERT_EQ(d.size(), 2u);
  // The count ties a draw to its place in the change log: six entries came before it, and the
  // seventh falls between the two draws.
  EXPECT_EQ(d[0].changes_before, 6u);
  EXPECT_EQ(d[0].state.render[D3DRS_DESTBLEND], uint32_t(D3DBLEND_INVSRCALPHA));
  EXPECT_EQ(d[1].state.render[D3DRS_DESTBLEND], uint32_t(D3DBLEND_ONE));
  EXPECT_EQ(d[0].state.world.m[3][0], 5.0f);
  // A strip of n triangles reads n + 2 vertices, here 4, while a list reads 3n.
  EXPECT_EQ(d[0].call.vertex_count, 4u);
  ASSERT_EQ(d[0].vertices.size(), 4 * sizeof(RecordedVertex));
  EXPECT_EQ(std::memcmp(d[0].vertices.data(), quad.data(), 4 * sizeof(RecordedVertex)), 0);
  // The second draw starts at vertex 1 and reads three vertices.
  EXPECT_EQ(d[1].call.first_vertex, 1);
  // The snapshot holds just the vertices that the draw reads, so its first byte belongs to vertex
  // 1 and not to the start of the buffer.
  ASSERT_EQ(d[1].vertices.size(), 3 * sizeof(RecordedVertex));
  EXPECT_EQ(std::memcmp(d[1].vertices.data(), &quad[1], 3 * sizeof(RecordedVertex)), 0);
}

TEST_F(RecordingTest, IndexedDrawKeepsIndicesAndTheBufferAsLockedLast) {
  auto vb = FilledBuffer(quad);
  auto ib = FilledIndices({0, 1, 2, 2, 1, 3});
  dev.SetFVF(kFvf);
  dev.SetStreamSource(0, vb, 0, sizeof(RecordedVertex));
  dev.SetIndices(ib);
  dev.DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2);
  // A later lock sees the bytes written before (growth code copies from it).
  void* p = nullptr;
  // Offset and size are in bytes: 24 and 24 select vertex 1 alone, and p points at that vertex.
  ASSERT_TRUE(vb->Lock(sizeof(RecordedVertex), sizeof(RecordedVertex), &p, 0));
  EXPECT_EQ(static_cast<RecordedVertex*>(p)->color, 0xFF445566u);
  static_cast<RecordedVertex*>(p)->color = 0xFFFFFFFF;
  vb->Unlock();
  // Start index 3 with one triangle reads entries 3 to 5 of the index buffer: 2, 1, 3.
  dev.DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 3, 1);

  const auto& d = dev.Draws();
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0].indices, (std::vector<uint16_t>{0, 1, 2, 2, 1, 3}));
  EXPECT_EQ(d[1].indices, (std::vector<uint16_t>{2, 1, 3}));
  RecordedVertex v1;
  // Vertex 1 sits one stride into the snapshot because these draws start at vertex 0. memcpy
  // avoids reading a struct through a byte pointer.
  std::memcpy(&v1, d[0].vertices.data() + sizeof(RecordedVertex), sizeof v1);
  EXPECT_EQ(v1.color, 0xFF445566u);  // the snapshot holds what the draw saw
  std::memcpy(&v1, d[1].vertices.data() + sizeof(RecordedVertex), sizeof v1);
  EXPECT_EQ(v1.color, 0xFFFFFFFFu);
}

// The cases share one device and run in order, so one that changes the stream or format affects
// those after it. Every case must leave the draw list empty; a draw that slips through would also
// fail all the later cases.
TEST_F(RecordingTest, DrawsReachingOutsideTheirBuffersAreDropped) {
  auto vb = FilledBuffer(quad);
  auto ib = FilledIndices({0, 1, 4});  // index 4 is past the four vertices
  dev.SetFVF(kFvf);
  dev.SetStreamSource(0, vb, 0, sizeof(RecordedVertex));
  dev.SetIndices(ib);
  const struct {
    const char* what;
    std::function<void()> draw;
  } cases[] = {
      {"too many primitives", [&] { dev.DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 3); }},
      {"start past the end", [&] { dev.DrawPrimitive(D3DPT_TRIANGLELIST, 2, 1); }},
      {"index past the vertices", [&] { dev.DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 1); }},
      {"indices past the buffer", [&] { dev.DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 1, 1); }},
      {"negative base vertex", [&] { dev.DrawIndexedPrimitive(D3DPT_TRIANGLELIST, -1, 0, 4, 0, 1); }},
      {"stride shorter than the format", [&] {
         // Three vertices at stride 12 fit easily in the 96-byte buffer. The refusal must come
         // from comparing the stride with the 24 bytes of the format.
         dev.SetStreamSource(0, vb, 0, 12);
         dev.DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1);
       }},
      {"no position in the format", [&] {
         // Puts back the full stride that the case before shortened; otherwise the draw could be
         // refused for that reason instead.
         dev.SetStreamSource(0, vb, 0, sizeof(RecordedVertex));
         dev.SetFVF(D3DFVF_DIFFUSE);
         dev.DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1);
         dev.SetFVF(kFvf);
       }},
  };
  for (const auto& c : cases) {
    c.draw();
    EXPECT_TRUE(dev.Draws().empty()) << c.what;
  }
}

TEST_F(RecordingTest, UserPointerDrawsCopyVerticesAndUnsetTheStream) {
  auto vb = FilledBuffer(quad);
  auto ib = FilledIndices({0, 1, 2});
  dev.SetFVF(kFvf);
  dev.SetStreamSource(0, vb, 0, sizeof(RecordedVertex));
  dev.SetIndices(ib);
  dev.DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad.data(), sizeof(RecordedVertex));
  // As in Direct3D 9, a draw from caller memory clears stream 0. The index buffer stays set until
  // an indexed draw of this kind clears it too.
  EXPECT_FALSE(dev.State().stream.buffer);
  EXPECT_TRUE(dev.State().indices);
  const uint16_t idx[] = {3, 2, 1};
  dev.DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 4, 1, idx, D3DFMT_INDEX16, quad.data(), sizeof(RecordedVertex));
  EXPECT_FALSE(dev.State().indices);
  // An index beyond the vertices the caller gave is refused.
  const uint16_t bad[] = {0, 1, 4};
  dev.DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 4, 1, bad, D3DFMT_INDEX16, quad.data(), sizeof(RecordedVertex));

  const auto& d = dev.Draws();
  // The refused draw adds no entry.
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0].vertices.size(), 4 * sizeof(RecordedVertex));
  EXPECT_EQ(d[0].call.vertex_buffer, nullptr);
  EXPECT_EQ(d[1].indices, (std::vector<uint16_t>{3, 2, 1}));
  // All four vertices the caller declared are kept, though no index refers to vertex 0.
  EXPECT_EQ(d[1].vertices.size(), 4 * sizeof(RecordedVertex));
}

TEST_F(RecordingTest, RenderTargetSwitchSetsTheViewportAndRestores) {
  auto rt = dev.CreateTexture(128, 64, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT);
  ASSERT_TRUE(rt);
  // The old target and depth surface are held here because the device has no call that restores
  // them; a caller must set both back itself.
  auto saved_target = dev.GetRenderTarget(0);
  auto saved_depth = dev.GetDepthStencilSurface();
  ASSERT_TRUE(dev.SetRenderTarget(0, rt->GetSurfaceLevel(0)));
  dev.SetDepthStencilSurface(nullptr);
  // Setting the target resets the viewport to its full size, so a caller who wants another
  // viewport must set it after the target.
  EXPECT_EQ(dev.GetViewport(), (D3DVIEWPORT9{0, 0, 128, 64, 0, 1}));
  D3DLOCKED_RECT locked;
  EXPECT_FALSE(rt->LockRect(0, &locked, nullptr, 0));  // render targets cannot be locked
  // Target 0 can't be unset, and this device takes no second target.
  EXPECT_FALSE(dev.SetRenderTarget(0, nullptr));
  EXPECT_FALSE(dev.SetRenderTarget(1, rt->GetSurfaceLevel(0)));
  dev.SetRenderTarget(0, saved_target);
  dev.SetDepthStencilSurface(saved_depth);
  EXPECT_TRUE(dev.GetRenderTarget(0)->SameAs(*dev.GetBackBuffer()));
  // The width is 320 again without a SetViewport call, because restoring the target resets the
  // viewport too.
  EXPECT_EQ(dev.GetViewport().Width, 320u);
  EXPECT_EQ(dev.GetDepthStencilSurface(), saved_depth);
}

// On a software rasteriser the back buffer scaled up by a whole factor is
// refused as a render target (an off-screen picture then falls back to the
// back buffer's size); every other target, every picture and every target on
// a GPU is made. The refusal follows the back buffer across a reset.
TEST(SoftwareRecordingDevice, RefusesTargetsThatScaleTheBackBufferUp) {
  // A refusal needs the same whole factor above 1 on both axes. 960 x 720 is 3 by 3 and is
  // refused; 640 x 240 is 2 by 1, 960 x 480 is 3 by 2 and 1024 x 768 is 3.2 by 3.2, so they are
  // made.
  const struct {
    uint32_t width, height;
    bool refusedInSoftware;  // for the 320 x 240 back buffer
  } cases[] = {{960, 720, true},  {640, 480, true},  {3200, 2400, true}, {320, 240, false}, {160, 120, false},
               {640, 240, false}, {960, 480, false}, {512, 512, false},  {1024, 768, false}, {641, 481, false}};
  for (const bool software : {false, true}) {
    SoftwareRecordingDevice dev(320, 240, software);
    EXPECT_EQ(dev.SoftwareRasteriser(), software);
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << (software ? " software" : " gpu"));
      const auto target = dev.CreateTexture(c.width, c.height, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                                            D3DPOOL_DEFAULT);
      EXPECT_EQ(target == nullptr, software && c.refusedInSoftware);
      // The same size without render target usage is made on both kinds of device.
      EXPECT_NE(dev.CreateTexture(c.width, c.height, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED), nullptr);
    }
    // The refusal follows the back buffer across a reset.
    ASSERT_TRUE(dev.Reset(160, 120));
    // 320 x 240 was allowed before, at factor 1. Against 160 x 120 it is a doubling, while 480 x
    // 240 is 3 by 2 and still passes.
    EXPECT_EQ(dev.CreateTexture(320, 240, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT) == nullptr,
              software);
    EXPECT_NE(dev.CreateTexture(480, 240, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT), nullptr);
  }
}

// Once the interruption answers true the frame draws nothing more, whatever
// the interruption says later, and it is not asked again; the next scene
// draws and asks again. Without one every draw is made.
TEST_F(RecordingTest, AnInterruptedFrameDrawsNothingMoreUntilTheNextScene) {
  dev.SetFVF(kFvf);
  const auto draw = [&] { dev.DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad.data(), sizeof(RecordedVertex)); };
  ASSERT_TRUE(dev.BeginScene());
  draw();
  EXPECT_EQ(dev.Draws().size(), 1u);
  int asked = 0;
  bool quit = false;
  // The callback reads quit by reference, so each step below can change its answer. The draw made
  // before it was set was not asked about.
  dev.SetInterruption([&] {
    ++asked;
    return quit;
  });
  const struct {
    bool quit;
    size_t draws;  // recorded after this step's draw
    int asked;
  } steps[] = {{false, 2, 1}, {true, 2, 2}, {false, 2, 2}, {true, 2, 2}};
  for (const auto& step : steps) {
    quit = step.quit;
    draw();
    EXPECT_EQ(dev.Draws().size(), step.draws);
    EXPECT_EQ(asked, step.asked);
  }
  quit = false;
  // The new scene lifts the stop, and its first draw asks for the third time.
  ASSERT_TRUE(dev.BeginScene());
  draw();
  EXPECT_EQ(dev.Draws().size(), 3u);
  EXPECT_EQ(asked, 3);
}

TEST_F(RecordingTest, ShaderProgramIsPartOfTheDrawState) {
  auto program = dev.CreateShaderProgram("void main() {}", "void main() {}");
  const float v[4] = {1, 2, 3, 4};
  program->SetFloats("Scale", v, 4);
  // Two values starting at v + 2 replace the first two components and leave the others: {1, 2, 3,
  // 4} becomes {3, 4, 3, 4}.
  program->SetFloats("Scale", v + 2, 2);  // leading components only
  EXPECT_EQ(program->Floats().at("Scale"), (std::vector<float>{3, 4, 3, 4}));
  dev.SetShaderProgram(program);
  dev.SetFVF(kFvf);
  dev.DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad.data(), sizeof(RecordedVertex));
  dev.SetShaderProgram(nullptr);
  ASSERT_EQ(dev.Draws().size(), 1u);
  // The snapshot keeps its own reference to the program, so unsetting it on the device afterwards
  // doesn't change the recorded draw.
  EXPECT_EQ(dev.Draws()[0].state.shader, program);
  // The shader is the first entry, so setting a program's floats is not logged as a state change.
  EXPECT_EQ(dev.Changes().front().kind, StateChange::kShader);
  EXPECT_FALSE(dev.GetShaderProgram());
}

TEST_F(RecordingTest, ClearsAreRecordedWithTheViewport) {
  dev.SetViewport({10, 20, 30, 40, 0, 1});
  // The rectangle only partly overlaps the viewport, in x from 10 to 15 and y from 20 to 25. The
  // record keeps the viewport beside the rectangles, since both limit what a clear touches.
  const D3DRECT r{0, 0, 15, 25};
  dev.Clear(1, &r, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
  ASSERT_EQ(dev.Clears().size(), 1u);
  EXPECT_EQ(dev.Clears()[0].rects.size(), 1u);
  EXPECT_EQ(dev.Clears()[0].viewport.X, 10u);
  EXPECT_EQ(dev.Clears()[0].color, 0xFF000000u);
}

// The recorder makes nothing ahead: a rehearsal's draws are not even run, so
// nothing of theirs is recorded.
TEST_F(RecordingTest, RunsNoRehearsal) {
  bool ran = false;
  dev.Rehearse([&] {
    ran = true;
    dev.SetFVF(kFvf);
    const RecordedVertex v[3] = {};
    dev.DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, v, sizeof(RecordedVertex));
  });
  EXPECT_FALSE(ran);
  EXPECT_TRUE(dev.Draws().empty());
  // Zero is the format of a new device; it would be kFvf if the callback had run.
  EXPECT_EQ(dev.GetFVF(), 0u);
}

}  // namespace
}  // namespace zor::gfx
