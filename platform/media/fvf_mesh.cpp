/*
 * Turns the raw byte blocks of a stored mesh into typed arrays, or gives nothing when the sizes,
 * format or indices disagree. Sizes are checked before any copying, and indices once they are
 * readable as numbers.
 */
#include "platform/media/fvf_mesh.h"

#include <cstring>

#include "platform/device/fvf.h"

namespace zor {
namespace {

constexpr uint32_t k32BitIndices = 0x001;

}  // namespace

std::optional<FvfMesh> MakeFvfMesh(uint32_t face_count, uint32_t vertex_count, uint32_t options,
                                   uint32_t format, uint32_t stride,
                                   std::span<const uint8_t> vertex_bytes,
                                   std::span<const uint8_t> index_bytes,
                                   std::span<const uint8_t> attribute_bytes) {
  // Zero is tested separately, as it would otherwise match a layout whose stride is zero.
  if (stride == 0 || stride != gfx::LayoutOfFvf(format).stride || (options & k32BitIndices)) return std::nullopt;
  // 0x10000 vertices are still allowed because the highest 16-bit index, 0xFFFF, names the last of
  // them.
  if (vertex_count == 0 || vertex_count > 0x10000 || face_count == 0) return std::nullopt;
  // The products are 64-bit so that large counts cannot wrap round to a matching size. Four
  // vertices of stride 32 and two faces need 128, 12 and 8 bytes.
  if (vertex_bytes.size() != uint64_t(vertex_count) * stride ||
      index_bytes.size() != uint64_t(face_count) * 6 ||
      attribute_bytes.size() != uint64_t(face_count) * 4) {
    return std::nullopt;
  }
  FvfMesh mesh;
  mesh.format = format;
  mesh.options = options;
  mesh.stride = stride;
  mesh.vertex_count = vertex_count;
  mesh.vertices.assign(vertex_bytes.begin(), vertex_bytes.end());
  mesh.indices.resize(size_t(face_count) * 3);
  std::memcpy(mesh.indices.data(), index_bytes.data(), index_bytes.size());
  for (uint16_t i : mesh.indices) {
    if (i >= vertex_count) return std::nullopt;
  }
  mesh.attributes.resize(face_count);
  std::memcpy(mesh.attributes.data(), attribute_bytes.data(), attribute_bytes.size());
  return mesh;
}

}  // namespace zor
