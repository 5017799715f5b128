#pragma once
// The physics of a node: which particles the node has and how they live. The
// node tree calls only this interface; the kinds register themselves by name
// (particles/physics/) and the tree makes its defaults through the registry.
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "core/io/stored_item.h"
#include "geom2d/shapes/shape.h"
#include "particles/tree/particle.h"
#include "particles/tree/step_sink.h"

namespace zor {

class TQ_IOF_Archive;

// The live particles a system may hold. Creators take a place for every
// particle they make and make none when there is no room left; the tree
// counts what lives at the start of every walk that may create.
struct ParticleBudget {
  static constexpr uint64_t kMaxLive = 1048576;
  // The bound in force: kMaxLive, lowered only by the project fuzzer, where a
  // million tree particles under the sanitizers outgrow its memory limit (the
  // tests pin the bound itself).
  static inline uint64_t limit = kMaxLive;

  bool Take() {
    if (live >= limit) return false;
    ++live;
    return true;
  }

  uint64_t live = 0;
};

class ZOR_PtclSys_Physics : public ZOR_IOF_Item {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PtclSys_Physics";
  static constexpr uint32_t kVersion = 3;

  ZOR_PtclSys_Physics() = default;

  // Ends every particle of the physics.
  virtual void KillAll() = 0;
  // The particles made for the parent node's new particles (null: none),
  // each reset and carrying the kind's transforms, and kept by the physics.
  virtual ParticleList CreateParticles(const ParticleList* parents, ParticleBudget& budget) { return {}; }
  // Steps the particles (the dead are dropped) and answers those born in the step.
  virtual ParticleList Step(const ParticleList* parents, float dt, ParticleBudget& budget) = 0;
  // The flat particle list the node hands its children; null for a physics without one.
  virtual ParticleList* Particles() { return nullptr; }
  virtual bool NeedsDepthSort() const { return false; }
  virtual uint64_t LiveCount() const = 0;

  ZOR_VGeom2D* OriginShape() const { return origin.Geom(); }

  // The physics level: the origin-editing object's class name (read and
  // dropped: the player makes no such objects), then from version 3 an i32
  // telling whether an origin shape follows, and the shape.
  bool Save(TQ_IOF_Archive& archive) const override;
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  ZOR_SmartGeom<ZOR_VGeom2D> origin;  // the shape the particles come from; its centre is the node's origin
};

// A physics that owns a flat list of particles in creation order. On its own
// it is the container of a stripe's points.
class ZOR_PtclSysPhys_Points : public ZOR_PtclSys_Physics {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PtclSysPhys_Points";
  static constexpr uint32_t kVersion = 1;

  ZOR_PtclSysPhys_Points() = default;
  ~ZOR_PtclSysPhys_Points() override;

  // Marks every particle dead (their children see it) and empties the list.
  void KillAll() override;
  // Steps every particle in order, dropping the dead at once; makes none.
  ParticleList Step(const ParticleList* parents, float dt, ParticleBudget& budget) override;
  ParticleList* Particles() override { return &particles; }
  uint64_t LiveCount() const override { return particles.size(); }
  // Gives a new particle the kind's transforms; nothing here.
  virtual void InitParticle(PtclSysParticle& particle) {}

  void InsertParticles(const ParticleList& list);
  // Back to front: deeper particles (larger world z) first. Not stable; a
  // depth that is no number sorts as the nearest.
  void SortParticlesByDepth();

  // Its own header, then the physics level.
  bool Save(TQ_IOF_Archive& archive) const override;
  // Reads the physics level after this level's header (name and version not looked at).
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  ParticleList particles;
  // Told of each particle a step keeps, and of KillAll; set by the node
  // around its update.
  ParticleStepSink* stepSink = nullptr;

 protected:
  // count new particles on each parent in order (a 64-bit product, within
  // the budget), each reset and given InitParticle, appended and answered.
  ParticleList MakeOnParents(const ParticleList* parents, uint64_t count, ParticleBudget& budget);

 private:
  std::vector<std::pair<float, uint32_t>> depth_order_;  // reused by the sort
};

// The physics of a tree's root node: its one root particle, placed at the
// stored offset plus the origin offset the render object is handed.
class RootPointPhysics : public ZOR_PtclSysPhys_Points {
 public:
  // Where the root particle is put, and where the tree's origin lies.
  virtual Vec3 RootPosition() const = 0;

  Vec3 originOffset;  // not stored
};

}  // namespace zor
