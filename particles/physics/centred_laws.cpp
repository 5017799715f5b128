/*
 * Gives particles a motion about a centre, which is the shape's centre plus an offset. The radial
 * law sets direction and velocity once, when the particle is attached. The spiral and tunnel laws
 * attach a transform instead, and the tunnel's reads its law again at each step. Saved records are
 * nested: each law writes its own header and fields, then lets its base write the next level, and
 * loading must read in that same order.
 */
#include "particles/physics/centred_laws.h"

#include <cmath>

#include "core/io/archive.h"
#include "core/math/transform.h"
#include "core/math/vector.h"
#include "core/random.h"
#include "particles/tree/motion_transforms.h"

namespace zor {

namespace {
// +1 for an even draw, -1 for an odd one.
float DrawWay() { return Rand() % 2 == 0 ? 1.0f : -1.0f; }
}  // namespace

// ---- the centred base ----

ZOR_PtclSysMLaw_Centred::ZOR_PtclSysMLaw_Centred() { speed.jitter.base.SetValue(50); }

float ZOR_PtclSysMLaw_Centred::DrawSpeed() const {
  return DrawGraphedSpeed(speed);
}

Vec3 ZOR_PtclSysMLaw_Centred::CentreOf(const ZOR_VGeom2D* shape) const {
  // Without a shape the centre is the offset itself, measured from the origin.
  Vec3 c{};
  if (shape) shape->GetCentre(c);
  return c + centreOffset.value;
}

bool ZOR_PtclSysMLaw_Centred::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  speed.Save(archive);
  archive.Write(centreOffset.value);
  return ZOR_PtclSys_MotionLaw::Save(archive);
}

void ZOR_PtclSysMLaw_Centred::Load(TQ_IOF_Archive& archive, uint32_t) {
  speed.Load(archive);
  centreOffset.LoadRaw(archive);
  ZOR_PtclSys_MotionLaw::Load(archive, archive.ReadLevelHeader());
}

// For records written without an offset; centreOffset keeps its present value.
void ZOR_PtclSysMLaw_Centred::LoadWithoutOffset(TQ_IOF_Archive& archive) {
  speed.Load(archive);
  ZOR_PtclSys_MotionLaw::Load(archive, archive.ReadLevelHeader());
}

// ---- radial ----

void ZOR_PtclSysMLaw_Radial::AttachTransform(PtclSysParticle& particle, const TQ_SafePtr<ZOR_VGeom2D>& shape) {
  ZOR_VGeom2D* s = shape.Get();
  if (!Place(particle, s)) return;
  DetachIfAsked(particle);
  const Vec3 d = particle.position - CentreOf(s);
  const float length = Vec3Length(d);
  // A particle exactly on the centre has no outward direction to normalise, so the shape supplies
  // one, or the x axis when there is no shape.
  if (length > 0) {
    particle.direction = d * (1 / length);
  } else if (s) {
    s->RandomDirection(particle.direction);
  } else {
    particle.direction = {1, 0, 0};
  }
  // 1 moves inwards, 2 picks a way at random and other values move outwards. Only the velocity is
  // reversed: at (0, 3, 0) from the centre with speed 50, way 1 gives direction (0, 1, 0) and
  // velocity (0, -50, 0).
  const float w = way.value == 1 ? -1.0f : way.value == 2 ? DrawWay() : 1.0f;
  particle.velocity = particle.direction * (w * DrawSpeed());
}

bool ZOR_PtclSysMLaw_Radial::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  way.Save(archive);
  return ZOR_PtclSysMLaw_Centred::Save(archive);
}

void ZOR_PtclSysMLaw_Radial::Load(TQ_IOF_Archive& archive, uint32_t version) {
  // Version 1 records hold no way, so a value from before the load must not survive.
  way.value = 0;
  if (version >= 2) way.LoadRaw(archive);
  // The next level's header is present in every version, so it is read before the branch.
  const uint32_t lower = archive.ReadLevelHeader();
  if (version >= 3) {
    ZOR_PtclSysMLaw_Centred::Load(archive, lower);
  } else {
    LoadWithoutOffset(archive);
  }
}

// ---- spiral ----

void ZOR_PtclSysMLaw_Spiral::AttachTransform(PtclSysParticle& particle, const TQ_SafePtr<ZOR_VGeom2D>& shape) {
  if (!Place(particle, shape.Get())) return;
  DetachIfAsked(particle);
  const float seed = RandUnit();
  const float sign = Rand() % 2 != 0 ? -1.0f : 1.0f;
  zor::AttachTransform<PtclTr_Spiral>(particle, spiral, shape, centreOffset, seed, sign);
}

bool ZOR_PtclSysMLaw_Spiral::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  spiral.Save(archive);
  return ZOR_PtclSysMLaw_Centred::Save(archive);
}

void ZOR_PtclSysMLaw_Spiral::Load(TQ_IOF_Archive& archive, uint32_t version) {
  spiral.Load(archive);
  const uint32_t lower = archive.ReadLevelHeader();
  // In version 1 the next level is the plain motion law, so speed and offset are not read.
  if (version >= 2) {
    ZOR_PtclSysMLaw_Centred::Load(archive, lower);
  } else {
    ZOR_PtclSys_MotionLaw::Load(archive, lower);
  }
}

// ---- tunnel ----

ZOR_PtclSysMLCentred_Tunel::ZOR_PtclSysMLCentred_Tunel() {
  speed.jitter.base.scale = 2.0f;
  // The scale is assigned directly, so the derived result has to be brought up to date afterwards.
  speed.jitter.base.Recompute();
}

void ZOR_PtclSysMLCentred_Tunel::AttachTransform(PtclSysParticle& particle, const TQ_SafePtr<ZOR_VGeom2D>& shape) {
  if (!Place(particle, shape.Get())) return;
  DetachIfAsked(particle);
  // The random sign is drawn once per particle, so its turning way does not flicker between steps.
  zor::AttachTransform<Transform>(particle, *this, Rand() % 2 != 0 ? -1.0f : 1.0f);
  particle.flags |= PtclSysParticle::kNoKinematic;
}

bool ZOR_PtclSysMLCentred_Tunel::Transform::Apply(float dt, PtclSysParticle& p) {
  const Vec3 centre = law->CentreOf(law->centre);
  const int32_t wayMode = law->way.value;
  const float w = wayMode == 0 ? 1.0f : wayMode == 1 ? -1.0f : way;
  // The speed is in degrees per unit of time and is drawn anew at each step: 90 with dt = 0.5
  // turns by 45 degrees.
  const float degrees = w * law->DrawSpeed() * dt;
  // Moves the centre to the origin, turns, and moves back; another order would turn about the
  // wrong point.
  const Matrix turn = MatrixTranslation(-centre.x, -centre.y, -centre.z) * MatrixRotationZ(degrees * 0.017453292f) *
                      MatrixTranslation(centre.x, centre.y, centre.z);
  p.position = Vec3TransformCoord(p.position, turn);
  const float a = law->depth.result;
  const float b = law->softness.result;
  const float h = law->inverse.value != 0 ? (1 - p.life) * a : a * p.life;
  // Taken before z is overwritten, so the vector still uses the particle's previous height.
  const Vec3 d = centre - p.position;
  p.position.z = h;
  p.velocity = d;
  // A softness that cancels the depth would divide by zero: no pull then.
  const float k = b + h != 0 ? h / (b + h) : 0.0f;
  // With depth 100, softness 100 and life 0.25, h is 25 and k is 0.2: the particle shifts a fifth
  // of the way to the centre and its scale shrinks by a factor of 0.8.
  p.translationOffset = d * k;
  p.scale *= 1 - k;
  p.direction = Vec3Normalize(d);
  // Shifts the inverse case so that it starts from zero: at life 0, h equals the depth and both
  // terms cancel.
  if (law->inverse.value == 1 && b + a != 0) p.translationOffset = p.translationOffset - d * (a / (b + a));
  return true;
}

bool ZOR_PtclSysMLCentred_Tunel::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  depth.Save(archive);
  way.Save(archive);
  inverse.Save(archive);
  softness.Save(archive);
  return ZOR_PtclSysMLaw_Centred::Save(archive);
}

void ZOR_PtclSysMLCentred_Tunel::Load(TQ_IOF_Archive& archive, uint32_t) {
  depth.LoadNotifying(archive);
  way.LoadRaw(archive);
  inverse.LoadRaw(archive);
  softness.LoadNotifying(archive);
  ZOR_PtclSysMLaw_Centred::Load(archive, archive.ReadLevelHeader());
}

}  // namespace zor
