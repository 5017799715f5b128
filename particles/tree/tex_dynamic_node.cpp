/*
 * Adds an archive level without fields: Save puts a header before the picture level, and Load goes
 * straight on to the picture level's header.
 */
#include "particles/tree/tex_dynamic_node.h"

#include "core/io/archive.h"

namespace zor {

bool ZOR_PtclSysNodePic_TexDynamic::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  return ZOR_PtclSysNode_Picture::Save(archive);
}

void ZOR_PtclSysNodePic_TexDynamic::Load(TQ_IOF_Archive& archive, uint32_t) {
  ZOR_PtclSysNode_Picture::Load(archive, archive.ReadLevelHeader());
}

}  // namespace zor
