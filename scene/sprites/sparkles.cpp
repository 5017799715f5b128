/*
 * Drifts small sprites in straight lines through the view while their brightness pulses, giving
 * each a new place and course whenever its fade runs below the minimum.
 */
#include "scene/sprites/sparkles.h"

#include "core/io/archive.h"
#include "scene/sprites/sprite_values.h"

namespace zor {

TQ_SparkleConstructor::TQ_SparkleConstructor() {
  viewFlag = 1;
  timing.flags |= 0x1;
  editorTag = 1;
}

void TQ_SparkleConstructor::Load(TQ_IOF_Archive& archive, uint32_t) {
  TQ_ParticleSystemCtrl::Load(archive, archive.ReadLevelHeader());
}

bool TQ_SparkleConstructor::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  return TQ_ParticleSystemCtrl::Save(archive);
}

std::unique_ptr<TQ_ParticleSystemCtrl> TQ_SparkleConstructor::Clone() const {
  return std::unique_ptr<TQ_ParticleSystemCtrl>(new TQ_SparkleConstructor(*this));
}

void TQ_SparkleConstructor::InitSprite(SpriteRecord& sprite) {
  const float vx = sprites::RandBetween(-25.0f, 25.0f);
  sprite.velocity = {vx, sprites::RandBetween(-25.0f, 25.0f)};
  sprite.position = RandomPointInView();
  sprite.extra = 0.0f;
  sprite.fade = RandUnit();
}

void TQ_SparkleConstructor::UpdateSprite(SpriteRecord& sprite) {
  const float dt = ViewStep();
  sprite.position.x += sprite.velocity.x * dt;
  sprite.position.y += sprite.velocity.y * dt;
  // This can call InitSprite, so the colour and size are worked out afterwards, from the fade it
  // leaves.
  PulseFade(sprite);
  sprite.colour = SpriteColour(sprite.fade);
  // Bright sparkles are larger; the picture's aspect plays no part.
  const float e = float(size.value) * sprite.sizeFactor * 0.25f, f = sprite.fade;
  // With size 40 and factor 1, e is 10: at fade 0 both halves are 10, at 0.5 they are 15 and
  // 13.75, at 1 both are 20.
  sprite.halfWidth = e * (1.0f + f);
  sprite.halfHeight = e * (1.0f + f) * 0.5f * f + e;
}

}  // namespace zor
