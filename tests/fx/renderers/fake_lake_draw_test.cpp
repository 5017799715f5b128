// The fake lake on the recording device: its geometry and quads, the water
// draw and its states, the mirror texture's size, and the ripple map a
// project carries under its GUID.
#include <gtest/gtest.h>

#include <cmath>

#include "fx/renderers/fake_lake.h"
#include "fx/renderers/lake_geometry.h"
#include "platform/media/dds_reader.h"
#include "platform/media/dds_writer.h"
#include "player/document/doc_res_manager.h"
#include "tests/player/render_fixture.h"
#include "tests/support/byte_fixture.h"
#include "tests/fx/renderers/renderer_fixtures.h"

namespace zor::test {
namespace {

using gfx::RecordedDraw;

// A 200 x 100 picture carried in the current document under the lake's link.
class FakeLakeDrawTest : public RecordingRenderTest {
 protected:
  // The base class goes first because the picture is a texture made on its device.
  void SetUp() override {
    RecordingRenderTest::SetUp();
    CarryPicture(document_);
    document_.MakeCurrent();
  }
  // The current document is a global pointer to a member of this fixture, so it is cleared before
  // the fixture is destroyed.
  void TearDown() override {
    SetCurrentDocument(nullptr);
    RecordingRenderTest::TearDown();
  }
  void CarryPicture(TQ_DocResManager& document) {
    FilePicture(document, kPicture, Device().CreateTexture(200, 100, 1, 0, gfx::D3DFMT_A8R8G8B8, gfx::D3DPOOL_MANAGED),
                200, 100);
  }
  // Takes a lake through the steps the drawing tests need: link, device objects, reset, then fit.
  // Settings that shape device objects, such as the mirror detail, are set before this call.
  void Prepare(FakeLake2D& lake) {
    lake.pictureLink.SetKey(kPicture);
    lake.CreateDeviceObjects();
    lake.OnResetDevice();
    lake.SetFitMode(FitContain);
  }
  // Copies the buffer's whole capacity, so the size of the result also tells how many vertices
  // were allocated. A failed lock gives an empty vector, which the callers' size assertions catch
  // before they index it.
  template <class V>
  std::vector<V> Vertices(QuadVB& vb) {
    std::vector<V> out;
    if (V* v = vb.Lock<V>()) {
      out.assign(v, v + vb.Capacity<V>());
      vb.Unlock();
    }
    return out;
  }

  static inline const LinkKey kPicture{u"lake.png", 1};
  TQ_DocResManager document_;
};

TEST(FakeLakeGeometry, WaterlineMirrorCoordinatesAndShore) {
  // A share of 0.375 of height 100 is 37.5 pixels of water, so the waterline lies at 62.5. The
  // mirror coordinate starts there at 0.625 and falls by the same 0.375 to 0.25 at the bottom
  // edge, which turns the picture upside down in the water.
  const LakeGeometry g = LayOutLake(200, 100, 0.375f, 7);
  EXPECT_FLOAT_EQ(g.waterline, 62.5f);
  const float expected[6][4] = {{0, 62.5f, 0, 0.625f}, {0, 100, 0, 0.25f},      {200, 100, 1, 0.25f},
                                {0, 62.5f, 0, 0.625f}, {200, 100, 1, 0.25f},    {200, 62.5f, 1, 0.625f}};
  for (int i = 0; i < 6; ++i) {
    EXPECT_FLOAT_EQ(g.water[i].x, expected[i][0]) << i;
    EXPECT_FLOAT_EQ(g.water[i].y, expected[i][1]) << i;
    EXPECT_EQ(g.water[i].z, 0) << i;
    EXPECT_FLOAT_EQ(g.water[i].u1, expected[i][2]) << i;
    EXPECT_FLOAT_EQ(g.water[i].v1, expected[i][3]) << i;
  }
  EXPECT_FLOAT_EQ(g.tint.y, 62.5f);
  EXPECT_FLOAT_EQ(g.tint.height, 37.5f);
  EXPECT_FLOAT_EQ(g.tint.width, 200);
  EXPECT_FLOAT_EQ(g.shore.height, 7);  // shoreBlend pixels for an exact waterline
  EXPECT_FLOAT_EQ(g.shore.y, 55.5f);

  // Height value 0: the lower half shows the upper half.
  const LakeGeometry half = LayOutLake(200, 100, 0.5f, 7);
  // With equal halves the bottom edge reaches the very top of the picture, coordinate 0; a larger
  // share would run past it.
  EXPECT_FLOAT_EQ(half.waterline, 50);
  EXPECT_FLOAT_EQ(half.water[1].v1, 0);
  EXPECT_FLOAT_EQ(half.water[0].v1, 0.5f);
  // The shore's width is truncated.
  EXPECT_FLOAT_EQ(LayOutLake(200.7f, 100, 0.5f, 7).shore.width, 200);
}

TEST(FakeLakeGeometry, GuardsForHostileHeightsAndMissingPictures) {
  FakeLake2D lake;
  lake.waterHeight.SetValue(150);
  // The share is half of what the height leaves of 100: value 0 gives 0.5, and 99 gives 0.005,
  // half a pixel of a picture 100 high. The cap at 99 keeps the share above zero.
  EXPECT_NEAR(lake.WaterShare(), 0.005f, 1e-6f);  // as 99
  const LakeGeometry high = LayOutLake(200, 100, lake.WaterShare(), 7);
  EXPECT_NEAR(high.waterline, 99.5f, 1e-3f);
  // A share that is not exact in floating point may cost the shore one pixel, hence a range
  // instead of 7.
  EXPECT_GE(high.shore.height, 6);
  EXPECT_LE(high.shore.height, 7);
  lake.waterHeight.SetValue(99);
  EXPECT_GT(lake.WaterShare(), 0);
  // An empty picture, no water at all and the largest shore width: none may put an infinity or a
  // NaN into the vertices.
  for (const auto& g : {LayOutLake(0, 0, 0.375f, 7), LayOutLake(200, 100, 0, 7), LayOutLake(200, 100, 0.375f, 0xFFFFFFFF)}) {
    EXPECT_TRUE(std::isfinite(g.shore.y) && std::isfinite(g.shore.height) && std::isfinite(g.waterline));
    for (const BumpVertex& v : g.water) EXPECT_TRUE(std::isfinite(v.y) && std::isfinite(v.v1));
  }
}

TEST(FakeLakeGeometry, MirrorSizesAndRippleTiling) {
  const struct {
    int32_t detail;
    uint32_t max, size;
  } cases[] = {{0, 8192, 128},  {1, 8192, 256},  {2, 8192, 512},  {4, 8192, 2048},      {5, 8192, 4096},
               {6, 8192, 8192}, {30, 8192, 8192}, {-3, 8192, 128}, {4, 1024, 1024},      {6, 4096, 4096},
               {3, 100, 64},    {INT32_MAX, 16384, 16384}, {INT32_MIN, 8192, 128}};
  // The size is 128 doubled once per detail step, limited by the device maximum and kept a power
  // of two: detail 3 asks for 1024, but a maximum of 100 leaves 64. Negative details count as 0,
  // and the extreme integers check that the doubling does not overflow.
  for (const auto& c : cases) EXPECT_EQ(MirrorTextureSize(c.detail, c.max), c.size) << c.detail << " " << c.max;
  BumpVertex water[6] = {};
  SetRippleCoords(water, 2.5f);
  // Ripple coordinates run from 0.01, not 0, up to the tiling factor, here 2.5.
  EXPECT_FLOAT_EQ(water[0].u0, 0.01f);
  EXPECT_FLOAT_EQ(water[1].v0, 2.5f);
  EXPECT_FLOAT_EQ(water[2].u0, 2.5f);
  EXPECT_FLOAT_EQ(water[5].v0, 0.01f);
}

// The ripple angle follows the clamped, speed-scaled clock; time going back
// only restarts it from there, without a jump.
TEST(FakeLakeGeometry, BumpMatrixTurnsWithTheRippleClock) {
  FakeLake2D lake;
  lake.waveSpeed.SetValue(100);  // speed 2
  const struct {
    float t, total;
  } steps[] = {{1, 0}, {1.1f, 0.2f}, {0.5f, 0.2f}, {0.6f, 0.4f}, {5, 0.8f}, {5.05f, 0.9f}};
  // The first call only sets the starting time. After that 0.1 s at speed 2 adds 0.2, the step
  // back to 0.5 adds nothing, and the leap from 0.6 to 5 is cut to 0.2 s and so adds 0.4, giving
  // 0.8.
  for (const auto& s : steps) {
    lake.UpdateCamera(s.t);
    EXPECT_NEAR(lake.waveSpeed.totalTime, s.total, 1e-5f) << s.t;
    const float a = s.total * 4.5f;
    // The matrix is a rotation by 4.5 radians per clock unit, scaled by 0.04: a clock of 0.2 turns
    // it by 0.9 radians without changing the strength of the distortion.
    EXPECT_NEAR(lake.bumpMatrix[0], std::cos(a) * 0.04f, 1e-6f) << s.t;
    EXPECT_NEAR(lake.bumpMatrix[1], -std::sin(a) * 0.04f, 1e-6f) << s.t;
    EXPECT_NEAR(lake.bumpMatrix[2], std::sin(a) * 0.04f, 1e-6f) << s.t;
    EXPECT_NEAR(lake.bumpMatrix[3], std::cos(a) * 0.04f, 1e-6f) << s.t;
  }
  EXPECT_EQ(LakeBumpMatrix(0), (std::array<float, 4>{0.04f, -0.0f, 0, 0.04f}));
}

TEST_F(FakeLakeDrawTest, QuadsTakeTheWaterColourWithStrongerTintNearTheViewer) {
  FakeLake2D lake;
  Prepare(lake);
  const auto tint = Vertices<WorldColoredVertex>(lake.tintQuad.vertices);
  const auto shore = Vertices<WorldColoredVertex>(lake.shoreQuad.vertices);
  ASSERT_EQ(tint.size(), 4u);
  ASSERT_EQ(shore.size(), 4u);
  // Corners: lower left, upper left, lower right, upper right (lower = nearer).
  const uint8_t nearAlpha = AlphaByte(0.248f), lineAlpha = AlphaByte((1 - 0.58f) * 0.248f);
  // The tint runs from 0.248 at the bottom edge to 0.42 of that, about 0.104, at the waterline.
  // The shore begins with that same alpha and fades to 0 above, so the two quads meet without a
  // visible step.
  const uint8_t tintAlphas[4] = {nearAlpha, lineAlpha, nearAlpha, lineAlpha};
  const uint8_t shoreAlphas[4] = {lineAlpha, 0, lineAlpha, 0};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(tint[i].colour, uint32_t(tintAlphas[i]) << 24 | 0x008040u) << i;
    EXPECT_EQ(shore[i].colour, uint32_t(shoreAlphas[i]) << 24 | 0x008040u) << i;
  }
  EXPECT_FLOAT_EQ(tint[1].y, 62.5f);
  EXPECT_FLOAT_EQ(tint[0].y, 100);
  EXPECT_FLOAT_EQ(shore[0].y, 62.5f);
  EXPECT_FLOAT_EQ(shore[1].y, 55.5f);
  const auto water = Vertices<BumpVertex>(lake.waterMesh.vertices);
  ASSERT_EQ(water.size(), 6u);
  EXPECT_FLOAT_EQ(water[0].y, 62.5f);
  EXPECT_FLOAT_EQ(water[1].v1, 0.25f);
  EXPECT_FLOAT_EQ(water[2].u0, 1.0f);  // ripple tiling 1
}

TEST_F(FakeLakeDrawTest, WaterIsDrawnAsTwoCoordinateSetsInsideItsBuffer) {
  FakeLake2D lake;
  Prepare(lake);
  // The first update leaves the ripple clock at 0, so the matrix checked below is the unturned
  // one, with 0.04 in its first element.
  lake.UpdateCamera(0);
  Device().ClearLog();
  lake.DrawBackground(0);
  // The later checks find the draws by this order, so a draw added in between shifts their
  // indices.
  ASSERT_EQ(Device().Draws().size(), 4u);  // picture, water, tint, shore
  const RecordedDraw& water = Device().Draws()[1];
  EXPECT_EQ(water.state.fvf, 0x202u);
  EXPECT_EQ(water.call.stride, 28u);
  EXPECT_EQ(water.call.type, gfx::D3DPT_TRIANGLELIST);
  EXPECT_EQ(water.call.primitive_count, 2u);
  ASSERT_NE(water.call.vertex_buffer, nullptr);
  EXPECT_EQ(water.call.vertex_buffer->Length(), 168u);
  // Six vertices of 28 bytes fill the 168 bytes exactly, so a start offset or first vertex other
  // than 0 would read past the end.
  EXPECT_LE(water.call.stream_offset + (water.call.first_vertex + 6) * 28u, water.call.vertex_buffer->Length());
  EXPECT_EQ(water.state.stage[0][gfx::D3DTSS_COLOROP], gfx::D3DTOP_BUMPENVMAP);
  EXPECT_EQ(water.state.sampler[0][gfx::D3DSAMP_ADDRESSU], gfx::D3DTADDRESS_CLAMP);
  EXPECT_EQ(water.state.textures[0], nullptr);  // the project holds no map: undisturbed
  EXPECT_EQ(water.state.textures[1], lake.mirrorQuad.texture);
  EXPECT_EQ(water.state.stage[1][gfx::D3DTSS_COLOROP], gfx::D3DTOP_SELECTARG1);
  // Stage 1 samples the mirror texture with the second coordinate set, u1 and v1; the first set,
  // u0 and v0, belongs to the ripple map in stage 0.
  EXPECT_EQ(water.state.stage[1][gfx::D3DTSS_TEXCOORDINDEX], 1u);
  EXPECT_FLOAT_EQ(water.state.StageFloat(0, gfx::D3DTSS_BUMPENVMAT00), 0.04f);
  EXPECT_EQ(water.state.shader, nullptr);
  for (int i : {2, 3}) {
    EXPECT_EQ(Device().Draws()[i].state.fvf, WorldColoredVertex::kFvf);
    EXPECT_EQ(Device().Draws()[i].state.render[gfx::D3DRS_ALPHABLENDENABLE], 1u);
  }
  // The first clear touches depth alone and leaves the colours already in the target.
  EXPECT_EQ(Device().Clears().front().flags, uint32_t(gfx::D3DCLEAR_ZBUFFER));
}

TEST_F(FakeLakeDrawTest, MirrorTextureSizeFollowsTheDetailWithinBounds) {
  // Detail 2 gives 128 x 4 = 512 and detail 5 gives 4096, while -7 is treated as 0. A new lake is
  // made for each case, with its detail set before the texture is created.
  for (const auto& [detail, size] : {std::pair{0, 128u}, {2, 512u}, {5, 4096u}, {-7, 128u}}) {
    FakeLake2D lake;
    lake.mirrorDetail.SetValue(detail);
    Prepare(lake);
    ASSERT_TRUE(lake.mirrorQuad.texture) << detail;
    EXPECT_EQ(lake.mirrorQuad.texture->Width(), size) << detail;
    EXPECT_EQ(lake.mirrorQuad.texture->Height(), size) << detail;
  }
}

// The draw services the lake wraps: textured meshes wrap while drawn and clamp
// afterwards; sprite batches leave alpha taken from the texture.
TEST_F(FakeLakeDrawTest, WrappedDrawServices) {
  FakeLake2D lake;
  Prepare(lake);
  struct Item : PreparedIndexedItem {
    void Prepare(int32_t) override {}
  } item;
  item.vertices.Create<WorldTexturedVertex>(4);
  item.indices = CreateIndexBuffer16(6);
  item.triangleCount = 2;
  item.primitiveType = gfx::D3DPT_TRIANGLELIST;
  Device().ClearLog();
  lake.DrawTexturedIndexed(item, 0);
  ASSERT_EQ(Device().Draws().size(), 1u);
  // The recorded draw holds the states as they were when it was issued, here mirrored addressing;
  // the device itself is asked afterwards to see that clamping was restored.
  EXPECT_EQ(Device().Draws()[0].state.sampler[0][gfx::D3DSAMP_ADDRESSU], gfx::D3DTADDRESS_MIRROR);
  EXPECT_EQ(Device().GetSamplerState(0, gfx::D3DSAMP_ADDRESSU), gfx::D3DTADDRESS_CLAMP);
  EXPECT_EQ(Device().GetSamplerState(0, gfx::D3DSAMP_ADDRESSV), gfx::D3DTADDRESS_CLAMP);

  const std::vector<SpriteVertex> quad(4);
  SpriteBatch batch;
  batch.vertices = quad;
  lake.DrawSpriteBatch(batch);
  EXPECT_EQ(Device().GetTextureStageState(0, gfx::D3DTSS_ALPHAOP), gfx::D3DTOP_SELECTARG1);
}

// A V8U8 ripple map carried as a DDS under the lake's GUID survives the
// store's loader as V8U8, is what the water shows, and is carried again when
// the lake is saved.
TEST_F(FakeLakeDrawTest, CarriedRippleMapLoadsByGuidAsV8U8AndIsSavedAgain) {
  FakeLake2D lake;
  Image map = Image::Make(PixelFormat::V8U8, 4, 4);
  // Varied bytes, wrapping at 256, so the map is not uniform.
  for (size_t i = 0; i < map.bits.size(); ++i) map.bits.data()[i] = uint8_t(i * 13);
  EmbeddedFile record;
  record.path = u"ripples.dds";
  record.bytes = WriteDds(map);
  record.size = uint32_t(record.bytes.size());

  TQ_DocResManager writer;
  writer.StoreGuidPicture(lake.NormalMapKey(), record);
  WriteArchive out;
  writer.WriteStore(out.archive);
  MemoryArchive in(out.Bytes());
  // The store is written and read back through memory, so the texture found below comes from the
  // loader and not from the image made above.
  const std::unique_ptr<TQ_DocResManager> document = [&] {
    auto read = std::make_unique<TQ_DocResManager>();
    read->ReadStore(in.archive, TQ_DocResManager::kVersion);
    return read;
  }();
  // The reread document holds only the ripple map, so the lake's picture is added before the lake
  // is prepared against it.
  CarryPicture(*document);
  document->MakeCurrent();
  const TextureRef& carried = document->GetTextureByGuid(lake.NormalMapKey());
  ASSERT_TRUE(carried);
  EXPECT_EQ(carried->Format(), gfx::D3DFMT_V8U8);
  EXPECT_EQ(carried->Width(), 4u);

  Prepare(lake);
  // The lake must hold the very texture the document holds, not an equal one; the draw below is
  // checked for the same object.
  EXPECT_EQ(lake.normalMap, carried);
  Device().ClearLog();
  lake.DrawBackground(0);
  EXPECT_EQ(Device().Draws()[1].state.textures[0], carried);

  // The returned bytes are not needed: the lake is saved, with its document current, before the
  // store is written, so that the map is carried along.
  Saved(lake);
  WriteArchive again;
  document->WriteStore(again.archive);
  MemoryArchive back(again.Bytes());
  TQ_DocResManager reread;
  reread.ReadStore(back.archive, TQ_DocResManager::kVersion);
  reread.MakeCurrent();
  const TextureRef& saved = reread.GetTextureByGuid(lake.NormalMapKey());
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->Format(), gfx::D3DFMT_V8U8);
}

}  // namespace
}  // namespace zor::test
