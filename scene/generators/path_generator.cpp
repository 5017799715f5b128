/*
 * Reads and writes the path level of a generator's archive: the points first, then the textured
 * base level behind its own header.
 */
#include "scene/generators/path_generator.h"

#include "core/io/archive.h"

namespace zor {

void TQ_PathGenerator::Load(TQ_IOF_Archive& archive, uint32_t) {
  archive.ReadPointArray(path);
  TQ_TexParticleGenerator::Load(archive, archive.ReadLevelHeader());
}

bool TQ_PathGenerator::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  archive.WritePointArray(path);
  return TQ_TexParticleGenerator::Save(archive);
}

}  // namespace zor
