#pragma once
// The root of a particle tree: the system's origin as one root particle, from
// which the first generation of every child is made.
#include "particles/tree/node.h"

namespace zor {

class ZOR_PtclSysNode_Root : public ZOR_PtclSys_Node {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PtclSysNode_Root";
  static constexpr uint32_t kVersion = 1;
  static constexpr std::u16string_view kDefaultPhysics = u"ZOR_PtclSysPhys_RootPnt";

  // A default root physics at (0, 0, 0), no children.
  ZOR_PtclSysNode_Root();
  ~ZOR_PtclSysNode_Root() override;

  void ApplyWorldTransform(Matrix& m) const override;
  void ToLocalPoint(Vec3& p) const override;
  // The children make their particles from the root particle, whatever list is handed.
  void SpawnFromParent(const ParticleList* parents) override;
  // Places and steps the root particle, then updates the children with it.
  uint32_t Update(float dt, const ParticleList* parents) override;
  ParticleList* GetParticles() const override { return physics ? physics->Particles() : nullptr; }
  uint64_t LiveParticles() const override;

  bool Save(TQ_IOF_Archive& archive) const override;
  // The root physics (dropped when it is of another kind), then the node level.
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  TQ_SafePtr<RootPointPhysics> physics;
};

}  // namespace zor
