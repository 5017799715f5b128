/*
 * Scatters particles over a box on their parent and moves each by a random walk of eased turns.
 * CreateParticles gives a particle its starting place, a velocity and a transform that points back
 * to this source. The transform reads box, speed and smoothing from there at each step, so changes
 * reach particles already flying, and the source has to outlive them.
 */
#include "particles/physics/swarm_source.h"

#include <cmath>

#include "core/io/archive.h"
#include "core/random.h"
#include "player/render/vector_helpers.h"

namespace zor {

Vec3 DrawWanderVelocity() {
  const float length = RandUnit() * 25 + 75;
  return RandomDirectionInSector(length, 0, 360);
}

float ZOR_PSGeometry_Swarm::DrawDirectionTime() const {
  const float f = frequency.result;
  // With f = 2 this lies between 0.25 and 0.75 seconds, centred on 1/f.
  return RandUnit() * (1.5f / f - 0.5f / f) + 0.5f / f;
}

void PtclTr_Brownian::TurnTo(const Vec3& target) {
  const float tau = swarm->smoothing.result;
  // A constant acceleration: from rest to a speed of 100 with tau = 0.5 it is 200 per second,
  // until Apply clears it when changeTimer runs out.
  changeRate = (target - v) / tau;
  changeTimer = tau;
}

bool PtclTr_Brownian::Apply(float dt, PtclSysParticle& particle) {
  const Vec3 o = swarm->offset.value;
  const Vec3 p = particle.position;
  const bool outside = std::fabs(p.x - o.x) > float(swarm->width.value) / 2 ||
                       std::fabs(p.y - o.y) > float(swarm->height.value) / 2;
  if (!outside) {
    inside = true;
  } else {
    // The turn back starts once on leaving, and again only after the current turn has run out.
    // Restarting it at each step would keep stretching the ramp.
    if (inside || changeRate == Vec3{}) TurnTo(NormalizedOrRest(o - p) * 100.0f);
    inside = false;
  }
  directionTimer -= dt;
  if (directionTimer < 0) {
    directionTimer = swarm->DrawDirectionTime();
    if (inside) TurnTo(DrawWanderVelocity());
  }
  changeTimer -= dt;
  if (changeTimer < 0) {
    changeTimer = 0;
    changeRate = Vec3{};
  }
  // The path under constant acceleration needs v from before this step, so v is advanced
  // afterwards. speedFactor scales the distance but not v.
  particle.position += (changeRate * (0.5f * dt * dt) + v * dt) * swarm->speedFactor.result;
  particle.velocity = v;
  v += changeRate * dt;
  particle.direction = NormalizedOrRest(v);
  return true;
}

ParticleList ZOR_PSGeometry_Swarm::CreateParticles(const TQ_SafePtr<PtclSysParticle>& parent) {
  ParticleList made;
  const float w = float(width.value), h = float(height.value);
  for (uint64_t i = 0; i < count.value; ++i) {
    TQ_SafePtr<PtclSysParticle> p = CreateParticle(parent);
    if (!p) break;  // the list is full: the surplus is not made
    p->position.x += RandUnit() * w - w / 2;
    p->position.y += RandUnit() * h - h / 2;
    const Vec3 v = DrawWanderVelocity();
    AttachTransform<PtclTr_Brownian>(*p, *this, v, DrawDirectionTime());
    p->flags |= PtclSysParticle::kRelative | PtclSysParticle::kDiesWithParent;
    made.push_back(std::move(p));
  }
  return made;
}

bool ZOR_PSGeometry_Swarm::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  count.Save(archive);
  speedFactor.Save(archive);
  frequency.Save(archive);
  smoothing.Save(archive);
  width.Save(archive);
  height.Save(archive);
  return ZOR_PtclSys_Geometry::Save(archive);
}

void ZOR_PSGeometry_Swarm::Load(TQ_IOF_Archive& archive, uint32_t) {
  count.LoadRaw(archive);
  speedFactor.LoadNotifying(archive);
  frequency.LoadNotifying(archive);
  smoothing.LoadNotifying(archive);
  width.LoadRaw(archive);
  height.LoadRaw(archive);
  ZOR_PtclSys_Geometry::Load(archive, archive.ReadLevelHeader());
}

}  // namespace zor
