#include "particles/presets/plants/plant_node.h"

#include "core/io/archive.h"
#include "particles/tree/node.h"

namespace zor {
namespace {

constexpr std::u16string_view kNoSourceStandIn = u"ZOR_PtclSysPhys_LineCurv";

const ParticleList& NoParticles() {
  static const ParticleList none;
  return none;
}

}  // namespace

int32_t AncestorCount(const ZOR_PSTree_Node_Parent* parent) {
  int32_t count = 0;
  // The root is the one parent part without a parent of its own.
  for (const ZOR_PSTree_Node_Parent* p = parent; p && p->parent; p = p->parent) ++count;
  return count;
}

ZOR_PSTree_Node::ZOR_PSTree_Node(TQ_SafePtr<ZOR_PtclSys_Geometry> geometry) : geometry(std::move(geometry)) {
  if (this->geometry) this->geometry->AttachOwnerNode(this);
}

ZOR_PSTree_Node::~ZOR_PSTree_Node() {
  // The children may outlive this node in another holder: they must not
  // reach back to it.
  for (const auto& child : children.value)
    if (child && child->parent == this) child->parent = nullptr;
}

const ParticleList& ZOR_PSTree_Node::Particles() const { return geometry ? geometry->particles : NoParticles(); }

void ZOR_PSTree_Node::KillParticles() {
  for (const TQ_SafePtr<PtclSysParticle>& p : Particles()) p->flags |= PtclSysParticle::kDead;
  if (parent) parent->SpawnChild(*this);
}

void ZOR_PSTree_Node::SpawnFrom(const ParticleList& particles) {
  // By index and over a copy of the holders: a spawn may add to the list it reads.
  const ParticleList list = particles;
  for (const TQ_SafePtr<PtclSysParticle>& p : list) SpawnAt(p);
}

void ZOR_PSTree_Node::SpawnAt(const TQ_SafePtr<PtclSysParticle>& particle) {
  if (!geometry) return;
  const ParticleList newborn = geometry->CreateParticles(particle);
  for (const auto& child : children.value)
    if (child) child->SpawnFrom(newborn);
}

void ZOR_PSTree_Node::SpawnChild(ZOR_PSTree_Node& child) { child.SpawnFrom(Particles()); }

void ZOR_PSTree_Node::SetParent(ZOR_PSTree_Node_Parent* parent) {
  this->parent = parent;
  if (geometry) geometry->level = AncestorCount(parent);
  if (parent) JoinTrailBudget(parent->trailBudget);
  // A subtree read before it was attached counted from a detached parent.
  for (const auto& child : children.value) child->SetParent(this);
}

void ZOR_PSTree_Node::LoadResources() {
  for (const auto& child : children.value)
    if (child) child->LoadResources();
}

void ZOR_PSTree_Node::PrepareAhead() {
  for (const auto& child : children.value)
    if (child) child->PrepareAhead();
}

void ZOR_PSTree_Node::SetTreeEffect(const std::shared_ptr<RenderEffect>& effect) {
  for (const auto& child : children.value) child->SetTreeEffect(effect);
}

void ZOR_PSTree_Node::Reset() {
  if (geometry) geometry->ClearParticles();
  for (const auto& child : children.value)
    if (child) child->Reset();
}

void ZOR_PSTree_Node::BuildChildren(ZOR_PtclSys_Mesh& mesh, uint32_t& index) {
  for (auto it = children.value.rbegin(); it != children.value.rend(); ++it)
    if (*it) (*it)->BuildGeometry(mesh, index);
}

void ZOR_PSTree_Node::RenderChildren(ZOR_PtclSys_Mesh& mesh, uint32_t& index,
                                     const std::shared_ptr<RenderEffect>& effect, TQ_2D_Light& renderer,
                                     int32_t& passCounter) {
  for (auto it = children.value.rbegin(); it != children.value.rend(); ++it)
    if (*it) (*it)->Render(mesh, index, effect, renderer, passCounter);
}

int32_t ZOR_PSTree_Node::ChildPassCount() const {
  int32_t passes = 0;
  for (auto it = children.value.rbegin(); it != children.value.rend(); ++it)
    if (*it) passes += (*it)->ExtraPassCount();
  return passes;
}

bool ZOR_PSTree_Node::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  archive.Write(name);
  // A node whose stored source could not be used writes an object of another
  // kind in its place, which reads back as no source again.
  SaveItemOr(archive, geometry.Get(), kNoSourceStandIn);
  archive.WriteObjectVector(children.value);
  return true;
}

void ZOR_PSTree_Node::Load(TQ_IOF_Archive& archive, uint32_t) {
  archive.Read(name);
  geometry = TQ_SafePtr<ZOR_PtclSys_Geometry>(archive.ReadItemAs<ZOR_PtclSys_Geometry>());
  if (geometry) geometry->AttachOwnerNode(this);
  const uint32_t count = archive.ReadCount(TQ_IOF_Archive::kMinObjectBytes);
  for (uint32_t i = 0; i < count; ++i)
    if (std::unique_ptr<ZOR_PSTree_Node> child = archive.ReadItemAs<ZOR_PSTree_Node>())
      children.value.push_back(TQ_SafePtr<ZOR_PSTree_Node>(std::move(child)));
  for (const auto& child : children.value) child->SetParent(this);
}

}  // namespace zor
