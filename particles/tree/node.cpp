/*
 * Links the nodes into a tree and hands each walk on to the children, which do the actual work in
 * their overrides. Questions about the world transform, local points and depth sorting go up
 * through parent_ instead. Children are owned, while parent_ is a plain back pointer that AddChild
 * sets. Every node has budget and frame fields, but only those of the topmost node are used,
 * reached through Top.
 */
#include "particles/tree/node.h"

#include "core/io/archive.h"

namespace zor {

ZOR_PtclSys_Node::~ZOR_PtclSys_Node() {
  // The callbacks hold this node's address and would restart its subtree, so they go before the
  // children are released.
  callbacks_.Clear();
  ReleaseChildren();
}

void ZOR_PtclSys_Node::ReleaseChildren() { DestroySafePtrVector(children.value); }

void ZOR_PtclSys_Node::ApplyWorldTransform(Matrix& m) const {
  if (parent_) parent_->ApplyWorldTransform(m);
}

void ZOR_PtclSys_Node::ToLocalPoint(Vec3& p) const {
  if (parent_) parent_->ToLocalPoint(p);
}

void ZOR_PtclSys_Node::LoadResources(TQ_ABObj_Constructor& owner) {
  for (const auto& child : children.value) child->LoadResources(owner);
}

void ZOR_PtclSys_Node::Reset() {
  for (const auto& child : children.value) child->Reset();
}

void ZOR_PtclSys_Node::SpawnFromParent(const ParticleList* parents) {
  for (const auto& child : children.value) child->SpawnFromParent(parents);
}

void ZOR_PtclSys_Node::BuildGeometry(ZOR_PtclSys_Obj& object, uint32_t& index) {
  // Last child first, as in Render: both walks advance one running index, so they must visit the
  // nodes in the same order to meet the same buffers.
  for (auto it = children.value.rbegin(); it != children.value.rend(); ++it) (*it)->BuildGeometry(object, index);
}

void ZOR_PtclSys_Node::Render(ZOR_PtclSys_Obj& object, uint32_t& index, TQ_2D_Light& renderer,
                              int32_t& passCounter) {
  for (auto it = children.value.rbegin(); it != children.value.rend(); ++it)
    (*it)->Render(object, index, renderer, passCounter);
}

int32_t ZOR_PtclSys_Node::ExtraPassCount() const {
  int32_t passes = 0;
  for (auto it = children.value.rbegin(); it != children.value.rend(); ++it) passes += (*it)->ExtraPassCount();
  return passes;
}

void ZOR_PtclSys_Node::PrepareAhead() {
  for (const auto& child : children.value) child->PrepareAhead();
}

// Answered by the nearest ancestor that overrides it; a chain without one ends in false at the
// top.
bool ZOR_PtclSys_Node::UsesDepthSort() const { return parent_ && parent_->UsesDepthSort(); }

uint64_t ZOR_PtclSys_Node::LiveParticles() const {
  uint64_t live = 0;
  for (const auto& child : children.value) live += child->LiveParticles();
  return live;
}

uint32_t ZOR_PtclSys_Node::UpdateChildren(float dt, const ParticleList* parents) {
  uint32_t buffers = 0;
  for (const auto& child : children.value) buffers += child->Update(dt, parents);
  return buffers;
}

void ZOR_PtclSys_Node::OnChildrenChanged() {
  // Reset comes before the count, so the budget no longer includes the ended particles when the
  // spawn begins. The topmost node has no parent and spawns from null.
  Reset();
  RecountBudget();
  SpawnFromParent(parent_ ? parent_->GetParticles() : nullptr);
}

void ZOR_PtclSys_Node::AddChild(std::unique_ptr<ZOR_PtclSys_Node> child) {
  if (!child) return;
  // Linked while child still holds the node; the move below leaves it empty.
  child->parent_ = this;
  children.Add(TQ_SafePtr<ZOR_PtclSys_Node>(std::move(child)));
}

ZOR_PtclSys_Node& ZOR_PtclSys_Node::Top() {
  ZOR_PtclSys_Node* top = this;
  while (top->parent_) top = top->parent_;
  return *top;
}

ParticleBudget& ZOR_PtclSys_Node::Budget() { return Top().budget_; }

void ZOR_PtclSys_Node::RecountBudget() {
  ZOR_PtclSys_Node& top = Top();
  // The count is replaced by a fresh walk of the whole tree, not adjusted, so any earlier drift is
  // gone.
  top.budget_.live = top.LiveParticles();
}

uint64_t ZOR_PtclSys_Node::Frame() { return Top().frame_; }

void ZOR_PtclSys_Node::OpenFrame() {
  ZOR_PtclSys_Node& top = Top();
  // frames_ only grows, so a number does not come back after a close: open, close and open give 1,
  // 0 and 2. Counting up before use keeps 0 free to mean no frame.
  top.frame_ = ++top.frames_;
}

void ZOR_PtclSys_Node::CloseFrame() { Top().frame_ = 0; }

void ZOR_PtclSys_Node::BindCallbacks(ZOR_VGeom2D* shape) {
  // Bindings to the former shape go first, so that its changes no longer restart this node; a null
  // shape just unbinds.
  callbacks_.Clear();
  if (shape) shape->ConnectParamCallbacks(callbacks_, [this] { OnChildrenChanged(); });
}

bool ZOR_PtclSys_Node::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  archive.Write(name);
  archive.WriteObjectVector(children.value);
  // Fills the place of the helper's class name, which Load reads from version 2 on; without it the
  // effects would be read from the wrong position.
  archive.Write(zor_string());
  archive.WriteObjectVector(effects.value);
  return true;
}

void ZOR_PtclSys_Node::Load(TQ_IOF_Archive& archive, uint32_t version) {
  archive.Read(name);
  const uint32_t count = archive.ReadCount(TQ_IOF_Archive::kMinObjectBytes);
  // AddChild ignores null, so a dropped child leaves no gap and the loop goes on to the next
  // stored object.
  for (uint32_t i = 0; i < count; ++i) AddChild(ReadPtclSysNodeByName(archive));
  if (version < 2) return;
  zor_string helper;
  archive.Read(helper);
  NodeHelperRegistry::CreateByName(helper);  // nothing: the node keeps no helper
  const uint32_t effectCount = archive.ReadCount(TQ_IOF_Archive::kMinObjectBytes);
  for (uint32_t i = 0; i < effectCount; ++i)
    if (auto effect = archive.ReadItemAs<ZOR_ParticlSystem_Effect>()) effects.Add(std::move(effect));
}

std::unique_ptr<ZOR_PtclSys_Node> ReadPtclSysNodeByName(TQ_IOF_Archive& archive) {
  return archive.ReadItemAs<ZOR_PtclSys_Node>();
}

}  // namespace zor

namespace zor {

void SaveItemOr(TQ_IOF_Archive& archive, const TQ_IOF_Item* item, std::u16string_view fallback) {
  if (item) {
    archive.WriteObject(*item);
  } else if (const std::unique_ptr<ZOR_IOF_Item> made = CreateByName<ZOR_IOF_Item>(fallback)) {
    // The replacement lives only for this write; the caller's field still holds no object
    // afterwards.
    archive.WriteObject(*made);
  }
}

}  // namespace zor
