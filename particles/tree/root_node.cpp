/*
 * Feeds a particle tree from one root particle, which the physics owns and steps and whose list
 * replaces any list handed in by a caller. The physics can be null after a load; the root then
 * adds no offset and its children get a null list.
 */
#include "particles/tree/root_node.h"

#include "core/io/archive.h"
#include "core/math/matrix.h"
#include "core/math/vector.h"

namespace zor {

ZOR_PtclSysNode_Root::ZOR_PtclSysNode_Root() : physics(CreateItemAs<RootPointPhysics>(kDefaultPhysics)) {}

ZOR_PtclSysNode_Root::~ZOR_PtclSysNode_Root() { ReleaseChildren(); }

void ZOR_PtclSysNode_Root::ApplyWorldTransform(Matrix& m) const {
  ZOR_PtclSys_Node::ApplyWorldTransform(m);
  if (!physics) return;
  const Vec3 at = physics->RootPosition();
  // Multiplied on the right, the root's offset applies after the node's own transform;
  // ToLocalPoint therefore takes it off first.
  m = m * MatrixTranslation(at.x, at.y, at.z);
}

void ZOR_PtclSysNode_Root::ToLocalPoint(Vec3& p) const {
  if (physics) p -= physics->RootPosition();
  ZOR_PtclSys_Node::ToLocalPoint(p);
}

void ZOR_PtclSysNode_Root::SpawnFromParent(const ParticleList*) {
  RecountBudget();
  ZOR_PtclSys_Node::SpawnFromParent(GetParticles());
}

uint32_t ZOR_PtclSysNode_Root::Update(float dt, const ParticleList*) {
  RecountBudget();
  // The root steps before the children, so they see its state of this frame.
  if (physics) physics->Step(nullptr, dt, Budget());
  return UpdateChildren(dt, GetParticles());
}

uint64_t ZOR_PtclSysNode_Root::LiveParticles() const {
  return (physics ? physics->LiveCount() : 0) + ZOR_PtclSys_Node::LiveParticles();
}

bool ZOR_PtclSysNode_Root::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  SaveItemOr(archive, physics.Get(), kDefaultPhysics);
  return ZOR_PtclSys_Node::Save(archive);
}

void ZOR_PtclSysNode_Root::Load(TQ_IOF_Archive& archive, uint32_t) {
  physics = TQ_SafePtr<RootPointPhysics>(archive.ReadItemAs<RootPointPhysics>());
  ZOR_PtclSys_Node::Load(archive, archive.ReadLevelHeader());
}

}  // namespace zor
