#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "platform/media/mesh_data.h"

namespace zor {

// A .X file's meshes as the loader hands them to the player: every mesh in
// the file merged into one, each moved by the frame transforms above it;
// triangles (polygons split into fans), positions and texture coordinates
// from the file, a vertex wherever a position meets a different file normal;
// then normals computed, faces sorted by material, unused vertices dropped,
// and the bounding sphere taken. Materials and texture names are not kept;
// the attribute of a face is its material index (later meshes' indices
// following the earlier meshes' materials).
struct XMesh {
  MeshGeometry mesh;
  BoundingSphere sphere;
};

// Nothing when the bytes are not a .X file, a mesh's counts or indices
// disagree with its data, or no face is left.
std::optional<XMesh> LoadXMesh(std::span<const uint8_t> bytes);

}  // namespace zor
