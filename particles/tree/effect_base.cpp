/*
 * Stores the base level that closes an effect's archive and reads older versions of it field by
 * field.
 */
#include "particles/tree/effect_base.h"

namespace zor {

bool ZOR_ParticlSystem_Effect::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  archive.Write(name);
  archive.Write(zor_string());
  archive.Write(timeSource);
  return true;
}

void ZOR_ParticlSystem_Effect::Load(TQ_IOF_Archive& archive, uint32_t version) {
  archive.Read(name);
  if (version >= 2) {
    zor_string id;
    archive.Read(id);
    EffectIdRegistry::CreateByName(id);  // nothing: the effect keeps no shared definition
  }
  // Cleared first, so a level older than version 3 ends with false whatever the object held
  // before.
  timeSource = false;
  if (version >= 3) archive.Read(timeSource);
}

std::unique_ptr<ZOR_VGradient> ReadGradientByName(TQ_IOF_Archive& archive) {
  return archive.ReadObject<ZOR_VGradient>();
}

}  // namespace zor
