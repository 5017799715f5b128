/*
 * Reads and writes a field's effect link ahead of its base level, and turns that link into a
 * drawable effect taken from the current document.
 */
#include "scene/sprites/effect_field.h"

#include "core/io/archive.h"
#include "player/document/doc_res_manager.h"
#include "player/render/device_effect.h"

namespace zor {

void TQ_FXParticleSystemCtrl::Load(TQ_IOF_Archive& archive, uint32_t) {
  ReadFileLink(archive, effectLink);
  TQ_ParticleSystemCtrl::Load(archive, archive.ReadLevelHeader());
}

bool TQ_FXParticleSystemCtrl::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  WriteFileLink(archive, effectLink);
  return TQ_ParticleSystemCtrl::Save(archive);
}

void TQ_FXParticleSystemCtrl::LoadEffect() {
  TQ_DocResManager* document = CurrentDocument();
  std::shared_ptr<Effect> effect = document ? document->GetEffect(effectLink.Key(), EffectFamily()) : nullptr;
  // An unchanged effect keeps the DeviceEffect already built, or the one put in by UseEffect.
  if (effect == held_) return;
  held_ = std::move(effect);
  effect_ = held_ ? std::make_shared<DeviceEffect>(held_) : nullptr;
}

}  // namespace zor
