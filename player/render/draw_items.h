#pragma once
// The mesh items some draw services take beyond plain quad meshes.
#include <cstdint>
#include <span>
#include <vector>

#include "player/device/frame_texture_set.h"
#include "player/document/resource_cache.h"
#include "player/render/quad_mesh.h"
#include "player/render/vertex_layouts.h"

namespace zor {

// A 3D mesh item: buffers of a loaded mesh (XYZ | NORMAL | TEX1), drawn once per
// instance node.
struct MeshData : IndexedQuadMesh {
  TextureRef texture;
  bool alpha = false;
  std::vector<TransformNode*> instances;

  // Texture, indices, format and stream of the item on the device.
  void BindStreams() const;
  // Releases a loaded mesh's index buffer, then its vertex buffer.
  static void ReleaseBuffers(LoadedMesh& mesh) {
    mesh.indices.reset();
    mesh.vertices.reset();
  }
};

// The owner of a sprite batch: how many quads to draw and how they blend
// (0 over the scene, 1 additively).
class SpriteBatchOwner {
 public:
  virtual ~SpriteBatchOwner() = default;
  virtual uint32_t QuadCount() const = 0;
  virtual int32_t BlendMode() const = 0;
};

// Sprites as quads in memory, four vertices each, of any number: drawn as
// several draws where 16-bit indices cannot address them all. The spans
// belong to the caller and must outlive the draw.
struct SpriteBatch {
  const TransformNode* node = nullptr;  // the object world
  std::span<const SpriteVertex> vertices;
  std::span<const TextureRef> frames;
  uint32_t frameIndex = 0;
  TextureRef overlay;
  const SpriteBatchOwner* owner = nullptr;
};

// An indexed textured item (XYZ | TEX1) that prepares itself before it is drawn.
struct PreparedIndexedItem : IndexedQuadMesh {
  TextureRef texture;
  virtual void Prepare(int32_t argument) = 0;
};

}  // namespace zor
