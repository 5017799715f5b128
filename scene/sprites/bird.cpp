/*
 * Builds on the fish sprite: the stored data and the motion come from the fish level, and each
 * update then adjusts the velocity that level left.
 */
#include "scene/sprites/bird.h"

#include <cmath>

#include "core/io/archive.h"
#include "scene/sprites/sprite_values.h"

namespace zor {

void TQ_BirdConstructor::Load(TQ_IOF_Archive& archive, uint32_t) {
  TQ_FishConstructor::Load(archive, archive.ReadLevelHeader());
}

bool TQ_BirdConstructor::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  return TQ_FishConstructor::Save(archive);
}

std::unique_ptr<TQ_ParticleSystemCtrl> TQ_BirdConstructor::Clone() const {
  return std::unique_ptr<TQ_ParticleSystemCtrl>(new TQ_BirdConstructor(*this));
}

void TQ_BirdConstructor::UpdateSprite(SpriteRecord& sprite) {
  TQ_FishConstructor::UpdateSprite(sprite);
  Vec2& v = sprite.velocity;
  if (std::fabs(v.y) < 0.7f * maxSpeedY) v.y = v.y * 0.3f / 0.7f + 0.7f * maxSpeedY;
  if (std::fabs(v.x) < 0.7f * maxSpeedX) {
    // A slow horizontal speed is drawn anew but keeps its direction: with maxSpeedX 100, -20
    // becomes something from -100 to -70. Zero goes to the positive side.
    const float vx = sprites::RandBetween(0.7f * maxSpeedX, maxSpeedX);
    v.x = v.x < 0.0f ? -vx : vx;
  }
}

}  // namespace zor
