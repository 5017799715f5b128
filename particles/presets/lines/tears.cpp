/*
 * Stores a shooting line behind one extra level header: Save writes this class's header first, and
 * Load passes on the version from the next one.
 */
#include "particles/presets/lines/tears.h"

#include "core/io/archive.h"

namespace zor {

void ZOR_Tears::Load(TQ_IOF_Archive& archive, uint32_t) { ZOR_ShootingLine::Load(archive, archive.ReadLevelHeader()); }

bool ZOR_Tears::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  return ZOR_ShootingLine::Save(archive);
}

std::unique_ptr<ZOR_ParticleSystemCtrl> ZOR_Tears::Clone() const {
  return std::unique_ptr<ZOR_ParticleSystemCtrl>(new ZOR_Tears(*this));
}

}  // namespace zor
