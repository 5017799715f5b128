/*
 * Writes its own header and then an emitter level; Load expects the first header already consumed
 * and reads the second itself.
 */
#include "particles/tree/blank_node.h"

#include "core/io/archive.h"

namespace zor {

bool ZOR_PtclSysNode_Blank::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  return SaveEmitterLevel(archive, kDefaultPhysics);
}

void ZOR_PtclSysNode_Blank::Load(TQ_IOF_Archive& archive, uint32_t) {
  ZOR_PtclSysNode_Emitter::Load(archive, archive.ReadLevelHeader());
}

}  // namespace zor
