#pragma once
// Loading the mesh parts the 3D objects draw: a mesh with its picture, shared
// with the document's caches.
#include <memory>
#include <vector>

#include "player/document/file_link.h"
#include "player/document/resource_cache.h"
#include "player/render/draw_items.h"

namespace zor {

using MeshParts = std::vector<std::unique_ptr<MeshData>>;

// The picture link's current texture, then the mesh (LoadMeshData).
void LoadMeshFile(MeshData& part, const TQ_MeshFile& mesh, const TQ_ImageFileLink& picture);
// The mesh of the current document's cache for the link, keyed by path and id
// (two resources of one module are two meshes); an empty record is filled from
// the bytes the project carries for the link, else from the module or file.
void LoadMeshData(MeshData& part, const TQ_MeshFile& mesh);
// Takes the record's buffers (shared), counts and bounding sphere; drawn as a
// triangle list.
void SetBuffers(MeshData& part, const LoadedMesh& record);
// The mesh of an embedded record: from the bytes it carries, else through the
// cache (module resource or file).
LoadedMesh LoadEmbeddedMesh(ResourceCache& cache, const EmbeddedFile& record);
// A part draws only with buffers and a picture; one whose mesh or picture
// failed to load shows nothing rather than an untextured shape.
bool CanDraw(const MeshData& part);
// Sizes the vector to exactly n parts, dropping extra ones and adding new ones.
void ResizeParts(MeshParts& parts, size_t n);

}  // namespace zor
