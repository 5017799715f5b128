/*
 * Merges the meshes of a .X file into one indexed triangle mesh. The parsed objects are walked
 * from the roots down, frames passing their combined transform to the frames and meshes inside
 * them. One builder collects the result, so vertex indices and material numbers carry on from mesh
 * to mesh. Only after the last mesh are normals computed, faces sorted and the bounding sphere
 * taken.
 */
#include "platform/media/x_mesh.h"

#include <cmath>
#include <unordered_map>

#include "core/math/matrix.h"
#include "platform/media/x_file_parser.h"

namespace zor {
namespace {

// Reads the numbers of one data object in order, checking counts against
// what is left.
class Numbers {
 public:
  explicit Numbers(const std::vector<double>& v) : v_(v) {}
  // Reads a whole number from 0 to 4294967295; the negated comparison also turns NaN away. With
  // per_item set, that many items must still fit: with 9 numbers left and 3 per item, a count of 3
  // passes and 4 fails. Zero skips that check.
  bool Count(uint32_t& out, size_t per_item) {
    double d;
    if (!Next(d) || !(d >= 0 && d <= 4294967295.0) || d != std::floor(d)) return false;
    out = uint32_t(d);
    return per_item == 0 || (v_.size() - i_) / per_item >= out;
  }
  bool Index(uint32_t& out, uint32_t limit) { return Count(out, 0) && out < limit; }
  bool Next(double& out) {
    if (i_ >= v_.size()) return false;
    out = v_[i_++];
    return true;
  }
  float Float() { return float(v_[i_++]); }  // after Count has checked the room

 private:
  const std::vector<double>& v_;
  size_t i_ = 0;
};

// Gives the first child of that type; later ones are ignored.
const XObject* FindChild(const XObject& obj, const char* type) {
  for (const XObject& c : obj.children) {
    if (c.type == type) return &c;
  }
  return nullptr;
}

// Treats p as a row vector with w = 1, so the translation sits in row 3 of the matrix. A resulting
// w of 0 is replaced by 1 to avoid dividing by zero.
Vec3 TransformCoord(Vec3 p, const Matrix& m) {
  float out[4];
  for (int j = 0; j < 4; ++j) out[j] = p.x * m.m[0][j] + p.y * m.m[1][j] + p.z * m.m[2][j] + m.m[3][j];
  const float w = out[3] != 0 ? out[3] : 1.0f;
  return {out[0] / w, out[1] / w, out[2] / w};
}

class MeshBuilder {
 public:
  bool AddMesh(const XObject& obj, const Matrix& world);
  bool AddFrame(const XObject& frame, const Matrix& parent);
  MeshGeometry& Result() { return mesh_; }

 private:
  MeshGeometry mesh_;
  uint32_t material_base_ = 0;
};

bool MeshBuilder::AddFrame(const XObject& frame, const Matrix& parent) {
  Matrix world = parent;
  if (const XObject* m = FindChild(frame, "FrameTransformMatrix")) {
    if (m->numbers.size() < 16) return false;
    Matrix local;
    // The 16 numbers are stored row by row, so number 13 lands in m[3][1], the y translation.
    for (int k = 0; k < 16; ++k) local.m[k / 4][k % 4] = float(m->numbers[k]);
    // With row vectors the left factor applies first: the frame's own transform, then its
    // parent's.
    world = MatrixMultiply(local, parent);
  }
  for (const XObject& c : frame.children) {
    if (c.type == "Mesh" && !AddMesh(c, world)) return false;
    if (c.type == "Frame" && !AddFrame(c, world)) return false;
  }
  return true;
}

bool MeshBuilder::AddMesh(const XObject& obj, const Matrix& world) {
  Numbers in(obj.numbers);
  uint32_t vertex_count = 0, face_count = 0;
  if (!in.Count(vertex_count, 3)) return false;
  std::vector<Vec3> positions(vertex_count);
  // The braced list guarantees that the three reads happen left to right, as x, y, z.
  for (Vec3& p : positions) p = TransformCoord({in.Float(), in.Float(), in.Float()}, world);
  if (!in.Count(face_count, 1)) return false;
  std::vector<std::vector<uint32_t>> faces(face_count);
  for (auto& face : faces) {
    uint32_t k = 0;
    if (!in.Count(k, 1)) return false;
    face.resize(k);
    for (uint32_t& i : face) {
      if (!in.Index(i, vertex_count)) return false;
    }
  }

  // File normals only decide where vertices split.
  std::vector<std::vector<uint32_t>> normal_faces;
  if (const XObject* normals = FindChild(obj, "MeshNormals")) {
    Numbers n(normals->numbers);
    uint32_t normal_count = 0, normal_face_count = 0;
    double skip;
    if (!n.Count(normal_count, 3)) return false;
    // The normals' values are stepped over to reach the face list; only their indices are used.
    for (size_t k = 0; k < size_t(normal_count) * 3; ++k) n.Next(skip);
    if (!n.Count(normal_face_count, 1) || normal_face_count != face_count) return false;
    normal_faces.resize(face_count);
    for (uint32_t f = 0; f < face_count; ++f) {
      uint32_t k = 0;
      if (!n.Count(k, 1) || k != faces[f].size()) return false;
      normal_faces[f].resize(k);
      for (uint32_t& i : normal_faces[f]) {
        if (!n.Index(i, normal_count)) return false;
      }
    }
  }

  std::vector<float> uv;
  if (const XObject* coords = FindChild(obj, "MeshTextureCoords")) {
    Numbers t(coords->numbers);
    uint32_t count = 0;
    if (!t.Count(count, 2) || count != vertex_count) return false;
    uv.resize(size_t(count) * 2);
    for (float& c : uv) c = t.Float();
  }

  std::vector<uint32_t> materials(face_count, 0);
  uint32_t material_count = 1;
  if (const XObject* list = FindChild(obj, "MeshMaterialList")) {
    Numbers m(list->numbers);
    uint32_t listed = 0;
    if (!m.Count(material_count, 0) || !m.Count(listed, 1)) return false;
    for (uint32_t f = 0; f < face_count; ++f) {
      if (f < listed && !m.Count(materials[f], 0)) return false;
      // Faces past the end of the list repeat the last listed material, so a list with one entry
      // covers the whole mesh.
      if (f >= listed && f > 0) materials[f] = materials[f - 1];
    }
  }

  // Maps a position and normal index pair to its output vertex, the position in the low 32 bits
  // and the normal in the high 32. Position 5 used with normals 2 and 7 gives two vertices. The
  // map is local to this mesh, so meshes never share vertices.
  std::unordered_map<uint64_t, uint32_t> corners;
  auto vertex_of = [&](uint32_t f, size_t c) {
    const uint32_t p = faces[f][c];
    const uint64_t normal = normal_faces.empty() ? 0 : normal_faces[f][c];
    const auto [it, added] = corners.try_emplace(uint64_t(p) | normal << 32, uint32_t(mesh_.vertices.size()));
    if (added) {
      MeshVertex v;
      v.position = positions[p];
      if (!uv.empty()) {
        v.u = uv[size_t(p) * 2];
        v.v = uv[size_t(p) * 2 + 1];
      }
      mesh_.vertices.push_back(v);
    }
    return it->second;
  };
  for (uint32_t f = 0; f < face_count; ++f) {
    // Fans out from corner 0: five corners give (0,1,2), (0,2,3) and (0,3,4). A face with fewer
    // than three corners adds nothing.
    for (size_t c = 2; c < faces[f].size(); ++c) {
      mesh_.indices.push_back(vertex_of(f, 0));
      mesh_.indices.push_back(vertex_of(f, c - 1));
      mesh_.indices.push_back(vertex_of(f, c));
      mesh_.attributes.push_back(material_base_ + materials[f]);
    }
  }
  // Moves the next mesh's materials past this one's: after a mesh with 3 materials, material 0
  // becomes 3. A mesh that lists none still takes one number.
  material_base_ += std::max(material_count, 1u);
  return true;
}

}  // namespace

std::optional<XMesh> LoadXMesh(std::span<const uint8_t> bytes) {
  const auto objects = ParseXFile(bytes);
  if (!objects) return std::nullopt;
  MeshBuilder builder;
  const Matrix identity;
  for (const XObject& obj : *objects) {
    if (obj.type == "Mesh" && !builder.AddMesh(obj, identity)) return std::nullopt;
    if (obj.type == "Frame" && !builder.AddFrame(obj, identity)) return std::nullopt;
  }
  XMesh out{std::move(builder.Result()), {}};
  if (out.mesh.Empty()) return std::nullopt;
  ComputeNormals(out.mesh);
  // Runs before the sphere is taken, so that dropped vertices do not enlarge it.
  SortAndCompact(out.mesh);
  out.sphere = ComputeBoundingSphere(out.mesh.vertices);
  return out;
}

}  // namespace zor
