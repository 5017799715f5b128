/*
 * Checks mesh routines on tiny hand-made meshes whose results can be worked out on paper. The
 * geometry tests cover the bounding sphere and the reordering of faces and vertices, and the last
 * test feeds raw byte records to MakeFvfMesh, which gives no mesh when counts, sizes and format
 * disagree.
 */
#include "platform/media/fvf_mesh.h"
#include "platform/media/mesh_data.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zor {
namespace {

TEST(MeshGeometry, BoundingSphereIsTheMeanAndTheFarthestPoint) {
  std::vector<MeshVertex> v(4);
  v[0].position = {0, 0, 0};
  v[1].position = {4, 0, 0};
  v[2].position = {0, 4, 0};
  // The repeated origin counts in the mean: x is 4 / 4 = 1, not 4 / 3. The farthest point (4, 0,
  // 0) is then sqrt(9 + 1) away.
  v[3].position = {0, 0, 0};
  const BoundingSphere s = ComputeBoundingSphere(v);
  EXPECT_FLOAT_EQ(s.centre.x, 1.0f);
  EXPECT_FLOAT_EQ(s.centre.y, 1.0f);
  EXPECT_FLOAT_EQ(s.radius, std::sqrt(10.0f));
  EXPECT_FLOAT_EQ(ComputeBoundingSphere({}).radius, 0.0f);
}

TEST(MeshGeometry, CompactDropsUnusedVerticesAndKeepsFirstUseOrder) {
  MeshGeometry m;
  m.vertices.resize(5);
  for (int i = 0; i < 5; ++i) m.vertices[i].position = {float(i), 0, 0};
  m.indices = {4, 2, 0, 2, 4, 1};
  m.attributes = {7, 3};
  // Faces are sorted by attribute first, giving 2, 4, 1, 4, 2, 0; numbering vertices by first use
  // then maps 2, 4, 1, 0 to 0, 1, 2, 3.
  SortAndCompact(m);
  ASSERT_EQ(m.vertices.size(), 4u);  // vertex 3 is unused
  EXPECT_EQ(m.attributes, (std::vector<uint32_t>{3, 7}));
  EXPECT_EQ(m.indices, (std::vector<uint32_t>{0, 1, 2, 1, 0, 3}));
  EXPECT_FLOAT_EQ(m.vertices[0].position.x, 2.0f);
  EXPECT_FLOAT_EQ(m.vertices[3].position.x, 0.0f);
  EXPECT_EQ(m.SixteenBitIndices(), (std::vector<uint16_t>{0, 1, 2, 1, 0, 3}));
}

TEST(FvfMesh, RecordsAreCheckedAgainstTheirStatedSizes) {
  const std::vector<uint8_t> vertices(3 * 24, 0);
  const std::vector<uint8_t> indices = {0, 0, 1, 0, 2, 0};
  const std::vector<uint8_t> attributes = {1, 0, 0, 0};
  const auto mesh = MakeFvfMesh(1, 3, 0, 0x142, 24, vertices, indices, attributes);
  ASSERT_TRUE(mesh);
  EXPECT_EQ(mesh->FaceCount(), 1u);
  EXPECT_EQ(mesh->indices[2], 2);
  EXPECT_EQ(mesh->attributes[0], 1u);

  const std::vector<uint8_t> past = {0, 0, 1, 0, 3, 0};
  // These 96 bytes match three vertices of stride 32, so the first refusal rests on the stride
  // alone.
  const std::vector<uint8_t> big(3 * 32, 0);
  EXPECT_FALSE(MakeFvfMesh(1, 3, 0, 0x142, 32, big, indices, attributes)) << "stride not the format's";
  EXPECT_FALSE(MakeFvfMesh(1, 3, 0, 0x006, 16, std::vector<uint8_t>(48), indices, attributes)) << "blend weights";
  EXPECT_FALSE(MakeFvfMesh(1, 3, 0, 0x142, 24, big, indices, attributes)) << "vertex bytes";
  EXPECT_FALSE(MakeFvfMesh(2, 3, 0, 0x142, 24, vertices, indices, attributes)) << "face count";
  EXPECT_FALSE(MakeFvfMesh(1, 3, 0, 0x142, 24, vertices, past, attributes)) << "index past vertices";
  EXPECT_FALSE(MakeFvfMesh(1, 3, 1, 0x142, 24, vertices, indices, attributes)) << "32-bit indices";
  EXPECT_FALSE(MakeFvfMesh(1, 70000, 0, 0x142, 24, vertices, indices, attributes)) << "too many vertices";
  EXPECT_FALSE(MakeFvfMesh(0, 3, 0, 0x142, 24, vertices, {}, {})) << "no faces";
}

}  // namespace
}  // namespace zor
