/*
 * Plants sprites along the bottom of the view and leans each about its foot as time passes.
 * InitSprite stores the foot's x in extra and a random phase in velocity.y. UpdateSprite works
 * from both, so velocity.y is not a speed here.
 */
#include "scene/sprites/grass.h"

#include <cmath>

#include "core/io/archive.h"
#include "scene/sprites/sprite_values.h"
#include "scene/sprites/sway.h"

namespace zor {

TQ_GrassConstructor::TQ_GrassConstructor() {
  timing.timeMode.value = kFadeModeTime;
  timing.flags |= 0x1;
  editorTag = 6;
}

void TQ_GrassConstructor::Load(TQ_IOF_Archive& archive, uint32_t) {
  archive.Read(swayAmplitude);
  TQ_ParticleSystemCtrl::Load(archive, archive.ReadLevelHeader());
}

bool TQ_GrassConstructor::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  archive.Write(swayAmplitude);
  return TQ_ParticleSystemCtrl::Save(archive);
}

std::unique_ptr<TQ_ParticleSystemCtrl> TQ_GrassConstructor::Clone() const {
  return std::unique_ptr<TQ_ParticleSystemCtrl>(new TQ_GrassConstructor(*this));
}

void TQ_GrassConstructor::InitSprite(SpriteRecord& sprite) {
  const MediaRectangle& r = viewRect;
  sprite.position.x = sprites::RandBetween(float(r.left.value), float(r.right.value));
  sprite.extra = sprite.position.x;
  sprite.position.y = float(r.bottom.value) - sprite.halfHeight;
  sprite.velocity.y = sprites::RandBetween(0.0f, sway::kQuarterTurn);
  sprite.axisA = {sprites::RandOdd() ? -1.0f : 1.0f, 0.0f, 0.0f};
}

void TQ_GrassConstructor::UpdateSprite(SpriteRecord& sprite) {
  const float width = sprites::CurrentViewSize().width;
  if (width == 0.0f) return;
  // One full wave spans the view: at x 480 of 1920 the phase is a quarter turn ahead.
  const float wave = sprite.position.x / width * 2.0f * sway::kHalfTurn;
  const float k = sway::Lean(ViewTime() + sprite.velocity.y + wave, swayAmplitude);
  sprite.axisB = {k, 1.0f, 0.0f};
  // Moves the centre against the lean so that the foot stays at extra: halfHeight 100 and k 0.1
  // shift it by -10.
  sprite.position.x = sprite.extra - sprite.halfHeight * k;
}

}  // namespace zor
