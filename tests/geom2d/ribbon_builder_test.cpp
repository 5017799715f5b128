/*
 * Checks the builder that turns an offset polyline into a triangle strip mesh of centre, right and
 * left vertices. The offsetter computes its sides first, then creates a builder bound to an index
 * and a vertex buffer. Build appends to those buffers at the counts it is given and raises the
 * counts on success. The tests cover the exact layout, growth of the buffers, refusals that must
 * leave counts and locks as they were, and the validity of the indices.
 */
#include "geom2d/ribbon_builder.h"

#include <gtest/gtest.h>

#include <cmath>

#include "geom2d/straight_skeleton.h"
#include "tests/support/geometry.h"
#include "tests/support/memory_buffer.h"

namespace zor {
namespace {

using testing::MemoryBuffer;

// The builder is declared after the offsetter and the buffers it was made from, so it is destroyed
// before them. Both counts are kept between calls to Build, which makes a second call append to
// the first ribbon.
struct Ribbon {
  explicit Ribbon(const std::vector<Vec2>& points, float halfWidth = 10, uint32_t capacity = 1024)
      : vertices(capacity), indices(3 * capacity) {
    testing::SetPolyline(offsetter, points);
    offsetter.Compute(halfWidth);
    builder = offsetter.CreateMeshBuilder(indices, vertices);
  }
  bool Build(float width = 10, uint32_t colour = 0xFF112233) {
    // The callback supplies width and colour for the point it is asked about; here they are the
    // same for the whole ribbon.
    return builder->Build(triangles, vertexCount, [&](uint32_t, float& w, uint32_t& c) {
      w = width;
      c = colour;
    });
  }
  ZOR_StraightSkeletonOffset offsetter;
  MemoryBuffer<RibbonVertex> vertices;
  MemoryBuffer<uint16_t> indices;
  TQ_SafePtr<ZOR_StripeMeshBuilder> builder;
  uint32_t triangles = 0, vertexCount = 0;
};

TEST(RibbonBuilder, CornerRibbonLayout) {
  Ribbon r({{0, 0}, {100, 0}, {100, 100}});
  ASSERT_TRUE(r.Build());
  // Vertices are stored in blocks: centre 0 to 2, right 3 to 7, left 8 to 10. The texture
  // coordinate follows the block: 0.5, then 0, then 1.
  ASSERT_EQ(r.vertexCount, 11u);  // 3 centre, 5 right (1 + 3 + 1), 3 left
  ASSERT_EQ(r.triangles, 10u);
  const auto& v = r.vertices.Data();
  const float expectedTu[11] = {0.5f, 0.5f, 0.5f, 0, 0, 0, 0, 0, 1, 1, 1};
  for (int i = 0; i < 11; ++i) {
    EXPECT_EQ(v[i].tu0, expectedTu[i]) << i;
    EXPECT_EQ(v[i].tu1, v[i].tu0);
    EXPECT_EQ(v[i].tv0, 0);
    EXPECT_EQ(v[i].tv1, 0);
    EXPECT_EQ(v[i].colour, 0xFF112233u);
  }
  EXPECT_EQ(v[1].x, 100);  // centre of point 1
  EXPECT_NEAR(v[9].x, 90, 1e-3);  // left miter
  EXPECT_NEAR(v[9].y, 10, 1e-3);
  // Right side: column 0 closes its quad to centre 1; column 1 fans its
  // three further vertices around centre 1.
  const std::vector<uint16_t> expected = {0, 1, 3, 1, 3, 4, 1, 4, 5, 1, 5, 6, 1, 2, 6, 2, 6, 7,
                                          0, 1, 8, 1, 8, 9, 1, 2, 9, 2, 9, 10};
  // Ten triangles use 30 indices, six triangles on the right and four on the left; what lies
  // behind them in the buffer is not part of the ribbon.
  const std::vector<uint16_t> actual(r.indices.Data().begin(), r.indices.Data().begin() + 30);
  EXPECT_EQ(actual, expected);
  EXPECT_FALSE(r.vertices.locked);
  EXPECT_FALSE(r.indices.locked);
}

TEST(RibbonBuilder, AppendsAfterExistingContentAndGrowsKeepingIt) {
  // Room for 12 vertices holds the first ribbon of 11 but not a second one.
  Ribbon r({{0, 0}, {100, 0}, {100, 100}}, 10, 12);
  ASSERT_TRUE(r.Build());
  // Copied by value, because the next build replaces the storage it comes from.
  const RibbonVertex first = r.vertices.Data()[4];
  ASSERT_TRUE(r.Build());  // 22 vertices do not fit in 12: the buffers grow
  EXPECT_EQ(r.vertexCount, 22u);
  EXPECT_EQ(r.triangles, 20u);
  EXPECT_EQ(r.vertices.growCount, 1);
  EXPECT_GE(r.vertices.Capacity(), 22u + 1024u);
  EXPECT_EQ(r.vertices.Data()[4].x, first.x);
  EXPECT_EQ(r.vertices.Data()[4].y, first.y);
  // Entry 30 is the first one after the 10 triangles of the first ribbon, and 11 is that ribbon's
  // vertex count.
  EXPECT_EQ(r.indices.Data()[30], 11);  // the second ribbon's indices start at its own vertices
  EXPECT_EQ(r.vertices.lockCount, 2);  // one lock per build
}

TEST(RibbonBuilder, RefusesWhatItCannotWriteWholeAndLeavesNothingLocked) {
  {
    // A single point has no segment, so there is nothing to build.
    Ribbon r({{0, 0}});
    EXPECT_FALSE(r.Build());
  }
  {
    Ribbon r({{0, 0}, {10, 0}});
    // When the index buffer cannot be locked, the vertex buffer must not stay locked either.
    r.indices.failLock = true;
    EXPECT_FALSE(r.Build());
    EXPECT_FALSE(r.vertices.locked);
    EXPECT_EQ(r.vertexCount, 0u);
  }
  {
    // The two-point ribbon needs 6 vertices and the buffer holds 2, so Build depends on growing
    // it.
    Ribbon r({{0, 0}, {10, 0}}, 10, 2);
    r.vertices.failGrow = true;
    EXPECT_FALSE(r.Build());
    EXPECT_FALSE(r.vertices.locked);
    EXPECT_EQ(r.triangles, 0u);
  }
  {
    // Counts near the 16-bit limit: a ribbon that would pass it is refused
    // whole instead of wrapping indices onto earlier vertices.
    Ribbon r({{0, 0}, {10, 0}});
    // Six vertices on top of this count would pass the limit by one. Both counts must come back
    // unchanged, including the 7 triangles.
    r.vertexCount = kMaxRibbonVertices - 5;
    r.triangles = 7;
    EXPECT_FALSE(r.Build());
    EXPECT_EQ(r.vertexCount, kMaxRibbonVertices - 5);
    EXPECT_EQ(r.triangles, 7u);
    r.vertexCount = kMaxRibbonVertices - 6;  // exactly fits: 2 + 2 + 2 vertices
    // Assigned into the same member the builder was created with, so the builder sees the larger
    // buffer and needs no growth.
    r.vertices = MemoryBuffer<RibbonVertex>(kMaxRibbonVertices);
    EXPECT_TRUE(r.Build());
    EXPECT_EQ(r.vertexCount, kMaxRibbonVertices);
  }
}

TEST(RibbonBuilder, EveryIndexAddressesAWrittenVertex) {
  std::vector<Vec2> zigzag;
  // Corners are 5 apart along x with a half-width of 12, so the offsets of neighbouring corners
  // run into one another.
  for (int i = 0; i < 200; ++i) zigzag.push_back({i * 5.0f, (i % 2) * 7.0f + (i % 7 == 0 ? 0 : 1.0f)});
  Ribbon r(zigzag, 12);
  ASSERT_TRUE(r.Build(12));
  for (uint32_t i = 0; i < 3 * r.triangles; ++i) ASSERT_LT(r.indices.Data()[i], r.vertexCount);
  for (uint32_t i = 0; i < r.vertexCount; ++i)
    ASSERT_TRUE(std::isfinite(r.vertices.Data()[i].x) && std::isfinite(r.vertices.Data()[i].y));
}

}  // namespace
}  // namespace zor
