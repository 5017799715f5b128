/*
 * Runs the physics within the node's particle budget before updating the children, and stores the
 * emitter's data as a nested level beneath its own header.
 */
#include "particles/tree/track_node.h"

#include "core/io/archive.h"

namespace zor {

ZOR_PtclSysNode_Track::ZOR_PtclSysNode_Track() { physics = CreateItemAs<ZOR_PtclSys_Physics>(kDefaultPhysics); }

uint32_t ZOR_PtclSysNode_Track::Update(float dt, const ParticleList* parents) {
  if (physics) physics->Step(parents, dt, Budget());
  return UpdateChildren(dt, parents);
}

bool ZOR_PtclSysNode_Track::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  return SaveEmitterLevel(archive, kDefaultPhysics);
}

void ZOR_PtclSysNode_Track::Load(TQ_IOF_Archive& archive, uint32_t) {
  // The nested header is consumed first, as the call's argument, before the emitter reads its
  // fields.
  ZOR_PtclSysNode_Emitter::Load(archive, archive.ReadLevelHeader());
}

}  // namespace zor
