#include "platform/media/fvf_mesh.h"

#include <cstring>

namespace zor {
namespace {

constexpr uint32_t kPositionMask = 0x400E;
constexpr uint32_t kXyzw = 0x4002;
constexpr uint32_t kTexCountShift = 8;
constexpr uint32_t kLastBetaFlags = 0x1000 | 0x8000;
constexpr uint32_t kKnownBits = kPositionMask | fvf::kNormal | fvf::kPSize | fvf::kDiffuse |
                                fvf::kSpecular | 0x0F00 | kLastBetaFlags | 0xFFFF0000u;
constexpr uint32_t k32BitIndices = 0x001;

uint32_t PositionSize(uint32_t format) {
  switch (format & kPositionMask) {
    case fvf::kXyz: return 12;
    case fvf::kXyzRhw: return 16;
    case kXyzw: return 16;
    case 0x006: return 16;  // XYZ and 1 to 5 blend weights
    case 0x008: return 20;
    case 0x00A: return 24;
    case 0x00C: return 28;
    case 0x00E: return 32;
    default: return 0;
  }
}

}  // namespace

uint32_t FvfVertexSize(uint32_t format) {
  if ((format & ~kKnownBits) != 0) return 0;
  uint32_t size = PositionSize(format);
  if (size == 0) return 0;
  if (format & fvf::kNormal) size += 12;
  if (format & fvf::kPSize) size += 4;
  if (format & fvf::kDiffuse) size += 4;
  if (format & fvf::kSpecular) size += 4;
  const uint32_t sets = format >> kTexCountShift & 0xF;
  if (sets > 8) return 0;
  static constexpr uint32_t kCoordBytes[4] = {8, 12, 16, 4};
  for (uint32_t i = 0; i < sets; ++i) size += kCoordBytes[format >> (16 + 2 * i) & 3];
  return size;
}

std::optional<FvfMesh> MakeFvfMesh(uint32_t face_count, uint32_t vertex_count, uint32_t options,
                                   uint32_t format, uint32_t stride,
                                   std::span<const uint8_t> vertex_bytes,
                                   std::span<const uint8_t> index_bytes,
                                   std::span<const uint8_t> attribute_bytes) {
  if (stride == 0 || stride != FvfVertexSize(format) || (options & k32BitIndices)) return std::nullopt;
  if (vertex_count == 0 || vertex_count > 0x10000 || face_count == 0) return std::nullopt;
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
