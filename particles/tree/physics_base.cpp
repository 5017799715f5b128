/*
 * Keeps a node's particles in one flat list and carries them through birth, stepping, sorting and
 * storage. MakeOnParents appends new particles, Step compacts the list in place so survivors keep
 * their order, and SortParticlesByDepth reorders it. A step sink is told each survivor's final
 * list position, so sorting has to come before the step it records. Saving nests one header and
 * level inside the next.
 */
#include "particles/tree/physics_base.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/io/archive.h"
#include "particles/tree/particle_prefetch.h"

namespace zor {

bool ZOR_PtclSys_Physics::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  archive.Write(zor_string());
  const ZOR_VGeom2D* shape = OriginShape();
  archive.Write(int32_t(shape ? 1 : 0));
  if (shape) archive.WriteObject(*shape);
  return true;
}

void ZOR_PtclSys_Physics::Load(TQ_IOF_Archive& archive, uint32_t version) {
  if (version >= 2) {
    zor_string editingObject;
    archive.Read(editingObject);
  }
  if (version >= 3) {
    int32_t hasShape = 0;
    archive.Read(hasShape);
    if (hasShape != 0) origin.Load(archive);
  }
}

ZOR_PtclSysPhys_Points::~ZOR_PtclSysPhys_Points() { DestroySafePtrVector(particles); }

void ZOR_PtclSysPhys_Points::KillAll() {
  for (const TQ_SafePtr<PtclSysParticle>& p : particles) p->flags |= PtclSysParticle::kDead;
  DestroySafePtrVector(particles);
  if (stepSink) stepSink->Discard();
}

ParticleList ZOR_PtclSysPhys_Points::Step(const ParticleList*, float dt, ParticleBudget&) {
  size_t kept = 0;
  ParticleStepper stepper;
  for (size_t i = 0; i < particles.size(); ++i) {
    PrefetchStepAhead(particles, i);
    if (!stepper.Step(*particles[i], dt)) continue;
    // The index test avoids moving a pointer onto itself. With particle 1 dead out of 0, 1 and 2,
    // kept is 1 when i is 2, so particle 2 moves into slot 1 and the sink hears index 1.
    if (kept != i) particles[kept] = std::move(particles[i]);
    if (stepSink) stepSink->Stepped(kept, particles[kept]);
    ++kept;
  }
  particles.resize(kept);
  return {};
}

void ZOR_PtclSysPhys_Points::InsertParticles(const ParticleList& list) {
  particles.insert(particles.end(), list.begin(), list.end());
}

void ZOR_PtclSysPhys_Points::SortParticlesByDepth() {
  depth_order_.resize(particles.size());
  for (size_t i = 0; i < particles.size(); ++i) {
    const float z = particles[i]->GetWorldPosition().z;
    // A NaN would break the strict ordering std::sort requires, so it is replaced; the descending
    // comparison then puts it last, as the nearest.
    depth_order_[i] = {std::isnan(z) ? -std::numeric_limits<float>::infinity() : z, uint32_t(i)};
  }
  std::sort(depth_order_.begin(), depth_order_.end(),
            [](const auto& a, const auto& b) { return a.first > b.first; });
  ParticleList sorted;
  sorted.reserve(particles.size());
  for (const auto& entry : depth_order_) sorted.push_back(std::move(particles[entry.second]));
  particles.swap(sorted);
}

ParticleList ZOR_PtclSysPhys_Points::MakeOnParents(const ParticleList* parents, uint64_t count,
                                                   ParticleBudget& budget) {
  ParticleList made;
  if (!parents) return made;
  for (const TQ_SafePtr<PtclSysParticle>& parent : *parents) {
    for (uint64_t i = 0; i < count; ++i) {
      // Parents are served in order until room runs out: with 3 parents, a count of 4 and room for
      // 10, they get 4, 4 and 2.
      if (!budget.Take()) return made;  // the surplus is not made
      TQ_SafePtr<PtclSysParticle> p = NewChildParticle(parent);
      InitParticle(*p);
      particles.push_back(p);
      made.push_back(std::move(p));
    }
  }
  return made;
}

bool ZOR_PtclSysPhys_Points::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  return ZOR_PtclSys_Physics::Save(archive);
}

void ZOR_PtclSysPhys_Points::Load(TQ_IOF_Archive& archive, uint32_t) {
  ZOR_PtclSys_Physics::Load(archive, archive.ReadLevelHeader());
}

}  // namespace zor
