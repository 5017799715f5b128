/*
 * Checks the index lists, vertex fields, counts and byte lengths that the mesh buffers produce,
 * then one recorded draw and the vector helpers. Cases that create device buffers run on the
 * fixture's recording device; the index and vector cases need none. A typical case fills a buffer,
 * locks its vertices, compares them and unlocks before the next call that writes to them.
 */
#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

#include "player/render/mesh_buffers.h"
#include "player/render/quad_grid.h"
#include "player/render/vector_helpers.h"
#include "core/math/matrix.h"
#include "core/random.h"
#include "tests/player/render_fixture.h"

namespace zor::test {
namespace {

using QuadBuffersTest = RecordingRenderTest;

TEST(GridIndicesTest, TwoByOneGrid) {
  // The arguments count points, not cells: 3 by 2 points make two cells, and the point below 0 is
  // 3. A cell gives two triangles that share a diagonal, 0 1 3 and 3 1 4 for the first.
  EXPECT_EQ(GridIndices(3, 2), (std::vector<uint16_t>{0, 1, 3, 3, 1, 4, 1, 2, 4, 4, 2, 5}));
  EXPECT_TRUE(GridIndices(1, 5).empty());
  // 256 x 256 is 65536 points, so the highest index is 65535, the last that fits in 16 bits.
  EXPECT_EQ(GridIndices(256, 256).size(), size_t(6) * 255 * 255);
  EXPECT_TRUE(GridIndices(257, 256).empty());  // beyond 16-bit indices
}

TEST_F(QuadBuffersTest, GridCreationAndBilinearFill) {
  QuadGrid grid;
  // Create counts cells, unlike GridIndices: 2 by 1 cells have 3 x 2 = 6 vertices and 2 x 2 = 4
  // triangles.
  grid.Create(2, 1);
  EXPECT_EQ(grid.vertices.vertexCount, 6);
  EXPECT_EQ(grid.triangleCount, 4u);
  EXPECT_EQ(grid.primitiveType, gfx::D3DPT_TRIANGLELIST);

  QuadGrid one;
  one.Create(0, 0);  // at least one cell
  ASSERT_EQ(one.columns, 1);
  // With a single cell the four vertices are the corners themselves, in the order of q, so the
  // interpolation must return them exactly.
  const WorldTexturedVertex q[4] = {{0, 0, 0, 0, 0}, {10, 0, 0, 1, 0}, {0, 20, 1, 0, 1}, {10, 20, 1, 1, 1}};
  one.FillBilinear(q[0], q[1], q[2], q[3]);
  auto* v = one.vertices.Lock<WorldTexturedVertex>();
  ASSERT_NE(v, nullptr);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(v[i].x, q[i].x);
    EXPECT_EQ(v[i].y, q[i].y);
    EXPECT_EQ(v[i].z, q[i].z);
    EXPECT_EQ(v[i].u, q[i].u);
    EXPECT_EQ(v[i].v, q[i].v);
  }
  one.vertices.Unlock();

  QuadGrid copy;
  // The copy shares its source's device buffers, so a write through either grid shows in both.
  copy.CopyFrom(grid);
  EXPECT_EQ(copy.indices, grid.indices);
  EXPECT_EQ(copy.vertices.buffer, grid.vertices.buffer);

  QuadGrid huge;
  // 300 cells a side need 301 x 301 = 90601 vertices, more than 16-bit indices reach, and the grid
  // is left without buffers.
  huge.Create(300, 300);
  EXPECT_EQ(huge.indices, nullptr);
  EXPECT_EQ(huge.vertices.buffer, nullptr);
}

TEST_F(QuadBuffersTest, ReserveGrowsOnlyWhenAskedForMore) {
  IndexedMeshBuffer mesh;
  mesh.Reserve32(100, 50);
  const auto vb = mesh.vertices.buffer;
  const auto ib = mesh.indices;
  // A smaller request keeps both buffers and lowers just the counts.
  mesh.Reserve32(40, 20);
  EXPECT_EQ(mesh.vertices.buffer, vb);
  EXPECT_EQ(mesh.indices, ib);
  EXPECT_EQ(mesh.vertices.vertexCount, 40);
  EXPECT_EQ(mesh.drawTriangleCount, 20u);
  mesh.Reserve32(60, 30);  // the request grew past the last one: new buffers
  EXPECT_NE(mesh.vertices.buffer, vb);
  EXPECT_EQ(mesh.indices, ib);  // 30 triangles still fit the 50 made first
  IndexedMeshBuffer sprites;
  sprites.Reserve24(10, 5);
  EXPECT_EQ(sprites.vertices.buffer->Length(), 10 * sizeof(SpriteVertex));
}

TEST_F(QuadBuffersTest, ReserveQuadsFillsIndicesWithinSixteenBits) {
  IndexedMeshBuffer mesh;
  mesh.ReserveQuads(0);
  EXPECT_EQ(mesh.indices, nullptr);
  EXPECT_EQ(mesh.triangleCount, 0u);
  mesh.ReserveQuads(2);
  ASSERT_NE(mesh.indices, nullptr);
  // Quad k uses vertices 4k to 4k + 3 as two triangles, 0 1 2 and 2 1 3, so the second quad
  // repeats the pattern with 4 added.
  const uint16_t* i = reinterpret_cast<const uint16_t*>(mesh.indices->Bytes().data());
  EXPECT_EQ(std::vector<uint16_t>(i, i + 12), (std::vector<uint16_t>{0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7}));
  // An oversized request is cut to the limit rather than refused, and both counts show the cut
  // value.
  mesh.ReserveQuads(1'000'000);
  EXPECT_EQ(mesh.triangleCount, 2 * IndexedMeshBuffer::kMaxQuads);
  EXPECT_EQ(mesh.vertices.vertexCount, int32_t(kMaxRibbonVertices));
}

TEST_F(QuadBuffersTest, CornerAlphaAndColour) {
  QuadMesh quad;
  quad.CreateWorldColoredRect({0, 0, 10, 20}, 0x80112233u);
  // The four values go to vertices 0, 2, 1 and 3, in that order.
  quad.SetCornerAlpha(1, 1, 0, 0);
  // SetColor replaces red, green and blue and keeps the alpha of each vertex; the zero top byte of
  // the argument has no effect.
  quad.SetColor(0x00AABBCC);
  auto* v = quad.vertices.Lock<WorldColoredVertex>();
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v[0].y, 20);  // c0 lower left
  EXPECT_EQ(v[0].colour, 0xFFAABBCCu);
  EXPECT_EQ(v[2].colour, 0xFFAABBCCu);
  EXPECT_EQ(v[1].colour, 0x00AABBCCu);
  EXPECT_EQ(v[3].colour, 0x00AABBCCu);
  quad.vertices.Unlock();
  // Out-of-range fades clamp instead of wrapping.
  quad.SetCornerAlpha(1.01f, -0.01f, 2, -1);
  v = quad.vertices.Lock<WorldColoredVertex>();
  EXPECT_EQ(v[0].colour >> 24, 255u);
  EXPECT_EQ(v[2].colour >> 24, 0u);
  EXPECT_EQ(v[1].colour >> 24, 255u);
  EXPECT_EQ(v[3].colour >> 24, 0u);
  quad.vertices.Unlock();
}

TEST_F(QuadBuffersTest, LockableDeviceBufferKeepsWhatItIsAskedToKeep) {
  RibbonDeviceIndices buffer;
  // Nothing has been allocated yet, so there is nothing to lock.
  EXPECT_EQ(buffer.Lock(), nullptr);
  uint16_t* p = buffer.ReplaceLocked(4, 0);
  ASSERT_NE(p, nullptr);
  for (uint16_t i = 0; i < 4; ++i) p[i] = uint16_t(i + 7);
  // The buffer is still locked here. It grows to 8 indices and carries over the first 3, which are
  // 7, 8 and 9; the fourth old value is not asked for and not checked.
  p = buffer.ReplaceLocked(8, 3);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(buffer.Capacity(), 8u);
  EXPECT_EQ(p[0], 7);
  EXPECT_EQ(p[2], 9);
  buffer.Unlock();
  EXPECT_EQ(buffer.Buffer()->Length(), 16u);
}

}  // namespace
}  // namespace zor::test

namespace zor::test {
namespace {

TEST_F(QuadBuffersTest, QuadBufferStartsTransparentWithCornerCoordinates) {
  QuadBuffer buffer;
  buffer.InitQuads(2);
  EXPECT_EQ(buffer.triangleCount, 4u);
  // Two quads have 12 indices of 2 bytes each.
  EXPECT_EQ(buffer.indices->Length(), 24u);
  auto* v = buffer.vertices.Lock<SpriteVertex>();
  ASSERT_NE(v, nullptr);
  // Vertices 4 to 7 belong to the second quad, so these checks show that the filling goes past the
  // first.
  EXPECT_EQ(v[4].colour, 0u);
  EXPECT_EQ(v[5].u, 0);
  EXPECT_EQ(v[5].v, 0);
  EXPECT_EQ(v[6].u, 1);
  EXPECT_EQ(v[6].v, 1);
  buffer.vertices.Unlock();
  // A negative count acts as zero and also drops the indices made before.
  buffer.InitQuads(-3);
  EXPECT_EQ(buffer.indices, nullptr);
}

TEST_F(QuadBuffersTest, DrawWithTechniqueWrapsSamplersWhenAsked) {
  IndexedMeshBuffer mesh;
  mesh.ReserveQuads(1);
  mesh.drawTriangleCount = 2;
  RecordingEffect effect;
  Device().BeginScene();
  // The recorded draw carries the device state of its moment, so the wrap mode asked for by the
  // last argument can be read from it afterwards.
  mesh.DrawWithTechnique32(effect, "Glow", true);
  ASSERT_EQ(Device().Draws().size(), 1u);
  EXPECT_EQ(effect.techniques, std::vector<std::string>{"Glow"});
  EXPECT_EQ(Device().Draws()[0].state.sampler[1][gfx::D3DSAMP_ADDRESSU], gfx::D3DTADDRESS_WRAP);
  EXPECT_EQ(Device().Draws()[0].call.stride, 32u);
}

TEST(VectorHelpersTest, SectorsAndRotations) {
  EXPECT_EQ(RotationBetweenVectors({1, 0, 0}, {2, 0, 0}), Matrix{});
  // Only the rotation part is compared, with a tolerance, because the cosine of a rounded quarter
  // turn is not exactly 0.
  const Matrix quarter = RotationBetweenVectors({1, 0, 0}, {0, 1, 0});
  const Matrix expected = MatrixRotationZ(-std::numbers::pi_v<float> / 2);
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 2; ++c) EXPECT_NEAR(quarter.m[r][c], expected.m[r][c], 1e-6);
  SRand(1);
  // A sector from 90 to 90 degrees holds one direction, so the result does not depend on the
  // number drawn.
  const Vec3 down = RandomDirectionInSector(2, 90, 90);
  EXPECT_NEAR(down.x, 0, 1e-5);
  EXPECT_NEAR(down.y, -2, 1e-5);
  // After seed 1 the second number is 18467 and the third 6334, so the next value tells how many
  // the helper consumed.
  EXPECT_EQ(Rand(), 18467);  // one draw taken
  SRand(1);
  const Vec3 flat = RandomDirectionInSector3D(1, 0, 0);
  EXPECT_NEAR(flat.x, 1, 1e-6);
  EXPECT_EQ(Rand(), 6334);  // two draws taken
  // The point itself must stay in place, so the translation is p - p x scale: 10 - 20 = -10 and 20
  // - 40 = -20.
  const Matrix s = ScaleAboutPoint({10, 20, 0}, 2, 2, 1);
  EXPECT_EQ(s.m[3][0], -10.0f);
  EXPECT_EQ(s.m[3][1], -20.0f);
}

}  // namespace
}  // namespace zor::test
