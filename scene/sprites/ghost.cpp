/*
 * Moves sprites as the fish class does, then takes their fade and colour from the timeline
 * instead. A hidden phase arms reappear. The first sprite updated after it is placed anew and
 * disarms the flag, so the rest carry on from where they were.
 */
#include "scene/sprites/ghost.h"

#include "core/io/archive.h"
#include "core/random.h"

namespace zor {

TQ_GhostConstructor::TQ_GhostConstructor() {
  maxSpeedX = 50.0f;
  maxSpeedY = 50.0f;
  pulseSpeed = 0.66f;
  transparency.SetValue(50);
  timing.timeMode.value = kFadeModeAlpha;
  timing.flags |= 0x1;
  editorTag = 2;
}

void TQ_GhostConstructor::Load(TQ_IOF_Archive& archive, uint32_t version) {
  TQ_FishConstructor::Load(archive, archive.ReadLevelHeader());
  if (version <= 1) UseRandomTimeline({0, 0, 0, 0, 150, 150});
}

bool TQ_GhostConstructor::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  return TQ_FishConstructor::Save(archive);
}

std::unique_ptr<TQ_ParticleSystemCtrl> TQ_GhostConstructor::Clone() const {
  return std::unique_ptr<TQ_ParticleSystemCtrl>(new TQ_GhostConstructor(*this));
}

void TQ_GhostConstructor::InitSprite(SpriteRecord& sprite) {
  TQ_FishConstructor::InitSprite(sprite);
  sprite.fade = RandUnit();
}

void TQ_GhostConstructor::UpdateSprite(SpriteRecord& sprite) {
  TQ_FishConstructor::UpdateSprite(sprite);
  if (TimelineState() == kStateHidden) {
    reappear = true;
  } else if (reappear) {
    InitSprite(sprite);
    changed = true;
    reappear = false;
  }
  // Overwrites the random fade that InitSprite may have set just above, so the sprite takes the
  // timeline's value at once.
  sprite.fade = TimelineValue();
  sprite.colour = SpriteColour(sprite.fade);
}

}  // namespace zor
