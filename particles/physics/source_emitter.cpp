/*
 * Decides how many particles a parent owes in a step and prepares them for the concrete emitters.
 * EmitParticles asks EmitCount, creates the children and gives them lifetime and place; the
 * concrete kind then adds direction, speed and transforms, and Keep puts the finished batch into
 * the list. The small helpers supply the random speed, the sector direction and the birth factors
 * for that middle stage.
 */
#include "particles/physics/source_emitter.h"

#include <algorithm>
#include <cmath>

#include "core/io/archive.h"
#include "core/random.h"
#include "core/math/transform.h"
#include "particles/tree/life_transforms.h"
#include "player/render/vector_helpers.h"

namespace zor {

// Counts the interval marks between phase and phase + dt as a difference of two truncated
// quotients, so no remainder has to be stored. With duration 1 and count 5 the interval is 0.2;
// phase 0.3 and dt 0.2 give 2 - 1 = 1 particle.
int32_t ZOR_PSGeometry_Emitter::EmitCount(float dt, float t) const {
  const float elapsed = t - start.value;
  if (elapsed < 0) return 0;
  const float interval = duration.value / float(count.value);
  const float phase = FloatFmod(elapsed, duration.value + pause.value);
  // Truncated and subtracted in double, bounded before any conversion:
  // stored times and counts may make the quotients huge, infinite or no
  // number at all.
  const auto instants = [interval](float time) { return std::trunc(double(time / interval)); };
  double due = 0;
  if (duration.value > phase + dt)
    due = instants(phase + dt) - instants(phase);
  else if (duration.value > phase)
    due = instants(duration.value) - instants(phase);
  // Written this way round, the test also rejects NaN. A count of 0 makes the interval infinite,
  // which leaves nothing due.
  if (!(due > 0)) return 0;
  const double most = std::min<double>(count.value, kMaxPerStep);
  return int32_t(std::min(due, most));
}

ParticleList ZOR_PSGeometry_Emitter::EmitParticles(float dt, const TQ_SafePtr<PtclSysParticle>& parent) {
  ParticleList made;
  if (!parent) return made;
  const uint64_t n = std::min<uint64_t>(uint64_t(EmitCount(dt, parent->age)), Room());
  made.reserve(n);
  for (uint64_t i = 0; i < n; ++i) {
    TQ_SafePtr<PtclSysParticle> p = NewChildParticle(parent);
    if (attached.value != 0) p->flags |= PtclSysParticle::kRelative;
    AttachTransform<PtclTr_MaxAge>(*p, lifetime.value);
    // An attached particle holds only the offset and is flagged relative; a free one has the
    // parent's world position at birth added in.
    p->position = attached.value != 0 ? offset.value : parent->GetWorldPosition() + offset.value;
    InitParticle(*p);
    made.push_back(std::move(p));
  }
  return made;
}

float ZOR_PSGeometry_Emitter::DrawSpeed() const {
  const float s = speed.spread.result;
  // The spread is the lowest share of the base speed: base 10, spread 0.6 and a draw of 0.5 give
  // 10 x 0.8 = 8.
  return speed.base.result * (RandUnit() * (1 - s) + s);
}

void ZOR_PSGeometry_Emitter::AttachBirthFactors(PtclSysParticle& particle, const PtclSysParticle& parent) const {
  AttachTransform<PtclTr_PrmMultiplicator>(particle, 1, EnvelopeFactor(scaleEnvelope, parent.life));
  AttachTransform<PtclTr_PrmMultiplicator>(particle, 2, EnvelopeFactor(alphaEnvelope, parent.life));
}

ParticleList ZOR_PSGeometry_Emitter::Keep(ParticleList made) {
  particles.insert(particles.end(), made.begin(), made.end());
  return made;
}

Vec3 DrawSectorDirection(const MediaSector& sector) {
  const float direction = float(sector.value), opening = float(sector.halfWidth.value);
  // Direction 90 with opening 60 draws between 60 and 120 degrees.
  return RandomDirectionInSector(1.0f, direction - opening / 2, direction + opening / 2);
}

Vec3 TurnedByParent(const Vec3& v, const PtclSysParticle& parent) { return Vec3TransformCoord(v, parent.rotation); }

bool ZOR_PSGeometry_Emitter::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  archive.Write(lifetime.value);
  archive.Write(count.value);
  archive.Write(duration.value);
  archive.Write(pause.value);
  archive.Write(start.value);
  speed.Save(archive);
  archive.Write(attached.value);
  figure.Save(archive);
  return ZOR_PtclSys_Geometry::Save(archive);
}

void ZOR_PSGeometry_Emitter::Load(TQ_IOF_Archive& archive, uint32_t version) {
  lifetime.LoadRaw(archive);
  count.LoadRaw(archive);
  duration.LoadRaw(archive);
  pause.LoadRaw(archive);
  start.LoadRaw(archive);
  speed.Load(archive);
  attached.LoadRaw(archive);
  if (version >= 2) figure.Load(archive);
  ZOR_PtclSys_Geometry::Load(archive, archive.ReadLevelHeader());
}

}  // namespace zor
