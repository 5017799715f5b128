#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "core/params/listeners.h"
#include "player/render/mesh_buffers.h"
#include "player/render/transform_node.h"
#include "player/render/vertex_layouts.h"
#include "scene/sprites/sprite_props.h"
#include "scene/sprites/sprite_record.h"

namespace zor {

// The sprites of a field and their quads: one sprite record and four
// vertices (in memory, of any number) per sprite. The sprites follow the
// owner's count parameter; the owner's per-sprite operations move them.
class ParticleGeomArray {
 public:
  ParticleGeomArray();
  ParticleGeomArray(const ParticleGeomArray&) = delete;
  ParticleGeomArray& operator=(const ParticleGeomArray&) = delete;

  // Takes the owner (not owned) and makes its sprites, then follows its count.
  void Bind(TQ_BaseSpriteProp& owner);
  // Advances the owner's view and sprite clocks to the local time t, then
  // every sprite in list order.
  void Step(float t);
  // Writes every sprite's quad; nothing when the quads and the sprites have
  // fallen out of step (the count went to 0).
  void FillVertices();
  // Puts the sprites' timers, delays and waits back to 0.
  void ClearSpriteRecords();

  TQ_BaseSpriteProp& Owner() const { return *owner_; }
  std::vector<SpriteRecord>& Sprites() { return sprites_; }
  const std::vector<SpriteRecord>& Sprites() const { return sprites_; }
  std::span<SpriteVertex> Vertices() { return vertices_; }
  std::span<const SpriteVertex> Vertices() const { return vertices_; }
  const TransformNode& Node() const { return node_; }
  // Quads to draw: the owner's sprite count, at most the quads there are.
  uint32_t QuadCount() const;
  // The quads to draw as a batch for an effect whose passes blend as they choose.
  LargeBatch EffectBatch() const;

 private:
  void OnCountChanged(uint32_t count);
  // A new sprite's defaults; `aspect` is the picture's.
  SpriteRecord NewSpriteRecord(float aspect) const;
  // The picture's height over width as the field draws it.
  float PictureAspect() const;

  TQ_BaseSpriteProp* owner_ = nullptr;
  std::vector<SpriteRecord> sprites_;
  std::vector<SpriteVertex> vertices_;
  TransformNode node_;
  float atlas_switch_time_ = 0.0f;
  uint32_t atlas_frame_ = 0;
  ParamCallbackList<ParticleGeomArray> listeners_{this};
};

}  // namespace zor
