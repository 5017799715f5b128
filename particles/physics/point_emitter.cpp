/*
 * Emits particles from places on a figure and gives each its direction, speed and forces. Emit
 * takes the new particles from EmitParticles, fills them in and passes them to Keep, whose result
 * it returns.
 */
#include "particles/physics/point_emitter.h"

#include "core/io/archive.h"

namespace zor {

void LoadOldSectorFigure(TQ_IOF_Archive& archive, ZOR_CustomFigure& figure) {
  uint32_t direction = 0, opening = 0, radius = 0;
  archive.Read(direction);
  archive.Read(opening);
  archive.Read(radius);
  figure.ConstructSector(direction, opening, radius);
}

ParticleList ZOR_PSGeomEmit_Point::Emit(float dt, const TQ_SafePtr<PtclSysParticle>& parent) {
  ParticleList made = EmitParticles(dt, parent);
  for (const TQ_SafePtr<PtclSysParticle>& p : made) {
    // A figure of no known class gives no place and the x axis.
    Vec3 direction{1, 0, 0};
    if (ZOR_VFigure* f = figure.Figure()) f->EmitPoint(p->position, direction, tilt.value == 1);
    // Flip 0 gives the factor 1 and flip 1 gives -1; the 64-bit product keeps large stored values
    // from overflowing.
    direction *= float(1 - 2 * int64_t(flip.value));
    p->position = TurnedByParent(p->position, *parent);
    // Turned before the velocity is formed, so that the particle flies along its final direction.
    p->direction = TurnedByParent(direction, *parent);
    p->velocity = p->direction * DrawSpeed();
    AttachForcedMotion(*this, forces, *p, *parent);
  }
  return Keep(std::move(made));
}

bool ZOR_PSGeomEmit_Point::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  tilt.Save(archive);
  forces.Save(archive);
  flip.Save(archive);
  return ZOR_PSGeometry_Emitter::Save(archive);
}

void ZOR_PSGeomEmit_Point::Load(TQ_IOF_Archive& archive, uint32_t version) {
  // These three values stand ahead of tilt in version 1, so they must be read first.
  if (version <= 1) LoadOldSectorFigure(archive, figure);
  tilt.LoadRaw(archive);
  forces.Load(archive);
  if (version >= 3) flip.LoadRaw(archive);
  ZOR_PSGeometry_Emitter::Load(archive, archive.ReadLevelHeader());
}

}  // namespace zor
