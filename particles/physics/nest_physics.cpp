/*
 * Places particles at random points of an origin shape and, in the two final classes, attaches a
 * flight or flow transform to each. The derived InitParticle methods run the nest's first, so the
 * point is drawn before the motion is set up. Save writes a class's level header and own settings,
 * then hands over to its base. Load gets a version the caller has already read and reads the next
 * level's header itself, so both sides must keep the same order.
 */
#include "particles/physics/nest_physics.h"

#include "core/io/archive.h"
#include "core/random.h"
#include "particles/tree/motion_transforms.h"
#include "particles/tree/swarm_transform.h"

namespace zor {

ParticleList ZOR_PtclSysPhys_PntNest::CreateParticles(const ParticleList* parents, ParticleBudget& budget) {
  if (!OriginShape()) return {};
  return ZOR_PtclSysPhys_ConstPntGroup::CreateParticles(parents, budget);
}

void ZOR_PtclSysPhys_PntNest::InitParticle(PtclSysParticle& particle) {
  Vec2 uv;
  // shapeCoords stay as they were when there is no shape or RandomPoint reports failure.
  if (ZOR_VGeom2D* shape = OriginShape(); shape && shape->RandomPoint(particle.position, uv))
    particle.shapeCoords = {uv.x, uv.y, 0};
}

bool ZOR_PtclSysPhys_PntNest::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  return ZOR_PtclSysPhys_ConstPntGroup::Save(archive);
}

void ZOR_PtclSysPhys_PntNest::Load(TQ_IOF_Archive& archive, uint32_t version) {
  if (version < 2) origin.Load(archive);
  ZOR_PtclSysPhys_ConstPntGroup::Load(archive, archive.ReadLevelHeader());
}

void ZOR_PtclSysPhys_Swarm::InitParticle(PtclSysParticle& particle) {
  ZOR_PtclSysPhys_PntNest::InitParticle(particle);
  AttachTransform<PtclTr_RandomFly>(particle, origin.value, swarm);
}

bool ZOR_PtclSysPhys_Swarm::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  swarm.SaveSwarm(archive);
  return ZOR_PtclSysPhys_PntNest::Save(archive);
}

void ZOR_PtclSysPhys_Swarm::Load(TQ_IOF_Archive& archive, uint32_t version) {
  if (version < 2) {
    origin.Load(archive);
    swarm.LoadSwarm(archive);
    // Version 1 has no nest level at this place, so PntNest::Load is passed over; it would take
    // the constant-group header's version for its own.
    ZOR_PtclSysPhys_ConstPntGroup::Load(archive, archive.ReadLevelHeader());
    return;
  }
  swarm.LoadSwarm(archive);
  ZOR_PtclSysPhys_PntNest::Load(archive, archive.ReadLevelHeader());
}

void ZOR_PtclSysPhys_Flow::InitParticle(PtclSysParticle& particle) {
  ZOR_PtclSysPhys_PntNest::InitParticle(particle);
  // Named locals fix the order of the two draws; as call arguments they could be evaluated in
  // either order.
  const float blend = RandUnit();
  const float phase = RandUnit();
  // The course is made anew when it refers to another object's flow, as after a copy, or when the
  // origin shape has been replaced.
  if (!course_ || course_->group != &flow || !course_->shape.SharesHolderWith(origin.value))
    course_ = TQ_SafePtr<FlowCourse>::Make(origin.value, flow);
  AttachTransform<PtclTr_Flow>(particle, course_, blend, phase);
}

bool ZOR_PtclSysPhys_Flow::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  flow.Save(archive);
  return ZOR_PtclSysPhys_PntNest::Save(archive);
}

void ZOR_PtclSysPhys_Flow::Load(TQ_IOF_Archive& archive, uint32_t version) {
  if (version < 2) {
    origin.Load(archive);
    flow.Load(archive);
    ZOR_PtclSysPhys_ConstPntGroup::Load(archive, archive.ReadLevelHeader());
    return;
  }
  flow.Load(archive);
  ZOR_PtclSysPhys_PntNest::Load(archive, archive.ReadLevelHeader());
}

}  // namespace zor
