/*
 * Runs one frame of a node that draws nothing itself. Without a source it emits nothing, yet the
 * children still update, on an empty list, so the buffers they report are counted.
 */
#include "particles/presets/plants/plant_stem.h"

#include "core/io/archive.h"

namespace zor {

uint32_t ZOR_PSTree_Stem::Update(float dt, const ParticleList& parents) {
  ParticleList newborn;
  if (geometry)
    for (const TQ_SafePtr<PtclSysParticle>& p : parents) {
      ParticleList made = geometry->Emit(dt, p);
      newborn.insert(newborn.end(), made.begin(), made.end());
    }
  // The children get the newborn before UpdateParticleList steps them.
  for (const auto& child : children.value) child->SpawnFrom(newborn);
  if (geometry) UpdateParticleList(*geometry, dt);
  uint32_t buffers = 0;
  for (const auto& child : children.value) buffers += child->Update(dt, Particles());
  return buffers;
}

bool ZOR_PSTree_Stem::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  return ZOR_PSTree_Node::Save(archive);
}

}  // namespace zor
