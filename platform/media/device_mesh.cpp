/*
 * Copies a mesh into device vertex and index buffers and draws it one attribute at a time. Both
 * upload calls end in one routine, which creates the buffers, fills them and folds the per-face
 * attributes into runs. Drawing walks those runs, so a face is reached through its run's first
 * face and length.
 */
#include "platform/media/device_mesh.h"

#include <cstring>

namespace zor {
namespace {

constexpr uint32_t kMeshFvf = gfx::D3DFVF_XYZ | gfx::D3DFVF_NORMAL | gfx::D3DFVF_TEX1;

// A lock of offset 0 and size 0 covers the whole buffer, which must therefore hold at least `size`
// bytes. A null buffer counts as failure, so the caller needs no test after creating it.
template <class Buffer>
bool Fill(const std::shared_ptr<Buffer>& buffer, const void* bytes, size_t size) {
  void* p = nullptr;
  if (!buffer || !buffer->Lock(0, 0, &p, 0)) return false;
  std::memcpy(p, bytes, size);
  buffer->Unlock();
  return true;
}

// Faces keep their order and are not sorted: attributes 4, 4, 7, 4 give runs (4, 0, 2), (7, 2, 1)
// and (4, 3, 1), so one attribute can own several runs.
std::vector<MeshSubset> Runs(const std::vector<uint32_t>& attributes) {
  std::vector<MeshSubset> runs;
  for (uint32_t f = 0; f < attributes.size(); ++f) {
    if (runs.empty() || runs.back().attribute != attributes[f]) runs.push_back({attributes[f], f, 0});
    ++runs.back().face_count;
  }
  return runs;
}

std::optional<DeviceMesh> Upload(gfx::Device& device, uint32_t fvf, uint32_t stride,
                                 uint32_t vertex_count, const void* vertices,
                                 const std::vector<uint16_t>& indices,
                                 const std::vector<uint32_t>& attributes) {
  DeviceMesh mesh;
  mesh.fvf = fvf;
  mesh.stride = stride;
  mesh.vertex_count = vertex_count;
  mesh.face_count = uint32_t(attributes.size());
  const size_t vertex_bytes = size_t(vertex_count) * stride;
  mesh.vertices = device.CreateVertexBuffer(uint32_t(vertex_bytes), gfx::D3DUSAGE_WRITEONLY, fvf,
                                            gfx::D3DPOOL_MANAGED);
  mesh.indices = device.CreateIndexBuffer(uint32_t(indices.size() * 2), gfx::D3DUSAGE_WRITEONLY,
                                          gfx::D3DFMT_INDEX16, gfx::D3DPOOL_MANAGED);
  if (!Fill(mesh.vertices, vertices, vertex_bytes) ||
      !Fill(mesh.indices, indices.data(), indices.size() * 2)) {
    return std::nullopt;
  }
  mesh.subsets = Runs(attributes);
  return mesh;
}

}  // namespace

void DeviceMesh::DrawSubset(gfx::Device& device, uint32_t attribute) const {
  device.SetFVF(fvf);
  device.SetStreamSource(0, vertices, 0, stride);
  device.SetIndices(indices);
  for (const MeshSubset& s : subsets) {
    if (s.attribute != attribute) continue;
    // Three indices per face: a run whose first face is 2 starts at index 6.
    device.DrawIndexedPrimitive(gfx::D3DPT_TRIANGLELIST, 0, 0, vertex_count, s.first_face * 3,
                                s.face_count);
  }
}

std::optional<DeviceMesh> UploadMesh(gfx::Device& device, const MeshGeometry& mesh) {
  // Has to come before SixteenBitIndices, which can only hold vertex numbers up to 65535.
  if (mesh.Empty() || !mesh.FitsSixteenBitIndices()) return std::nullopt;
  return Upload(device, kMeshFvf, sizeof(MeshVertex), uint32_t(mesh.vertices.size()),
                mesh.vertices.data(), mesh.SixteenBitIndices(), mesh.attributes);
}

// Relies on the counts, stride and indices agreeing, as MakeFvfMesh leaves them.
std::optional<DeviceMesh> UploadMesh(gfx::Device& device, const FvfMesh& mesh) {
  return Upload(device, mesh.format, mesh.stride, mesh.vertex_count, mesh.vertices.data(),
                mesh.indices, mesh.attributes);
}

}  // namespace zor
