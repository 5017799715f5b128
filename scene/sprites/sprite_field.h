#pragma once
#include <memory>

#include "scene/sprites/sprite_props.h"

namespace zor {

// A sprite field drawn with the standard sprite batch: the level the sprite
// constructors stand on. It stores nothing of its own.
class TQ_ParticleSystemCtrl : public TQ_BaseSpriteProp {
 public:
  // A render object around a clone, its version-1 pictures made links first.
  std::unique_ptr<TQ_ABObj> CreateRenderObject() const override;
  // A copy of the most derived class.
  virtual std::unique_ptr<TQ_ParticleSystemCtrl> Clone() const = 0;

  // Version-1 pictures become links into the current document: the frames
  // (with their delays) the image, a second picture with an id the second
  // image. Nothing when the image already has a path or there is no document.
  void RefreshTextures();

 protected:
  TQ_ParticleSystemCtrl() = default;
  TQ_ParticleSystemCtrl(const TQ_ParticleSystemCtrl& source) = default;
};

}  // namespace zor
