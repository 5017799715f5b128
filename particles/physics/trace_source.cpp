/*
 * Lays a trail behind a moving parent: Emit either drags the newest link along or has MakeParticle
 * add another, and both write world positions, which the distance test compares with the parent's.
 */
#include "particles/physics/trace_source.h"

#include "core/io/archive.h"
#include "particles/tree/life_transforms.h"

namespace zor {

ParticleList ZOR_PSGeometry_Trace::Emit(float, const TQ_SafePtr<PtclSysParticle>& parent) {
  ParticleList made;
  if (!parent) return made;
  const Vec3 at = parent->GetWorldPosition();
  float distance = 0;
  if (particles.size() >= 2) {
    distance = Vec3Length(particles[particles.size() - 2]->position - at);
    // With links at 0 and 6, a parent at 9 moves the second one, while at 11 it gets a new link.
    // Moving a link doesn't restart its lifetime.
    if (distance < kLinkLength) {
      PtclSysParticle& last = *particles.back();
      last.position = at;
      last.direction = NormalizedOrRest(parent->velocity);
      last.pictureCell[0] = distance;
      return made;
    }
  }
  if (Room() == 0) return made;
  TQ_SafePtr<PtclSysParticle> p = MakeParticle(distance, *parent);
  particles.push_back(p);
  made.push_back(std::move(p));
  return made;
}

TQ_SafePtr<PtclSysParticle> ZOR_PSGeometry_Trace::MakeParticle(float distance, const PtclSysParticle& parent) {
  // Without a parent the link's position is already a world position, and the link stays behind
  // when the emitter moves on.
  TQ_SafePtr<PtclSysParticle> p = NewChildParticle(TQ_SafePtr<PtclSysParticle>::Null());
  AttachTransform<PtclTr_MaxAge>(*p, kLinkLifetime);
  p->position = parent.GetWorldPosition();
  p->direction = NormalizedOrRest(parent.velocity);
  p->pictureCell[0] = distance;
  return p;
}

bool ZOR_PSGeometry_Trace::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  return ZOR_PtclSys_Geometry::Save(archive);
}

void ZOR_PSGeometry_Trace::Load(TQ_IOF_Archive& archive, uint32_t) {
  ZOR_PtclSys_Geometry::Load(archive, archive.ReadLevelHeader());
}

}  // namespace zor
