/*
 * Runs the flow's motion with settings for fast streaks at 270 degrees, and gives each streak a
 * pulsing fade in place of the flow's. Single and batch updates share one loop, which reads the
 * frame values once for all its sprites.
 */
#include "scene/sprites/rain.h"

#include "core/io/archive.h"
#include "core/math/matrix.h"
#include "core/math/transform.h"
#include "scene/sprites/sprite_values.h"

namespace zor {

// 4.712389 is 270 degrees in radians, the same turn as the angle set below.
TQ_RainConstructor::TQ_RainConstructor() : turn_(MatrixRotationZ(4.712389f)) {
  flowSpeed = 2000.0f;
  angle.SetValue(270);
  orientation.value = kTurned;
  sizeFactorMin = 0.5f;
  sizeFactorMax = 1.0f;
}

void TQ_RainConstructor::Load(TQ_IOF_Archive& archive, uint32_t) {
  TQ_FlowConstructor::Load(archive, archive.ReadLevelHeader());
}

bool TQ_RainConstructor::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  return TQ_FlowConstructor::Save(archive);
}

std::unique_ptr<TQ_ParticleSystemCtrl> TQ_RainConstructor::Clone() const {
  return std::unique_ptr<TQ_ParticleSystemCtrl>(new TQ_RainConstructor(*this));
}

void TQ_RainConstructor::InitSprite(SpriteRecord& sprite) {
  TQ_FlowConstructor::InitSprite(sprite);
  sprite.fade = RandUnit();
  ShapeSprite(sprite);
  if (orientation.value == kTurned) {
    sprite.axisA = Vec3TransformNormal(sprite.axisA, turn_);
    sprite.axisB = Vec3TransformNormal(sprite.axisB, turn_);
  }
}

void TQ_RainConstructor::UpdateSprite(SpriteRecord& sprite) { UpdateSprites({&sprite, 1}); }

void TQ_RainConstructor::UpdateSprites(std::span<SpriteRecord> sprites) {
  const FrameValues f = ReadFrameValues();
  bool waited = false;
  for (SpriteRecord& sprite : sprites) {
    // The flow sees a streak at full alpha; what it would do to the fade is
    // not kept.
    const float fade = sprite.fade;
    sprite.fade = 1.0f;
    // MoveSprite draws from this copy; it is stored back so that later draws go on from it instead
    // of repeating.
    uint32_t rng = RandState();
    // The call stands first so that || cannot skip moving a sprite once waited is true.
    waited = MoveSprite(sprite, f, rng) || waited;
    SRand(rng);
    sprite.fade = fade;
    PulseFade(sprite);
    sprite.colour = SpriteColour(sprite.fade);
  }
  changed = changed || waited;
}

}  // namespace zor
