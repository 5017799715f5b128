/*
 * Emits particles from a figure, with directions drawn in one of two ways. Mode 0 takes a random
 * point and an independent sector direction; any other mode takes the figure's own direction at
 * the point and turns it by a random angle. Both ways then share the turn by the parent, the speed
 * draw and the forces.
 */
#include "particles/physics/rect_emitter.h"

#include <memory>
#include <numbers>

#include "core/io/archive.h"
#include "core/math/matrix.h"
#include "core/math/transform.h"
#include "core/random.h"
#include "particles/physics/sector_emitter.h"

namespace zor {

ParticleList ZOR_PSGeomEmit_Rect::Emit(float dt, const TQ_SafePtr<PtclSysParticle>& parent) {
  ParticleList made = EmitParticles(dt, parent);
  ZOR_VFigure* f = figure.Figure();
  for (const TQ_SafePtr<PtclSysParticle>& p : made) {
    Vec3 direction{1, 0, 0};
    if (spreadMode.value == 0) {
      if (f) f->RandomPoint(p->position);
      direction = DrawSectorDirection(sector);
    } else {
      if (f) f->EmitPoint(p->position, direction, false);
      const float opening = float(sector.halfWidth.value);
      // The opening is the full width here: with sector value 90, opening 40 and a draw of 0.75
      // the turn is -(270 - 10) = -260 degrees, the same as 100, which lies within 70 to 110.
      const float turn = -((360.0f - float(sector.value)) - (RandUnit() * opening - opening / 2));
      direction = Vec3TransformCoord(direction, MatrixRotationZ(turn * std::numbers::pi_v<float> / 180.0f));
    }
    p->direction = TurnedByParent(direction, *parent);
    p->velocity = p->direction * DrawSpeed();
    AttachForcedMotion(*this, forces, *p, *parent);
  }
  return Keep(std::move(made));
}

bool ZOR_PSGeomEmit_Rect::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  SaveSector(archive, sector);
  forces.Save(archive);
  spreadMode.Save(archive);
  return ZOR_PSGeometry_Emitter::Save(archive);
}

void ZOR_PSGeomEmit_Rect::Load(TQ_IOF_Archive& archive, uint32_t version) {
  if (version <= 1) {
    auto rect = std::make_unique<ZOR_VFigure_Rect>();
    rect->width.LoadRaw(archive);
    rect->height.LoadRaw(archive);
    // release() gives up the unique_ptr's ownership, so the figure's TQ_SafePtr is the one owner
    // left.
    figure.SetFigure(TQ_SafePtr<ZOR_VFigure>(rect.release()), nullptr);
  }
  LoadSector(archive, sector);
  forces.Load(archive);
  // Versions 1 and 2 store no mode, so the value already set stays.
  if (version >= 3) spreadMode.LoadRaw(archive);
  ZOR_PSGeometry_Emitter::Load(archive, archive.ReadLevelHeader());
}

}  // namespace zor
