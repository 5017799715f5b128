/*
 * Emission runs in two parts: the inherited emitter makes the particles, then each one gets a
 * circling and a radial transform built around the point where it was made. That point is copied
 * before the figure scatters the position, so both transforms keep the unscattered centre. The
 * birth factors come last, and the batch is then handed to the inherited list.
 */
#include "particles/physics/circular_emitter.h"

#include "core/io/archive.h"
#include "core/random.h"
#include "particles/tree/motion_transforms.h"

namespace zor {

ParticleList ZOR_PSGeomEmit_Circular::Emit(float dt, const TQ_SafePtr<PtclSysParticle>& parent) {
  ParticleList made = EmitParticles(dt, parent);
  for (const TQ_SafePtr<PtclSysParticle>& p : made) {
    const Vec3 centre = p->position;
    const float circularSeed = RandUnit();
    const float way = (Rand() & 1) ? -1.0f : 1.0f;
    const float radialSeed = RandUnit();
    auto circular = TQ_SafePtr<ZOR_PtclTransform>::Make<PtclTr_Circular>(centre, JitterRef(speed), rotationWay,
                                                                          circularSeed, way);
    auto radial =
        TQ_SafePtr<ZOR_PtclTransform>::Make<PtclTr_Radial>(centre, JitterRef(radialSpeed), inward, radialSeed);
    if (ZOR_VFigure* f = figure.Figure()) f->RandomPoint(p->position);
    p->position = TurnedByParent(p->position, *parent);
    // The zero-length step gives the particle its starting velocity, which the direction below is
    // taken from; swapping the two would lose the tangent.
    circular->Apply(0, *p);
    // A particle born on its centre has no tangent yet.
    p->direction = NormalizedOrRest(p->velocity);
    p->transforms.push_back(std::move(circular));
    p->transforms.push_back(std::move(radial));
    AttachBirthFactors(*p, *parent);
  }
  return Keep(std::move(made));
}

bool ZOR_PSGeomEmit_Circular::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  rotationWay.Save(archive);
  radialSpeed.Save(archive);
  inward.Save(archive);
  return ZOR_PSGeometry_Emitter::Save(archive);
}

void ZOR_PSGeomEmit_Circular::Load(TQ_IOF_Archive& archive, uint32_t version) {
  rotationWay.LoadRaw(archive);
  // For version 1 the radial speed and inward setting keep the values they already hold.
  if (version >= 2) {
    radialSpeed.Load(archive);
    inward.LoadRaw(archive);
  }
  ZOR_PSGeometry_Emitter::Load(archive, archive.ReadLevelHeader());
}

}  // namespace zor
