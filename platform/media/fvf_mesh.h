#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace zor {

// A mesh made from raw vertex, index and attribute bytes, the way a stored
// mesh record is turned back into a mesh: 16-bit indices, three per face,
// one 32-bit attribute per face.
struct FvfMesh {
  uint32_t format = 0;
  uint32_t options = 0;
  uint32_t stride = 0;
  uint32_t vertex_count = 0;
  std::vector<uint8_t> vertices;
  std::vector<uint16_t> indices;
  std::vector<uint32_t> attributes;

  uint32_t FaceCount() const { return uint32_t(attributes.size()); }
};

// Checks the record against its own statements before anything is made: the
// stride must be the vertex size of a format the device can draw, the byte blocks exactly V x stride,
// F x 6 and F x 4, the options must not ask for 32-bit indices, and every
// index must name a vertex. Nothing when any of that fails.
std::optional<FvfMesh> MakeFvfMesh(uint32_t face_count, uint32_t vertex_count, uint32_t options,
                                   uint32_t format, uint32_t stride,
                                   std::span<const uint8_t> vertex_bytes,
                                   std::span<const uint8_t> index_bytes,
                                   std::span<const uint8_t> attribute_bytes);

}  // namespace zor
