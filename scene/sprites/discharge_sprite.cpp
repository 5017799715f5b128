/*
 * Stores and copies a placed sprite that adds no data of its own, and picks its next atlas frame
 * by drawing again while the draw gives the old one.
 */
#include "scene/sprites/discharge_sprite.h"

#include "core/io/archive.h"
#include "core/random.h"

namespace zor {

void TQ_DischargeConstructor::Load(TQ_IOF_Archive& archive, uint32_t) {
  TQ_StatObjConstructor::Load(archive, archive.ReadLevelHeader());
}

bool TQ_DischargeConstructor::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  return TQ_StatObjConstructor::Save(archive);
}

std::unique_ptr<TQ_ParticleSystemCtrl> TQ_DischargeConstructor::Clone() const {
  return std::unique_ptr<TQ_ParticleSystemCtrl>(new TQ_DischargeConstructor(*this));
}

uint32_t TQ_DischargeConstructor::NextAtlasFrame(uint32_t frame) {
  // With a single frame and a current frame of 0, the loop below would never end.
  if (atlasFrameCount < 2) return 0;
  uint32_t next = frame;
  while (next == frame) next = uint32_t(Rand()) % atlasFrameCount;
  return next;
}

}  // namespace zor
