/*
 * Sways a placed sprite by slanting it: each update leans one axis and moves the centre to make up
 * for it, so one end stays put.
 */
#include "scene/sprites/flower.h"

#include "core/io/archive.h"
#include "core/math/transform.h"
#include "scene/sprites/sway.h"

namespace zor {

TQ_FlowerConstructor::TQ_FlowerConstructor() {
  timing.timeMode.value = kFadeModeTime;
  timing.flags |= 0x1;
  editorTag = 6;
}

void TQ_FlowerConstructor::Load(TQ_IOF_Archive& archive, uint32_t) {
  archive.Read(swayAmplitude);
  TQ_StatObjConstructor::Load(archive, archive.ReadLevelHeader());
}

bool TQ_FlowerConstructor::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  archive.Write(swayAmplitude);
  return TQ_StatObjConstructor::Save(archive);
}

std::unique_ptr<TQ_ParticleSystemCtrl> TQ_FlowerConstructor::Clone() const {
  return std::unique_ptr<TQ_ParticleSystemCtrl>(new TQ_FlowerConstructor(*this));
}

void TQ_FlowerConstructor::UpdateSprite(SpriteRecord& sprite) {
  // The sprite's velocity.y serves as an offset in time here, not as a speed.
  const float k = sway::Lean(spriteSpeed.totalTime + sprite.velocity.y, swayAmplitude);
  sprite.axisB = Vec3TransformNormal({k, 1.0f, 0.0f}, rotation);
  const float h = sprite.halfHeight;
  // Cancels the lean at the end lying h along axisB: unturned, with h = 50 and k = 0.1, the centre
  // moves by -5 and the opposite end by -10.
  sprite.position.x = float(placement.anchorX.value) - sprite.axisA.x * h * k;
  sprite.position.y = float(placement.anchorY.value) - sprite.axisA.y * h * k;
}

}  // namespace zor
