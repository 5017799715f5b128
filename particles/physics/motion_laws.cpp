/*
 * Starts particles on an origin shape and decides how they move from there. The vector and normal
 * laws share Launch, which sets direction and velocity once from a newly drawn speed. The velocity
 * field and loop laws can instead attach a transform that carries the motion on. Stored levels
 * nest from the derived class inwards, so each Load reads its own fields, then the next header, in
 * the order Save wrote them.
 */
#include "particles/physics/motion_laws.h"

#include "core/io/archive.h"
#include "core/math/transform.h"
#include "core/math/vector.h"
#include "core/random.h"

namespace zor {

// ---- kinematic ----

ZOR_PtclSysMLaw_Kinematic::ZOR_PtclSysMLaw_Kinematic() { speed.jitter.base.SetValue(100); }

float ZOR_PtclSysMLaw_Kinematic::DrawSpeed() const {
  return DrawGraphedSpeed(speed);
}

bool ZOR_PtclSysMLaw_Kinematic::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  speed.Save(archive);
  return ZOR_PtclSys_MotionLaw::Save(archive);
}

void ZOR_PtclSysMLaw_Kinematic::Load(TQ_IOF_Archive& archive, uint32_t) {
  speed.Load(archive);
  ZOR_PtclSys_MotionLaw::Load(archive, archive.ReadLevelHeader());
}

// ---- vector ----

void ZOR_PtclSysMLaw_Vector::Launch(PtclSysParticle& particle, const Vec3& along, float turn) const {
  // The turn about z keeps the length of `along`, so the velocity has the drawn speed only if
  // `along` is a unit vector.
  particle.direction = Vec3TransformNormal(along, MatrixRotationZ(turn));
  particle.velocity = particle.direction * DrawSpeed();
}

void ZOR_PtclSysMLaw_Vector::AttachTransform(PtclSysParticle& particle, const TQ_SafePtr<ZOR_VGeom2D>& shape) {
  if (!Place(particle, shape.Get())) return;
  DetachIfAsked(particle);
  const float u = RandUnit();
  // The range is centred on the direction and the sum is negated. For a direction of 90 and a
  // range of 40 degrees, u = 0 gives a turn of -70, u = 0.5 gives -90 and u = 1 gives -110.
  Launch(particle, {1, 0, 0}, -(direction.result + u * range.result - range.result / 2));
}

bool ZOR_PtclSysMLaw_Vector::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  direction.Save(archive);
  range.Save(archive);
  return ZOR_PtclSysMLaw_Kinematic::Save(archive);
}

void ZOR_PtclSysMLaw_Vector::Load(TQ_IOF_Archive& archive, uint32_t version) {
  direction.LoadNotifying(archive);
  // Version 1 has no range, so the member keeps its value; at the default of 0 every particle
  // takes exactly the set direction.
  if (version >= 2) range.LoadNotifying(archive);
  ZOR_PtclSysMLaw_Kinematic::Load(archive, archive.ReadLevelHeader());
}

// ---- normal ----

void ZOR_PtclSysMLaw_Normal::AttachTransform(PtclSysParticle& particle, const TQ_SafePtr<ZOR_VGeom2D>& shape) {
  ZOR_VGeom2D* s = shape.Get();
  if (!s) return;
  Vec2 uv{RandUnit(), 0};
  uv.y = RandUnit();
  Vec3 along{};
  if (!s->PointAtUV(uv, particle.position, &along)) {
    // There is no result to return, so a particle that can't be placed is marked dead for its
    // owner to see.
    particle.flags |= PtclSysParticle::kDead;
    return;
  }
  particle.shapeCoords = {uv.x, uv.y, 0};
  // An exactly zero vector means the shape gave no direction at this point. The normal is looked
  // up from the position, so this has to follow PointAtUV.
  if (along == Vec3{}) s->NormalNear(along, particle.position);
  const float u2 = RandUnit();
  Launch(particle, along, -direction.result - (u2 * range.result - range.result / 2));
}

bool ZOR_PtclSysMLaw_Normal::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  return ZOR_PtclSysMLaw_Vector::Save(archive);
}

void ZOR_PtclSysMLaw_Normal::Load(TQ_IOF_Archive& archive, uint32_t) {
  ZOR_PtclSysMLaw_Vector::Load(archive, archive.ReadLevelHeader());
}

// ---- velocity field ----

void ZOR_PtclSysMLaw_VelocityField::AttachTransform(PtclSysParticle& particle,
                                                    const TQ_SafePtr<ZOR_VGeom2D>& shape) {
  if (!Place(particle, shape.Get())) return;
  DetachIfAsked(particle);
  // The zor:: prefix is needed: inside the class, the member of the same name hides the
  // namespace's template.
  zor::AttachTransform<PtclTr_VelocityField>(particle, field, RandUnit(), clock);
}

bool ZOR_PtclSysMLaw_VelocityField::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  field.Save(archive);
  return ZOR_PtclSysMLaw_Kinematic::Save(archive);
}

void ZOR_PtclSysMLaw_VelocityField::Load(TQ_IOF_Archive& archive, uint32_t version) {
  if (version >= 2) field.Load(archive);
  ZOR_PtclSysMLaw_Kinematic::Load(archive, archive.ReadLevelHeader());
}

// ---- loop ----

void ZOR_PtclSysMLaw_Loop::AttachTransform(PtclSysParticle& particle, const TQ_SafePtr<ZOR_VGeom2D>& shape) {
  ZOR_VGeom2D* s = shape.Get();
  if (!s) return;
  Vec2 uv{RandUnit(), 0};
  uv.y = RandUnit();
  // RandomPoint is tried only when the (u, v) lookup fails, and the particle dies only if both do.
  if (!s->PointAtUV(uv, particle.position, nullptr) && !s->RandomPoint(particle.position, uv)) {
    particle.flags |= PtclSysParticle::kDead;
    return;
  }
  particle.shapeCoords = {uv.x, uv.y, 0};
  // Any mode other than these two leaves the particle at its starting place, still attached to its
  // parent.
  if (mode.value == kDetach) {
    particle.DetachFromParent();
  } else if (mode.value == kWalk) {
    zor::AttachTransform<PtclTr_Loop>(particle, shape, uv.x, uv.y, loop, RandUnit());
  }
}

bool ZOR_PtclSysMLaw_Loop::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  loop.Save(archive);
  mode.Save(archive);
  return ZOR_PtclSys_MotionLaw::Save(archive);
}

void ZOR_PtclSysMLaw_Loop::Load(TQ_IOF_Archive& archive, uint32_t version) {
  loop.Load(archive);
  // Set before the version test, because version 1 stores no mode and an object loaded again might
  // still hold another one.
  mode.value = kWalk;
  if (version >= 2) mode.LoadRaw(archive);
  ZOR_PtclSys_MotionLaw::Load(archive, archive.ReadLevelHeader());
}

}  // namespace zor
