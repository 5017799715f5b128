/*
 * Works on triangle meshes stored as flat index lists, three indices per face: it derives vertex
 * normals, regroups faces by attribute and measures a bounding sphere. The two functions that take
 * a mesh change it in place and use its indices unchecked, so each index must be below the vertex
 * count. SortAndCompact also needs three indices for each attribute.
 */
#include "platform/media/mesh_data.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "core/math/vector.h"

namespace zor {
namespace {

// Vec3Normalize, except that a NaN length (from stored positions) also gives
// the zero vector.
Vec3 Normalised(Vec3 a) {
  const float len = Vec3Length(a);
  return len > 0 ? Vec3{a.x / len, a.y / len, a.z / len} : Vec3{};
}

// Angle between the edges from `at` to `a` and to `b`.
float CornerAngle(Vec3 at, Vec3 a, Vec3 b) {
  const Vec3 e1 = Normalised(a - at), e2 = Normalised(b - at);
  // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN. A
  // zero-length edge gives a dot product of 0, so a right angle.
  return std::acos(std::clamp(Vec3Dot(e1, e2), -1.0f, 1.0f));
}

}  // namespace

// Larger indices would wrap (65536 becomes 0), so FitsSixteenBitIndices must hold first.
std::vector<uint16_t> MeshGeometry::SixteenBitIndices() const {
  return {indices.begin(), indices.end()};
}

void ComputeNormals(MeshGeometry& mesh) {
  std::vector<Vec3> sums(mesh.vertices.size());
  for (size_t f = 0; f + 2 < mesh.indices.size(); f += 3) {
    const uint32_t i[3] = {mesh.indices[f], mesh.indices[f + 1], mesh.indices[f + 2]};
    const Vec3 p[3] = {mesh.vertices[i[0]].position, mesh.vertices[i[1]].position,
                       mesh.vertices[i[2]].position};
    // A face without area gets a zero normal here and so adds nothing to the sums.
    const Vec3 n = Normalised(Vec3Cross(p[1] - p[0], p[2] - p[0]));
    for (int c = 0; c < 3; ++c) {
      const float w = CornerAngle(p[c], p[(c + 1) % 3], p[(c + 2) % 3]);
      sums[i[c]] += n * w;
    }
  }
  for (size_t v = 0; v < sums.size(); ++v) mesh.vertices[v].normal = Normalised(sums[v]);
}

void SortAndCompact(MeshGeometry& mesh) {
  const size_t faces = mesh.attributes.size();
  std::vector<uint32_t> order(faces);
  std::iota(order.begin(), order.end(), 0u);
  std::stable_sort(order.begin(), order.end(),
                   [&](uint32_t a, uint32_t b) { return mesh.attributes[a] < mesh.attributes[b]; });
  constexpr uint32_t kUnused = 0xFFFFFFFF;
  std::vector<uint32_t> remap(mesh.vertices.size(), kUnused);
  MeshGeometry out;
  out.indices.reserve(mesh.indices.size());
  out.attributes.reserve(faces);
  // With attributes {1, 0} and indices {0,1,2, 2,1,3}, face 1 goes first; old vertices 2, 1, 3, 0
  // become 0, 1, 2, 3 and the indices {0,1,2, 3,1,0}.
  for (uint32_t f : order) {
    out.attributes.push_back(mesh.attributes[f]);
    for (int c = 0; c < 3; ++c) {
      const uint32_t old = mesh.indices[size_t(f) * 3 + c];
      if (remap[old] == kUnused) {
        remap[old] = uint32_t(out.vertices.size());
        out.vertices.push_back(mesh.vertices[old]);
      }
      out.indices.push_back(remap[old]);
    }
  }
  mesh = std::move(out);
}

BoundingSphere ComputeBoundingSphere(const std::vector<MeshVertex>& vertices) {
  BoundingSphere s;
  if (vertices.empty()) return s;
  Vec3 sum;
  for (const MeshVertex& v : vertices) sum += v.position;
  const float inv = 1.0f / float(vertices.size());
  s.centre = sum * inv;
  for (const MeshVertex& v : vertices) s.radius = std::max(s.radius, Vec3Length(v.position - s.centre));
  return s;
}

}  // namespace zor
