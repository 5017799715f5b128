/*
 * Turns particles by multiplying one more matrix onto the rotation they already have, picked from
 * their motion or from the source shape's normal. A particle's step resets its rotation, so the
 * turn is worked out afresh and does not build up. Both effects store their own level first and
 * the base effect's after it.
 */
#include "particles/tree/orientation_effects.h"

#include "core/io/archive.h"
#include "core/math/vector.h"
#include "particles/tree/matrix_product.h"
#include "player/render/vector_helpers.h"

namespace zor {

namespace {
// The particle's velocity with its parent's world velocity added.
Vec3 OverallVelocity(const PtclSysParticle& particle) {
  // A particle moving at x = 2 under a parent moving at x = -5 counts as moving left, at -3.
  Vec3 v = particle.velocity;
  if (const PtclSysParticle* parent = particle.Parent()) v = v + parent->GetWorldVelocity();
  return v;
}
}  // namespace

bool ZOR_OrientationInMotion::Apply(EffectClock&, PtclSysParticle& particle) {
  const Vec3 v = OverallVelocity(particle);
  Matrix m = MatrixIdentity();
  switch (mode->value) {
    case 1:
      m = RotationBetweenVectors(Vec3Normalize(v), Vec3{1, 0, 0});
      break;
    case 2:
      // Exactly 0 does not mirror, so a particle at rest keeps its look.
      if (v.x < 0) m.m[0][0] = -1;
      break;
    case 3:
      if (v.y > 0) m.m[1][1] = -1;
      break;
    default:
      return true;
  }
  particle.rotation = Product(particle.rotation, m);
  return true;
}

bool ZOR_OrientationInMotion::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  mode->Save(archive);
  return ZOR_ParticlSystem_Effect::Save(archive);
}

void ZOR_OrientationInMotion::Load(TQ_IOF_Archive& archive, uint32_t) {
  mode->LoadRaw(archive);
  // The base level has its own header, read here to get the version its `Load` needs.
  ZOR_ParticlSystem_Effect::Load(archive, archive.ReadLevelHeader());
}

bool ZOR_PtclSysEffect_AlignToSource::Apply(EffectClock& clock, PtclSysParticle& particle) {
  if (!clock.sourceShape) return true;
  Vec3 normal{};
  clock.sourceShape->NormalNear(normal, particle.GetWorldPosition());
  particle.rotation = Product(particle.rotation, RotationBetweenVectors(Vec3Normalize(normal), Vec3{1, 0, 0}));
  return true;
}

bool ZOR_PtclSysEffect_AlignToSource::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  return ZOR_ParticlSystem_Effect::Save(archive);
}

void ZOR_PtclSysEffect_AlignToSource::Load(TQ_IOF_Archive& archive, uint32_t) {
  ZOR_ParticlSystem_Effect::Load(archive, archive.ReadLevelHeader());
}

}  // namespace zor
