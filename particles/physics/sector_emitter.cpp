/*
 * Sends newly due particles off from the emission figure in random directions inside a sector.
 * Emit takes them from the emitter base, sets their course and place, attaches forces and motion,
 * and lets Keep add them to the list last. Sector, forces and base level are stored in the order
 * they are read.
 */
#include "particles/physics/sector_emitter.h"

#include "core/io/archive.h"
#include "particles/physics/point_emitter.h"

namespace zor {

void LoadSector(TQ_IOF_Archive& archive, MediaSector& sector) {
  sector.LoadNotifying(archive);
  sector.halfWidth.LoadRaw(archive);
}

void SaveSector(TQ_IOF_Archive& archive, const MediaSector& sector) {
  sector.Save(archive);
  sector.halfWidth.Save(archive);
}

ParticleList ZOR_PSGeomEmit_Sector::Emit(float dt, const TQ_SafePtr<PtclSysParticle>& parent) {
  ParticleList made = EmitParticles(dt, parent);
  // An empty parent yields an empty list, so the body never dereferences it.
  for (const TQ_SafePtr<PtclSysParticle>& p : made) {
    p->direction = TurnedByParent(DrawSectorDirection(sector), *parent);
    p->velocity = p->direction * DrawSpeed();
    if (ZOR_VFigure* f = figure.Figure()) f->RandomPoint(p->position);
    AttachForcedMotion(*this, forces, *p, *parent);
  }
  return Keep(std::move(made));
}

bool ZOR_PSGeomEmit_Sector::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  SaveSector(archive, sector);
  forces.Save(archive);
  return ZOR_PSGeometry_Emitter::Save(archive);
}

void ZOR_PSGeomEmit_Sector::Load(TQ_IOF_Archive& archive, uint32_t version) {
  // The old figure stands ahead of the sector and must be consumed first.
  if (version <= 1) LoadOldSectorFigure(archive, figure);
  LoadSector(archive, sector);
  forces.Load(archive);
  ZOR_PSGeometry_Emitter::Load(archive, archive.ReadLevelHeader());
}

}  // namespace zor
