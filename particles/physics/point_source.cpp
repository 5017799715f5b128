/*
 * Makes a single particle for a parent and multiplies its scale and alpha by the source's
 * envelopes over its life. The particle is held both by the source's own list and by the returned
 * one.
 */
#include "particles/physics/point_source.h"

#include "core/io/archive.h"
#include "particles/tree/life_transforms.h"

namespace zor {

bool PtclTr_AgeTransform::Apply(float, PtclSysParticle& particle) {
  if (float* v = Target(particle)) *v *= EnvelopeFactor(*envelope, particle.life);
  return true;
}

ParticleList ZOR_PSGeometry_Point::CreateParticles(const TQ_SafePtr<PtclSysParticle>& parent) {
  ParticleList made;
  TQ_SafePtr<PtclSysParticle> p = CreateParticle(parent);
  // CreateParticle gives null when the source's list is full, and the result is then empty.
  if (!p) return made;
  if (parent) AttachTransform<PtclTr_InheritAge>(*p);
  // The transform keeps a pointer to the envelope, so later changes to it also reach living
  // particles.
  AttachTransform<PtclTr_AgeTransform>(*p, 1, scaleEnvelope);
  AttachTransform<PtclTr_AgeTransform>(*p, 2, alphaEnvelope);
  AttachTransform<PtclTr_InheritVectorPrm>(*p, 3);
  p->flags |= PtclSysParticle::kRelative | PtclSysParticle::kDiesWithParent;
  made.push_back(std::move(p));
  return made;
}

bool ZOR_PSGeometry_Point::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  return ZOR_PtclSys_Geometry::Save(archive);
}

void ZOR_PSGeometry_Point::Load(TQ_IOF_Archive& archive, uint32_t) {
  ZOR_PtclSys_Geometry::Load(archive, archive.ReadLevelHeader());
}

}  // namespace zor
