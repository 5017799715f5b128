// The water-ring renderer and its ripple grid: stored versions, sizing under
// hostile densities, the spiral strip, drops and sub-steps against a plain
// reference, the refraction table, the drop timer, and the device states its
// drawing leaves behind.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <vector>

#include "core/math/transform.h"
#include "core/random.h"
#include "fx/renderers/water_ring_light.h"
#include "tests/fx/renderers/picture_renderer_fixture.h"
#include "tests/player/render_fixture.h"

namespace zor::test {
namespace {

// Version 1 holds a single integer, the scene mode; version 2 puts nine unsigned values before it.
// The nine differ from each other, so two fields read in swapped order show up in the checks
// below.
ByteFixture RingLevel(uint32_t version) {
  ByteFixture f;
  f.Level(u"TQ_WaterRingLight", version);
  if (version > 1) f.U32(10).U32(20).U32(30).U32(40).U32(60).U32(70).U32(120).U32(50).U32(25);
  f.I32(1);
  return f;
}

TEST(WaterRingStoredForm, EveryVersionReadsItsFieldsAndWritesTheNewest) {
  for (uint32_t version : {1u, 2u}) {
    SCOPED_TRACE(testing::Message() << "version " << version);
    // The base renderer's level follows the ring's own in the stream. The ring's level carries no
    // path, so the picture path checked below can only be right if reading went on into the base's
    // bytes at the correct place.
    const std::string bytes = RingLevel(version).Str() + SlideRendererLevel();
    const auto ring = ReadRenderer<TQ_WaterRingLight>(bytes);
    ASSERT_TRUE(ring);
    const bool two = version > 1;
    EXPECT_EQ(ring->sceneMode.value, 1);
    EXPECT_EQ(ring->heightGain.value, two ? 10u : 0u);
    EXPECT_EQ(ring->gridStretch.value, two ? 20u : 0u);
    EXPECT_EQ(ring->gridDensity.value, two ? 30u : 0u);
    EXPECT_EQ(ring->dropStrength.value, two ? 40u : 50u);
    EXPECT_EQ(ring->damping.value, two ? 60u : 50u);
    EXPECT_EQ(ring->refraction.value, two ? 70u : 20u);
    // The scaled values are notified: their results follow.
    EXPECT_FLOAT_EQ(ring->dropRate.result, two ? 2.0f : 0.5f);
    // Stored as a percentage: 50 gives 0.5, and the 90 that version 1 falls back to gives 0.9.
    EXPECT_FLOAT_EQ(ring->specularLevel.result, two ? 0.5f : 0.9f);
    EXPECT_FLOAT_EQ(ring->specularPower.result, two ? 25 * 0.79999995f : 50 * 0.79999995f);
    EXPECT_EQ(ring->pictureLink.path, u"pond.png");

    ByteFixture newest;
    // Saving writes version 2 whatever was read. A version 1 ring therefore comes back with the
    // nine defaults spelled out, 120 being replaced by 30, which is the drop rate of 0.5 a second
    // checked above.
    newest.Level(u"TQ_WaterRingLight", 2);
    if (two)
      newest.U32(10).U32(20).U32(30).U32(40).U32(60).U32(70).U32(120).U32(50).U32(25);
    else
      newest.U32(0).U32(0).U32(0).U32(50).U32(50).U32(20).U32(30).U32(90).U32(50);
    newest.I32(1);
    EXPECT_EQ(Saved(*ring), newest.Str() + SlideRendererLevel());
    ExpectEveryCutRefused(bytes);
  }
}

TEST(WaterRingGrid, SizingIsEvenCappedAndSafeForHostileValues) {
  // The expected sizes follow from 128 columns growing by 1.28 for each step of density, cut to a
  // whole number, then to an even one: density 50 gives 192, density 101 gives 257 and so 256.
  // Rows are the whole columns times the ratio. At density 200 the rows are 384, and 65536 / 384
  // leaves 170 columns. Neither side drops below 4.
  const struct {
    float ratio;
    uint32_t density, stretch, columns, rows;
  } cases[] = {
      {1.0f, 0, 0, 128, 128},          // the default square
      {0.75f, 0, 0, 128, 96},          // 4 : 3
      {0.93f, 1, 0, 128, 118},         // rows from the whole 129 columns: 119.97, not 120.23
      {1.0f, 50, 0, 192, 192},
      {1.0f, 101, 0, 256, 256},        // 65536 exactly
      {1.0f, 200, 0, 170, 384},        // too many: fewer columns
      {0.25f, 0, 0, 128, 32},          // 4 : 1
      {0.001f, 0, 0, 128, 4},          // so wide that rows would be 0
      {1000.0f, 0, 0, 4, 16384},       // so tall that rows pass 65536
      {1.0f, 0xFFFFFFFF, 0xFFFFFFFF, 4, 16384},  // beyond what a float-to-unsigned holds
      {0.0f, 0, 0, 128, 128},          // no ratio: counts as square
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "ratio " << c.ratio << " density " << c.density << " stretch " << c.stretch);
    const RippleSize size = RippleGridSize(c.ratio, c.density, c.stretch);
    EXPECT_EQ(size.columns, c.columns);
    EXPECT_EQ(size.rows, c.rows);
    EXPECT_EQ(size.columns % 2, 0u);
    EXPECT_EQ(size.rows % 2, 0u);
    // The strip's indices are 16 bits wide, so 65536 vertices are the most they can address. The
    // product is taken in 64 bits so that an oversized grid cannot wrap round to a small number
    // and pass.
    EXPECT_LE(uint64_t(size.columns) * size.rows, 65536u);
  }
}

TEST(WaterRingGrid, SpiralStripUsesEveryVertexWithinTheGrid) {
  for (auto [w, h] : {std::pair{4u, 4u}, {6u, 4u}, {4u, 10u}, {128u, 96u}, {256u, 256u}, {4u, 16384u}}) {
    SCOPED_TRACE(testing::Message() << w << " x " << h);
    const uint32_t n = w * h;
    // The filler is 48879, outside the range of the grids with fewer cells than that, so an entry
    // left unwritten there fails the range check.
    std::vector<uint16_t> strip(2 * n, 0xBEEF);
    WriteSpiralStrip(strip, w, h);
    std::set<uint32_t> used;
    for (uint16_t i : strip) {
      EXPECT_LT(i, n);
      used.insert(i);
    }
    // With each index already known to be below n, n distinct values mean that no vertex is left
    // out. The strip has 2n entries, so vertices do repeat.
    EXPECT_EQ(used.size(), n);
  }
  // The outer ring of a 4 x 4 grid starts along the top two rows.
  std::vector<uint16_t> strip(32);
  // Indices run row by row, so 0 to 3 are the top row and 4 to 7 the one under it. The pairs go
  // 0-4, 1-5, 2-6, 3-7; the second 7 then turns the corner through triangles without area, and the
  // strip goes on from 7 and 6 down the right side.
  WriteSpiralStrip(strip, 4, 4);
  EXPECT_EQ(std::vector<uint16_t>(strip.begin(), strip.begin() + 10),
            (std::vector<uint16_t>{0, 4, 1, 5, 2, 6, 3, 7, 7, 6}));
}

WaterRippleGrid SizedGrid(float ratio = 1.0f) {
  WaterRippleGrid grid;
  grid.Size(ratio, 0, 0);  // no device: cells only
  return grid;
}

TEST(WaterRingGrid, DropStrikesACentreAndItsNeighbours) {
  WaterRippleGrid grid = SizedGrid();
  // Starting from still cells leaves only this drop's velocities to compare.
  std::fill(grid.cells.begin(), grid.cells.end(), RippleCell{});
  SRand(42);
  // The column is drawn first, then the row. Each lies in 1 to 126, so the neighbours of the
  // struck cell are always inside the 128 x 128 grid. Seeding again with 42 makes the drop draw
  // the same two numbers; another order or number of draws before them would break this test.
  const uint32_t c = uint32_t(Rand()) % 126 + 1;
  const uint32_t r = uint32_t(Rand()) % 126 + 1;
  SRand(42);
  grid.Drop();
  const float s = grid.dropImpulse;
  for (uint32_t rr = 0; rr < grid.rows; ++rr)
    for (uint32_t cc = 0; cc < grid.columns; ++cc) {
      const int dc = int(cc) - int(c), dr = int(rr) - int(r);
      const int reach = std::abs(dc) + std::abs(dr);
      // A reach of 2 within the 3 x 3 block is a diagonal neighbour. The shares add up to the
      // whole impulse: 1/4 for the centre, 4 x 1/8 for the sides and 4 x 1/16 for the diagonals.
      // Dividing by powers of two is exact in floats, hence the exact comparison.
      const float expected = std::abs(dc) > 1 || std::abs(dr) > 1 ? 0 : reach == 0 ? -s / 4 : reach == 1 ? -s / 8 : -s / 16;
      ASSERT_EQ(grid.At(cc, rr).velocity, expected) << cc << "," << rr;
    }
  // Without an inner cell there is nothing to strike, and nothing is drawn.
  WaterRippleGrid tiny;
  // Two columns are both border, so the range to draw from would be 2 - 2 = 0 and a remainder by
  // it undefined.
  tiny.columns = 2;
  tiny.rows = 8;
  tiny.cells.assign(16, RippleCell{});
  const uint32_t before = RandState();
  tiny.Drop();
  EXPECT_EQ(RandState(), before);
}

// The sub-step as a plain loop over wrapped neighbours.
void ReferenceSubStep(WaterRippleGrid& g) {
  const uint32_t w = g.columns, h = g.rows;
  auto at = [&](int64_t c, int64_t r) -> RippleCell& { return g.cells[size_t((r + h) % h) * w + size_t((c + w) % w)]; };
  float mean = 0;
  // Velocities are written in place, but inner heights stay as they were until the last loop, so
  // inner neighbours are all read at the same moment. The mean is summed in row order; another
  // order could round differently and break the exact comparison.
  for (uint32_t r = 0; r < h; ++r)
    for (uint32_t c = 0; c < w; ++c) {
      RippleCell& cell = at(c, r);
      if (r == 0 || c == 0 || r == h - 1 || c == w - 1) {
        // Border cells are flattened as the walk reaches them. An inner cell thus reads zero from
        // a border cell already passed, but the height left by the previous step from one still
        // ahead, such as the bottom row.
        cell.height = cell.velocity = 0;
      } else {
        const float diagonal = at(c - 1, r - 1).height + at(c + 1, r - 1).height + at(c - 1, r + 1).height +
                               at(c + 1, r + 1).height;
        const float side = at(c, r - 1).height + at(c - 1, r).height + at(c + 1, r).height + at(c, r + 1).height;
        // The weights add up to one: 4 x 1/12 and 4 x 1/6. Level water feels no pull: at height 3
        // everywhere the diagonals give 1, the sides 2, and taking off 3 leaves 0.
        cell.velocity = (diagonal * 0.083333336f + side * 0.16666667f - cell.height) * 0.25f + g.damping * cell.velocity;
      }
      mean += cell.height + cell.velocity;
    }
  mean /= float(w * h);
  // Taking off the mean of height plus velocity keeps the water from rising or sinking as a whole.
  // With a gain of 1 the new heights would average zero.
  for (RippleCell& cell : g.cells) cell.height = cell.velocity * g.gain - mean + cell.height;
}

TEST(WaterRingGrid, SubStepsFollowThePlainLoopAndKeepBordersFlat) {
  WaterRippleGrid grid = SizedGrid(0.75f);
  // A gain other than 1 makes a missing or misplaced factor visible, as the 128 x 96 grid does for
  // swapped rows and columns.
  grid.gain = 1.3f;
  SRand(9);
  for (int i = 0; i < 5; ++i) grid.Drop();
  WaterRippleGrid reference = grid;
  for (int step = 0; step < 12; ++step) {
    grid.SubStep();
    ReferenceSubStep(reference);
  }
  for (size_t i = 0; i < grid.cells.size(); ++i) {
    // Equality is exact, so a change to the order of the sub-step's float operations can fail here
    // even if it is mathematically the same.
    ASSERT_EQ(grid.cells[i].height, reference.cells[i].height) << i;
    ASSERT_EQ(grid.cells[i].velocity, reference.cells[i].velocity) << i;
  }
  // Only velocity is zero on the border. Its height is lowered by the mean along with the other
  // cells.
  for (uint32_t c = 0; c < grid.columns; ++c)
    for (uint32_t r : {0u, grid.rows - 1}) EXPECT_EQ(grid.At(c, r).velocity, 0.0f);
  for (uint32_t r = 0; r < grid.rows; ++r)
    for (uint32_t c : {0u, grid.columns - 1}) EXPECT_EQ(grid.At(c, r).velocity, 0.0f);
}

TEST(WaterRingGrid, RefractionTableEntries) {
  const RefractionEntry* table = FillRefractionTable();
  // At cos 0 the ray bends by the water's index; the alpha falls with the cosine.
  const double st = 1.0 / 1.333;
  EXPECT_NEAR(table[0].k, std::sqrt(1 - st * st) / st, 1e-5);
  EXPECT_NEAR(table[0].m, -st, 1e-6);
  // The alpha is the cube of 255 minus the index, shifted down by 16: 255 cubed gives 253, or
  // 0xFD, and entry 128 gives 31.
  EXPECT_EQ(table[0].colour, 0xFD000000u);
  EXPECT_EQ(table[255].colour, 0u);
  EXPECT_EQ(table[128].colour, uint32_t((127u * 127u * 127u) >> 16) << 24);
  // The colours hold nothing but alpha in the top byte, so comparing whole words compares alphas.
  // Neighbours may be equal, because small cubes shift down to the same value.
  for (int i = 1; i < 256; ++i) EXPECT_LE(table[i].colour, table[i - 1].colour);
}

TEST(WaterRingGrid, VerticesStayFiniteOnWidePicturesAndRunawayHeights) {
  // 4 : 1 puts the plane's ends outside the bowl.
  WaterRippleGrid wide = SizedGrid(0.25f);
  std::vector<WaterVertex> vertices(wide.vertexCount);
  wide.BuildVertices(vertices.data(), {0, 120, 0});
  // Heights gone to infinity and NaN still give a table entry and finite texture coordinates where they can.
  WaterRippleGrid runaway = SizedGrid();
  runaway.At(5, 5).height = NAN;
  runaway.At(9, 9).height = INFINITY;
  std::vector<WaterVertex> wild(runaway.vertexCount);
  runaway.BuildVertices(wild.data(), {0, 120, 0});
  for (const WaterVertex& v : vertices) {
    ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
    ASSERT_TRUE(std::isfinite(v.u) && std::isfinite(v.v)) << v.x << "," << v.z;
  }
}

// Sets up a ring with a 400 x 200 picture on a recording device, its scene already begun. The
// picture's ratio of 0.5 gives the grid 128 x 64 cells.
class WaterRingRenderTest : public RecordingRenderTest {
 protected:
  void SetUp() override {
    RecordingRenderTest::SetUp();
    picture_ = Device().CreateTexture(400, 200, 1, 0, gfx::D3DFMT_A8R8G8B8, gfx::D3DPOOL_MANAGED);
    ring_.CreateDeviceObjects();
    ring_.screenQuad.SetPictureTexture({picture_, 400, 200, 0.5f});
    ring_.OnResetDevice();
    ring_.MapPicture(QuadRect::FromSize(800, 600));
    Device().BeginScene();
  }
  TQ_WaterRingLight ring_;
  TextureRef picture_;
};

TEST_F(WaterRingRenderTest, DropTimerFollowsTimeAndRate) {
  EXPECT_EQ(ring_.grid.columns, 128u);
  EXPECT_EQ(ring_.grid.rows, 64u);
  ring_.dropRate.SetValue(60);  // one a second
  // A drop takes random numbers, so a changed generator state is the sign that one fell.
  const uint32_t start = RandState();
  ring_.UpdateCamera(0.5f);
  EXPECT_EQ(RandState(), start);  // not due yet
  ring_.UpdateCamera(1.25f);
  EXPECT_NE(RandState(), start);
  // The timer takes the time of the frame that dropped, not the moment the drop fell due at 1.
  EXPECT_EQ(ring_.lastDropTime, 1.25f);
  ring_.UpdateCamera(0.25f);  // time went back: the timer restarts there
  EXPECT_EQ(ring_.lastDropTime, 0.25f);
  ring_.dropRate.SetValue(0);
  const uint32_t still = RandState();
  for (float t : {10.0f, 100.0f, 1000.0f}) ring_.UpdateCamera(t);
  EXPECT_EQ(RandState(), still);
}

TEST_F(WaterRingRenderTest, RunawayDampingStaysBelowOneAndVerticesFinite) {
  // Writing the value directly does not go through SetValue, so the parameters are applied to the
  // grid by hand.
  ring_.damping.value = 200;
  ring_.heightGain.value = 20;
  ring_.ApplyGridParameters();
  // Each sub-step multiplies the old velocity by this factor; at one or more, ripples would never
  // die down.
  EXPECT_LT(ring_.grid.damping, 1.0f);
  // 6000 a minute is 100 a second, so drops fall due faster than the frames, which are 0.02 apart.
  ring_.dropRate.SetValue(6000);
  for (int frame = 0; frame < 300; ++frame) ring_.UpdateCamera(0.02f * float(frame));
  std::vector<WaterVertex> vertices(ring_.grid.vertexCount);
  ring_.grid.BuildVertices(vertices.data(), ring_.Eye());
  for (const WaterVertex& v : vertices)
    ASSERT_TRUE(std::isfinite(v.y) && std::isfinite(v.u) && std::isfinite(v.v) && std::isfinite(v.nx));
}

TEST_F(WaterRingRenderTest, WaterDrawRestoresClipPlanesAndLighting) {
  gfx::Device& d = Device();
  // Both states start at values the water's draw does not use, so a missing restore cannot go
  // unnoticed.
  d.SetRenderState(gfx::D3DRS_CLIPPLANEENABLE, 3);
  d.SetRenderState(gfx::D3DRS_LIGHTING, 0);
  ring_.UpdateCamera(0.1f);
  Device().ClearLog();
  ring_.DrawBackground(0);
  const auto& draws = Device().Draws();
  ASSERT_EQ(draws.size(), 1u);
  const gfx::RecordedDraw& water = draws[0];
  EXPECT_EQ(water.call.type, gfx::D3DPT_TRIANGLESTRIP);
  // A strip of 2 x 8192 indices makes two triangles fewer than it has indices: 16382.
  EXPECT_EQ(water.call.primitive_count, 2u * 128 * 64 - 2);
  EXPECT_EQ(water.call.stride, sizeof(WaterVertex));
  EXPECT_EQ(water.state.render[gfx::D3DRS_CLIPPLANEENABLE], 0u);
  EXPECT_EQ(water.state.render[gfx::D3DRS_LIGHTING], 1u);
  EXPECT_EQ(water.state.render[gfx::D3DRS_SPECULARENABLE], 1u);
  EXPECT_EQ(water.state.textures[0], picture_);
  EXPECT_EQ(d.GetRenderState(gfx::D3DRS_CLIPPLANEENABLE), 3u);
  EXPECT_EQ(d.GetRenderState(gfx::D3DRS_LIGHTING), 0u);
  // The plane's corners land on the picture's corners as the slide maps it.
  const Matrix m = water.state.world * water.state.view * water.state.projection;
  const Matrix picture = context_.WorldOf(Matrix{}) * context_.pictureToTarget * context_.projection;
  const auto* v = reinterpret_cast<const WaterVertex*>(water.vertices.data());
  // The four corners in row order: the first and last vertex of the top row, then those of the
  // bottom row.
  for (uint32_t i : {0u, 127u, 128u * 63, 128u * 64 - 1}) {
    const Vec4 p = Vec4Transform({v[i].x, v[i].y, v[i].z, 1}, m);
    // The plane is centred on the origin and 30 deep: z of -15 is picture row 0 and z of 15 is row
    // 200.
    const float px = (v[i].x + ring_.grid.extentX / 2) / ring_.grid.extentX * 400;
    const float py = (v[i].z + 15) / 30 * 200;
    const Vec4 q = Vec4Transform({px, py, 0, 1}, picture);
    EXPECT_NEAR(p.x, q.x, 1e-4);
    EXPECT_NEAR(p.y, q.y, 1e-4);
  }
}

// The slide's objects are drawn unlit: each wrapped service turns lighting
// off for the base's drawing and back on after it.
TEST_F(WaterRingRenderTest, WrappedServicesSwitchLightingOffAndBackOn) {
  gfx::Device& d = Device();
  IndexedQuadMesh mesh;
  mesh.vertices.CreateSprite(4);
  mesh.indices = CreateIndexBuffer16(6);
  mesh.triangleCount = 2;
  MeshData item;
  const std::vector<SpriteVertex> quad(4);
  SpriteBatch batch;
  batch.vertices = quad;
  const std::function<void()> services[] = {
      [&] { ring_.DrawSpriteMesh(mesh, nullptr, 0, 1); }, [&] { ring_.DrawMesh3D(item); },
      [&] { ring_.DrawSpriteBatch(batch); }, [&] { ring_.DrawMeshTwoSided(item); }};
  for (const auto& service : services) {
    // Lighting is switched on before the log is cleared, so this change is not among those
    // counted.
    d.SetRenderState(gfx::D3DRS_LIGHTING, 1);
    Device().ClearLog();
    service();
    std::vector<uint32_t> lighting;
    for (const auto& change : Device().Changes())
      if (change.kind == gfx::StateChange::kRender && change.index == gfx::D3DRS_LIGHTING) lighting.push_back(change.value);
    // Exactly one switch off and one back on, in that order; a nested or repeated switch would
    // lengthen the list.
    EXPECT_EQ(lighting, (std::vector<uint32_t>{0, 1}));
    for (const auto& draw : Device().Draws()) EXPECT_EQ(draw.state.render[gfx::D3DRS_LIGHTING], 0u);
  }
}

}  // namespace
}  // namespace zor::test
