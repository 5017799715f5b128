/*
 * Fills a drawable part from a mesh link and a picture link, going through the current document's
 * caches. LoadMeshFile sets the texture and hands on to LoadMeshData, which finds or fills the
 * cached mesh record and ends in SetBuffers. Without a current document the part is given an empty
 * record, so buffers from an earlier load do not linger.
 */
#include "scene/objects3d/mesh_part.h"

#include <optional>

#include "player/document/doc_res_manager.h"
#include "player/render/vertex_layouts.h"

namespace zor {

void LoadMeshFile(MeshData& part, const TQ_MeshFile& mesh, const TQ_ImageFileLink& picture) {
  part.texture = nullptr;
  if (TQ_DocResManager* document = CurrentDocument()) part.texture = document->GetTextures(picture.Key()).Current();
  LoadMeshData(part, mesh);
}

void LoadMeshData(MeshData& part, const TQ_MeshFile& mesh) {
  TQ_DocResManager* document = CurrentDocument();
  if (!document) return SetBuffers(part, LoadedMesh{});
  const LinkKey key = mesh.Key();
  // This is a reference into the document's cache, so assigning to it below also serves later
  // parts with the same key. A record that is still empty afterwards is tried again on the next
  // call.
  LoadedMesh& record = document->GetLinkMesh(key);
  if (record.Empty()) {
    constexpr uint32_t kStride = sizeof(LitTexturedVertex);
    const EmbeddedFileList& stored = document->GetLinkFiles(key);
    if (!stored.empty() && stored.front().HasBytes()) {
      record = LoadedMesh::LoadXFromMemory(BytesOf(stored.front()), kStride);
    } else if (!mesh.IsDiskFile()) {
      EmbeddedFile resource;
      resource.module = mesh.path;
      resource.id = uint32_t(mesh.id);
      if (LoadFromModuleResource(resource)) record = LoadedMesh::LoadXFromMemory(BytesOf(resource), kStride);
    } else if (!mesh.path.empty()) {
      record = LoadedMesh::LoadXFromFile(mesh.path, kStride);
    }
  }
  SetBuffers(part, record);
}

void SetBuffers(MeshData& part, const LoadedMesh& record) {
  part.vertices.buffer = record.vertices;
  part.vertices.vertexCount = int32_t(record.vertexCount);
  part.indices = record.indices;
  part.triangleCount = record.faceCount;
  part.primitiveCount = record.faceCount;
  part.primitiveType = gfx::D3DPT_TRIANGLELIST;
  part.node.radius = record.radius;
  part.node.center = record.center;
}

LoadedMesh LoadEmbeddedMesh(ResourceCache& cache, const EmbeddedFile& record) {
  if (record.HasBytes()) return LoadedMesh::LoadXFromMemory(BytesOf(record), sizeof(LitTexturedVertex));
  return cache.GetMesh(record, sizeof(LitTexturedVertex));
}

bool CanDraw(const MeshData& part) { return part.vertices.buffer && part.indices && part.texture; }

void ResizeParts(MeshParts& parts, size_t n) {
  parts.resize(n);
  // Growing the vector leaves null pointers in the new places, and callers dereference parts
  // without a check. Parts that were already there keep their address and contents.
  for (auto& part : parts)
    if (!part) part = std::make_unique<MeshData>();
}

}  // namespace zor
