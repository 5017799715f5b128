/*
 * Uploads meshes to a recording device and inspects the buffers and draw calls that result. One
 * mesh is parsed from X file text, the other built from raw vertex, index and attribute bytes;
 * both then pass through UploadMesh and DrawSubset. The recorded draws tell where in the index
 * buffer a subset starts, so the grouping of triangles can be checked without a window.
 */
#include "platform/media/device_mesh.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/device/recording/recording_device.h"
#include "platform/media/x_mesh.h"

namespace zor {
namespace {

TEST(DeviceMesh, LoadedMeshesDrawTheirSubsetsFromManagedBuffers) {
  const std::string file =
      "xof 0303txt 0032\nMesh { 4; 0;0;0;, 0;1;0;, 1;1;0;, 1;0;0;; 2; 3;0,1,2;, 3;0,2,3;;\n"
      "MeshMaterialList { 2; 2; 1,0;; } }\n";
  const auto x = LoadXMesh({reinterpret_cast<const uint8_t*>(file.data()), file.size()});
  ASSERT_TRUE(x);
  gfx::RecordingDevice device(16, 16);
  const auto mesh = UploadMesh(device, x->mesh);
  ASSERT_TRUE(mesh);
  // Position 12 bytes, normal 12 and one texture coordinate pair 8.
  EXPECT_EQ(mesh->stride, 32u);
  EXPECT_EQ(mesh->fvf, uint32_t(gfx::D3DFVF_XYZ | gfx::D3DFVF_NORMAL | gfx::D3DFVF_TEX1));
  EXPECT_EQ(mesh->vertices->Length(), 4u * 32);
  // Two triangles of three 16-bit indices each.
  EXPECT_EQ(mesh->indices->Length(), 2u * 6);
  EXPECT_EQ(mesh->vertices->Usage(), gfx::D3DUSAGE_WRITEONLY);
  EXPECT_EQ(mesh->vertices->Pool(), gfx::D3DPOOL_MANAGED);

  mesh->DrawSubset(device, 1);
  ASSERT_EQ(device.Draws().size(), 1u);
  const gfx::RecordedDraw& draw = device.Draws()[0];
  EXPECT_EQ(draw.call.primitive_count, 1u);
  EXPECT_EQ(draw.call.first_index, 3u);  // material 1 sorts after material 0
  // No triangle has material 7, so no draw is added.
  mesh->DrawSubset(device, 7);
  EXPECT_EQ(device.Draws().size(), 1u);
}

TEST(DeviceMesh, StoredRecordsKeepTheirFormatAndDrawEveryRunOfASubset) {
  struct Vertex {
    float x, y, z, nx, ny, nz;
  };
  const Vertex v[3] = {{0, 0, 0, 0, 0, -1}, {0, 1, 0, 0, 0, -1}, {1, 0, 0, 0, 0, -1}};
  std::vector<uint8_t> vertices(sizeof v);
  std::memcpy(vertices.data(), v, sizeof v);
  const std::vector<uint8_t> indices = {0, 0, 1, 0, 2, 0, 0, 0, 2, 0, 1, 0, 1, 0, 2, 0, 0, 0};
  // Little-endian 32-bit attributes, one per triangle: 1, 2, 1. Subset 1 is split by the triangle
  // of subset 2.
  const std::vector<uint8_t> attributes = {1, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0};
  const auto record = MakeFvfMesh(3, 3, 0, gfx::D3DFVF_XYZ | gfx::D3DFVF_NORMAL, 24, vertices,
                                  indices, attributes);
  ASSERT_TRUE(record);
  gfx::RecordingDevice device(16, 16);
  const auto mesh = UploadMesh(device, *record);
  ASSERT_TRUE(mesh);
  // Three runs, not two subsets: the stored order is kept.
  EXPECT_EQ(mesh->subsets.size(), 3u);
  mesh->DrawSubset(device, 1);
  ASSERT_EQ(device.Draws().size(), 2u);
  // The second run of subset 1 is triangle 2, so it starts at index 2 * 3 = 6.
  EXPECT_EQ(device.Draws()[1].call.first_index, 6u);
}

}  // namespace
}  // namespace zor
