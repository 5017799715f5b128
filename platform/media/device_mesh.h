#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/device/device.h"
#include "platform/media/fvf_mesh.h"
#include "platform/media/mesh_data.h"

namespace zor {

// A run of consecutive faces with one attribute.
struct MeshSubset {
  uint32_t attribute = 0;
  uint32_t first_face = 0;
  uint32_t face_count = 0;
};

// A mesh in device buffers (write-only, managed pool, 16-bit indices).
struct DeviceMesh {
  std::shared_ptr<gfx::VertexBuffer> vertices;
  std::shared_ptr<gfx::IndexBuffer> indices;
  uint32_t fvf = 0;
  uint32_t stride = 0;
  uint32_t vertex_count = 0;
  uint32_t face_count = 0;
  std::vector<MeshSubset> subsets;

  // Draws every face with `attribute` as a triangle list, setting the vertex
  // format, stream 0 and the indices.
  void DrawSubset(gfx::Device& device, uint32_t attribute) const;
};

// XYZ | NORMAL | TEX1 vertices of a loaded mesh; nothing when it has more
// vertices than 16-bit indices reach, or the device refuses the buffers.
std::optional<DeviceMesh> UploadMesh(gfx::Device& device, const MeshGeometry& mesh);
// A mesh made from a stored record, in its own vertex format.
std::optional<DeviceMesh> UploadMesh(gfx::Device& device, const FvfMesh& mesh);

}  // namespace zor
