/*
 * Scatters particles over a field and projects them in perspective each step. Emit draws two field
 * coordinates per particle and stores them in the velocity's x and y, which the attached transform
 * reads to set position and scale. The transform points back at the emitter, so changed settings
 * reach living particles and the emitter must outlive them.
 */
#include "particles/physics/field_emitter.h"

#include <algorithm>
#include <cmath>

#include "core/io/archive.h"
#include "core/random.h"

namespace zor {

bool PtclTr_PerspectiveField::Apply(float, PtclSysParticle& particle) {
  const float w = float(field->width.value), h = float(field->depth.value);
  // A perspective past 200 % would take the root of a negative number.
  const float c = std::clamp(field->perspective.result, -1.0f, 1.0f);
  const Vec3& o = field->offset.value;
  // With h 100, velocity y 0.5 and c 0.6, t is 50 and k is 100 / (0.8 * 50 + 100), about 0.71, so
  // y moves by about 21. Coordinates within half a unit of zero keep the divisor positive.
  const float t = particle.velocity.y * h;
  // A field of no depth has no perspective to scale by (0 / 0 otherwise).
  const float k = h > 0 ? h / (std::sqrt(1 - c * c) * t + h) : 1.0f;
  particle.position.x = o.x + w * particle.velocity.x * k;
  particle.position.y = o.y + t * k * c;
  particle.scale *= k;
  particle.position.z += o.z;
  return true;
}

ParticleList ZOR_PSGeomEmit_Field::Emit(float dt, const TQ_SafePtr<PtclSysParticle>& parent) {
  ParticleList made = EmitParticles(dt, parent);
  const float w = float(width.value), h = float(depth.value);
  for (const TQ_SafePtr<PtclSysParticle>& p : made) {
    p->position.x += RandUnit() * w - w / 2;
    p->position.y += RandUnit() * h - h / 2;
    const float fx = RandUnit() - 0.5f;
    const float fy = RandUnit() - 0.5f;
    p->velocity.x = fx;
    p->velocity.y = fy;
    AttachTransform<PtclTr_PerspectiveField>(*p, *this);
    AttachBirthFactors(*p, *parent);
  }
  // The batch is passed without a move because it is still returned after the sort.
  Keep(made);
  std::sort(particles.begin(), particles.end(),
            [](const TQ_SafePtr<PtclSysParticle>& a, const TQ_SafePtr<PtclSysParticle>& b) {
              // A larger coordinate gives a smaller k, meaning farther away, so nearer particles
              // come later in the list.
              return a->velocity.y > b->velocity.y;
            });
  return made;
}

bool ZOR_PSGeomEmit_Field::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  width.Save(archive);
  depth.Save(archive);
  perspective.Save(archive);
  return ZOR_PSGeometry_Emitter::Save(archive);
}

void ZOR_PSGeomEmit_Field::Load(TQ_IOF_Archive& archive, uint32_t) {
  width.LoadRaw(archive);
  depth.LoadRaw(archive);
  perspective.LoadNotifying(archive);
  ZOR_PSGeometry_Emitter::Load(archive, archive.ReadLevelHeader());
}

}  // namespace zor
