/*
 * Stores and restores the position, followed by the textured level with its own header, in the
 * same order both ways.
 */
#include "scene/generators/static_generator.h"

#include "core/io/archive.h"

namespace zor {

void TQ_StaticGenerator::Load(TQ_IOF_Archive& archive, uint32_t) {
  position.LoadRaw(archive);
  TQ_TexParticleGenerator::Load(archive, archive.ReadLevelHeader());
}

bool TQ_StaticGenerator::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  position.Save(archive);
  return TQ_TexParticleGenerator::Save(archive);
}

}  // namespace zor
