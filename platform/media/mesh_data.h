#pragma once
#include <cstdint>
#include <vector>

#include "core/math/types.h"

namespace zor {

// A vertex of the XYZ | NORMAL | TEX1 layout: 32 bytes.
struct MeshVertex {
  Vec3 position;
  Vec3 normal;
  float u = 0, v = 0;
};
static_assert(sizeof(MeshVertex) == 32);

struct BoundingSphere {
  Vec3 centre;
  float radius = 0;
};

// A triangle mesh in system memory: three indices and one attribute (subset
// id) per face.
struct MeshGeometry {
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;
  std::vector<uint32_t> attributes;

  uint32_t FaceCount() const { return uint32_t(attributes.size()); }
  bool Empty() const { return attributes.empty(); }
  // Whether every index fits 16 bits, and the indices in that form.
  bool FitsSixteenBitIndices() const { return vertices.size() <= 0x10000; }
  std::vector<uint16_t> SixteenBitIndices() const;
};

// Vertex normals as the mesh library computes them without adjacency: each
// face's normal cross(p1 - p0, p2 - p0), normalised, added to its three
// vertices weighted by the angle at that vertex; the sums normalised (a
// vertex no face touches keeps a zero normal).
void ComputeNormals(MeshGeometry& mesh);

// The in-place optimisation the loader asks for: faces sorted by attribute
// (stable), vertices no face uses dropped and the rest renumbered in order of
// first use.
void SortAndCompact(MeshGeometry& mesh);

// Centre = the mean of the positions, radius = the largest distance from it.
BoundingSphere ComputeBoundingSphere(const std::vector<MeshVertex>& vertices);

}  // namespace zor
