#pragma once
// A node whose physics makes particles for the particles of its parent node
// and moves them; each new particle gets the node's transform chain, and the
// children spawn from the new particles.
#include "particles/tree/node.h"

namespace zor {

class ZOR_PtclSysNode_Emitter : public ZOR_PtclSys_Node {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PtclSysNode_Emitter";
  static constexpr uint32_t kVersion = 1;

  ZOR_PtclSysNode_Emitter();
  ~ZOR_PtclSysNode_Emitter() override;

  void ApplyWorldTransform(Matrix& m) const override;
  void ToLocalPoint(Vec3& p) const override;
  void Reset() override;
  void SpawnFromParent(const ParticleList* parents) override;
  uint32_t Update(float dt, const ParticleList* parents) override;
  bool UsesDepthSort() const override;
  ZOR_VGeom2D* GetOrigin() const override { return physics ? physics->OriginShape() : nullptr; }
  ParticleList* GetParticles() const override { return physics ? physics->Particles() : nullptr; }
  uint64_t LiveParticles() const override;
  // The node's effects copies, every transform set up (Init, then Apply with
  // dt 0), then the kinematics unless the particle moves itself.
  virtual void AttachTransforms(PtclSysParticle& particle);
  // Sets up a particle born in this node: its transforms. A kind that hangs
  // more than transforms on it (a stripe) takes the particle whole.
  virtual void AttachBorn(const TQ_SafePtr<PtclSysParticle>& particle) { AttachTransforms(*particle); }

  bool Save(TQ_IOF_Archive& archive) const override;
  // The physics (any physics kind; another kind of object leaves the node
  // without one), then the node level. A change of the physics' origin
  // shape makes the subtree start again.
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  // Empty in a plain emitter; a node without one makes and steps nothing.
  TQ_SafePtr<ZOR_PtclSys_Physics> physics = TQ_SafePtr<ZOR_PtclSys_Physics>::Null();

 protected:
  // Transforms for each new particle, then the children's spawn from them.
  void Adopt(const ParticleList& born);
  // The emitter level; a node without physics writes a default one of the
  // class registered under `defaultPhysics`.
  bool SaveEmitterLevel(TQ_IOF_Archive& archive, std::u16string_view defaultPhysics) const;

  // One kinematics for all the node's particles: it keeps nothing of its own,
  // and a shared object stays in the cache where one per particle would be
  // another fetch from memory in every step.
  TQ_SafePtr<ZOR_PtclTransform> kinematic_;

 private:
  // The transform of the node's effect copies for `particle`, appended to its
  // list.
  PtclTr_EffectsVector& AttachEffectCopies(PtclSysParticle& particle, ZOR_VGeom2D* parentOrigin);

  // Without effects, a particle's copies are an empty list whose clock no
  // copy reads: the node's particles share one, made on first use.
  TQ_SafePtr<ZOR_PtclTransform> noCopies_ = TQ_SafePtr<ZOR_PtclTransform>::Null();
};

}  // namespace zor
