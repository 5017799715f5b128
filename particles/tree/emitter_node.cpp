#include "particles/tree/emitter_node.h"

#include <algorithm>

#include "core/io/archive.h"
#include "core/math/matrix.h"
#include "core/math/vector.h"
#include "particles/tree/motion_transforms.h"

namespace zor {
namespace {

Vec3 CentreOf(const ZOR_VGeom2D& shape) {
  Vec3 c;
  shape.GetCentre(c);
  return c;
}

}  // namespace

ZOR_PtclSysNode_Emitter::ZOR_PtclSysNode_Emitter()
    : kinematic_(TQ_SafePtr<ZOR_PtclTransform>::Make<PtclTr_Kinematic>()) {}

ZOR_PtclSysNode_Emitter::~ZOR_PtclSysNode_Emitter() { ReleaseChildren(); }

void ZOR_PtclSysNode_Emitter::ApplyWorldTransform(Matrix& m) const {
  ZOR_PtclSys_Node::ApplyWorldTransform(m);
  if (const ZOR_VGeom2D* shape = GetOrigin()) {
    const Vec3 c = CentreOf(*shape);
    m = m * MatrixTranslation(c.x, c.y, c.z);
  }
}

void ZOR_PtclSysNode_Emitter::ToLocalPoint(Vec3& p) const {
  if (const ZOR_VGeom2D* shape = GetOrigin()) p -= CentreOf(*shape);
  ZOR_PtclSys_Node::ToLocalPoint(p);
}

void ZOR_PtclSysNode_Emitter::Reset() {
  if (physics) physics->KillAll();
  ZOR_PtclSys_Node::Reset();
}

void ZOR_PtclSysNode_Emitter::SpawnFromParent(const ParticleList* parents) {
  if (physics) Adopt(physics->CreateParticles(parents, Budget()));
}

uint32_t ZOR_PtclSysNode_Emitter::Update(float dt, const ParticleList* parents) {
  if (physics) Adopt(physics->Step(parents, dt, Budget()));
  return UpdateChildren(dt, parents);
}

void ZOR_PtclSysNode_Emitter::Adopt(const ParticleList& born) {
  for (const TQ_SafePtr<PtclSysParticle>& p : born) AttachBorn(p);
  ZOR_PtclSys_Node::SpawnFromParent(&born);
}

bool ZOR_PtclSysNode_Emitter::UsesDepthSort() const {
  return ZOR_PtclSys_Node::UsesDepthSort() || (physics && physics->NeedsDepthSort());
}

uint64_t ZOR_PtclSysNode_Emitter::LiveParticles() const {
  return (physics ? physics->LiveCount() : 0) + ZOR_PtclSys_Node::LiveParticles();
}

void ZOR_PtclSysNode_Emitter::AttachTransforms(PtclSysParticle& particle) {
  ZOR_VGeom2D* parentOrigin = Parent() ? Parent()->GetOrigin() : nullptr;
  const PtclTr_EffectsVector& copies = AttachEffectCopies(particle, parentOrigin);
  // Only the transforms listed now: one that a transform's Init appends (a
  // motion law's) has been set up by whoever appended it. By index, as the
  // list may grow meanwhile.
  const size_t listed = particle.transforms.size();
  for (size_t i = 0; i < listed; ++i) {
    ZOR_PtclTransform& t = *particle.transforms[i];
    t.Init(particle);
    t.Apply(0, particle);
  }
  // Of the transforms a particle carries, only effect copies read the
  // step-start matrix.
  if (copies.ReadsStepStartMatrix())
    particle.flags &= ~PtclSysParticle::kStepStartUnread;
  else
    particle.flags |= PtclSysParticle::kStepStartUnread;
  if (!(particle.flags & PtclSysParticle::kNoKinematic)) particle.transforms.push_back(kinematic_);
}

PtclTr_EffectsVector& ZOR_PtclSysNode_Emitter::AttachEffectCopies(PtclSysParticle& particle,
                                                                  ZOR_VGeom2D* parentOrigin) {
  const auto& list = effects.value;
  if (std::any_of(list.begin(), list.end(), [](const auto& effect) { return bool(effect); }))
    return AttachTransform<PtclTr_EffectsVector>(particle, effects, parentOrigin);
  // One each would be two more lines to fetch from memory and one to write
  // back per particle and step; shared, it stays in the cache.
  if (!noCopies_) noCopies_ = TQ_SafePtr<ZOR_PtclTransform>::Make<PtclTr_EffectsVector>(effects, parentOrigin);
  auto& shared = static_cast<PtclTr_EffectsVector&>(*noCopies_);
  shared.clock.sourceShape = parentOrigin;  // the parent's origin as it is now, as a new one would take it
  particle.transforms.push_back(noCopies_);
  return shared;
}

bool ZOR_PtclSysNode_Emitter::SaveEmitterLevel(TQ_IOF_Archive& archive, std::u16string_view defaultPhysics) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  SaveItemOr(archive, physics.Get(), defaultPhysics);
  return ZOR_PtclSys_Node::Save(archive);
}

bool ZOR_PtclSysNode_Emitter::Save(TQ_IOF_Archive& archive) const {
  return SaveEmitterLevel(archive, u"ZOR_PtclSysPhys_ConstPntGroup");
}

void ZOR_PtclSysNode_Emitter::Load(TQ_IOF_Archive& archive, uint32_t) {
  physics = TQ_SafePtr<ZOR_PtclSys_Physics>(archive.ReadItemAs<ZOR_PtclSys_Physics>());
  BindCallbacks(GetOrigin());
  ZOR_PtclSys_Node::Load(archive, archive.ReadLevelHeader());
}

}  // namespace zor
