/*
 * Stores and restores the two end points, start before end, then hands over to the textured level,
 * whose header Load reads first.
 */
#include "scene/generators/string_generator.h"

#include "core/io/archive.h"

namespace zor {

void TQ_StringGenerator::Load(TQ_IOF_Archive& archive, uint32_t) {
  startPoint.LoadRaw(archive);
  endPoint.LoadRaw(archive);
  TQ_TexParticleGenerator::Load(archive, archive.ReadLevelHeader());
}

bool TQ_StringGenerator::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  startPoint.Save(archive);
  endPoint.Save(archive);
  return TQ_TexParticleGenerator::Save(archive);
}

}  // namespace zor
