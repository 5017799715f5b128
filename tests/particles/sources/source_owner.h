#pragma once
// A stand-in for the tree node that owns a source: it drives the source the
// way the node does (attach, spawn, emit per parent particle, update, clear,
// a new atlas), so every kind runs without the plant trees.
#include <utility>

#include "core/random.h"
#include "particles/physics/particle_source.h"
#include "particles/tree/motion_transforms.h"

namespace zor::test {

class SourceOwner {
 public:
  explicit SourceOwner(TQ_SafePtr<ZOR_PtclSys_Geometry> source) : source(std::move(source)) {
    this->source->AttachOwnerNode(nullptr);
  }

  // The sources that make their particles once, on every parent.
  void Spawn() {
    for (const TQ_SafePtr<PtclSysParticle>& p : parents) source->CreateParticles(p);
  }
  // One step: the parents age first (their node updates before its
  // children), then the source emits on each and steps its list.
  void Step(float dt) {
    for (const TQ_SafePtr<PtclSysParticle>& p : parents) p->Step(dt);
    for (const TQ_SafePtr<PtclSysParticle>& p : parents) source->Emit(dt, p);
    UpdateParticleList(*source, dt);
  }
  void Clear() { source->ClearParticles(); }
  void Kill() {
    for (const TQ_SafePtr<PtclSysParticle>& p : source->particles) p->flags |= PtclSysParticle::kDead;
  }
  void SetAtlas(int32_t columns, int32_t rows) {
    source->atlasColumns = columns;
    source->atlasRows = rows;
    for (const TQ_SafePtr<PtclSysParticle>& p : source->particles) DrawAtlasCell(*p, columns, rows);
  }
  // A parent particle at `at` moving with `velocity` (kinematics attached).
  PtclSysParticle& AddParent(Vec3 at, Vec3 velocity = {}) {
    TQ_SafePtr<PtclSysParticle> p(new PtclSysParticle(at));
    p->velocity = velocity;
    AttachTransform<PtclTr_Kinematic>(*p);
    parents.push_back(p);
    return *p;
  }

  TQ_SafePtr<ZOR_PtclSys_Geometry> source;
  ParticleList parents;
};

}  // namespace zor::test
