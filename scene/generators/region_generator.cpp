/*
 * Stores and restores the rectangle level of a generator: the region goes first and the textured
 * level after it, and Load relies on its caller having read the header.
 */
#include "scene/generators/region_generator.h"

#include "core/io/archive.h"

namespace zor {

void TQ_ParticleRctRgnGenerator::Load(TQ_IOF_Archive& archive, uint32_t) {
  region.Load(archive);
  TQ_TexParticleGenerator::Load(archive, archive.ReadLevelHeader());
}

bool TQ_ParticleRctRgnGenerator::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  return SaveRegionAndBase(archive);
}

bool TQ_ParticleRctRgnGenerator::SaveRegionAndBase(TQ_IOF_Archive& archive) const {
  region.Save(archive);
  return TQ_TexParticleGenerator::Save(archive);
}

}  // namespace zor
