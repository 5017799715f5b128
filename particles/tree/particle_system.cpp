/*
 * Ties a shared node tree to the scene: the constructor stores and loads the root and speed, and
 * the render object owns a copy of that constructor. CreateRenderObject clones, wraps and then
 * attaches, which loads resources and spawns the first particles. Update then runs Step, which
 * moves the tree, sizes the buffers and fills them; Render draws from those buffers, so it relies
 * on a Step before it.
 */
#include "particles/tree/particle_system.h"

#include "core/io/archive.h"

namespace zor {

ZOR_PtclSys_Constructor::ZOR_PtclSys_Constructor() : root(new ZOR_PtclSysNode_Root) {
  speed.scale = 0.01f;
  speed.SetValue(100);
}

// The root pointer is copied, not the nodes, so the copy and its source work on one tree; the
// speed is the copy's own.
ZOR_PtclSys_Constructor::ZOR_PtclSys_Constructor(const ZOR_PtclSys_Constructor& source)
    : TQ_ABObj_Constructor(source), root(source.root), speed(source.speed) {}

bool ZOR_PtclSys_Constructor::SaveLevel(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(ZOR_PtclSys_Constructor::kStoredName, ZOR_PtclSys_Constructor::kVersion);
  SaveItemOr(archive, root.Get(), ZOR_PtclSysNode_Root::kStoredName);
  speed.Save(archive);
  return TQ_ABObj_Constructor::Save(archive);
}

bool ZOR_PtclSys_Constructor::Save(TQ_IOF_Archive& archive) const { return SaveLevel(archive); }

// Reads in the order SaveLevel writes. Version 1 data holds no speed, so the one from construction
// stays; reading it anyway would shift what follows.
void ZOR_PtclSys_Constructor::Load(TQ_IOF_Archive& archive, uint32_t version) {
  root = TQ_SafePtr<ZOR_PtclSysNode_Root>(archive.ReadItemAs<ZOR_PtclSysNode_Root>());
  if (version > 1) speed.LoadNotifying(archive);
  TQ_ABObj_Constructor::Load(archive, archive.ReadLevelHeader());
}

void ZOR_PtclSys_Constructor::Restart() {
  if (!root) return;
  root->Reset();
  root->SpawnFromParent(nullptr);
}

std::unique_ptr<TQ_ABObj> ZOR_PtclSys_Constructor::CreateRenderObject() const {
  std::unique_ptr<ZOR_PtclSys_Constructor> copy = Clone();
  // Taken before the move: the unique_ptr hands over its pointer while the constructor stays where
  // it is, so the reference still holds for Attach.
  ZOR_PtclSys_Constructor& attached = *copy;
  auto object = std::make_unique<ZOR_PtclSys_Obj>(std::move(copy));
  attached.Attach();
  return object;
}

std::unique_ptr<ZOR_PtclSys_Constructor> ZOR_PtclSys_Constructor::Clone() const {
  return std::unique_ptr<ZOR_PtclSys_Constructor>(new ZOR_PtclSys_Constructor(*this));
}

void ZOR_PtclSys_Constructor::Attach() {
  if (!root) return;
  root->LoadResources(*this);
  root->SpawnFromParent(nullptr);
}

// The buffer count is known only after Update, so the buffers are resized between it and
// BuildGeometry. The return for an empty root comes before OpenFrame, so that call is always
// matched by CloseFrame.
void ZOR_PtclSys_Constructor::Step(float t, ZOR_PtclSys_Obj& object) {
  speed.Advance(t);
  const ZOR_Timing* timeline = Timeline();
  const float visibility = timeline ? timeline->GetValue() : 1.0f;
  if (!root) {
    object.ResizeBuffers(0);
    return;
  }
  root->OpenFrame();
  const uint32_t buffers = root->Update(speed.frameDelta, nullptr);
  // A random timeline fades the whole tree through the root particle, on
  // which every world alpha hangs.
  if (timing.value == ZOR_SmartTiming::kRandom)
    if (ParticleList* list = root->GetParticles(); list && !list->empty()) list->front()->alpha = visibility;
  object.ResizeBuffers(buffers);
  uint32_t index = 0;
  root->BuildGeometry(object, index);
  root->CloseFrame();
}

bool ZOR_PtclSys_Builder::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  return SaveLevel(archive);
}

// The version passed in belongs to the builder's own header; the constructor level needs the one
// from the second header, which Save wrote through SaveLevel.
void ZOR_PtclSys_Builder::Load(TQ_IOF_Archive& archive, uint32_t) {
  ZOR_PtclSys_Constructor::Load(archive, archive.ReadLevelHeader());
}

std::unique_ptr<ZOR_PtclSys_Constructor> ZOR_PtclSys_Builder::Clone() const {
  return std::unique_ptr<ZOR_PtclSys_Constructor>(new ZOR_PtclSys_Builder(*this));
}

// The parameter is empty once the base has taken it, so owner_ is fetched back through
// Constructor(). It is a plain pointer; the base holds the ownership.
ZOR_PtclSys_Obj::ZOR_PtclSys_Obj(std::unique_ptr<ZOR_PtclSys_Constructor> owner)
    : TQ_ABObj(std::move(owner)), owner_(static_cast<ZOR_PtclSys_Constructor*>(&Constructor())) {}

void ZOR_PtclSys_Obj::Render(TQ_2D_Light& renderer, int32_t& passCounter) {
  if (!owner_->root) return;
  uint32_t index = 0;
  owner_->root->Render(*this, index, renderer, passCounter);
}

// The condition groups as (active and root) ? count : 0, so an inactive object asks for no passes.
int32_t ZOR_PtclSys_Obj::NeedsPass() const {
  return IsActive() && owner_->root ? owner_->root->ExtraPassCount() : 0;
}

void ZOR_PtclSys_Obj::PrepareAhead() {
  if (owner_->root) owner_->root->PrepareAhead();
}

void ZOR_PtclSys_Obj::SetOriginOffset(float x, float y, float z) {
  if (owner_->root && owner_->root->physics) owner_->root->physics->originOffset = {x, y, z};
}

void ZOR_PtclSys_Obj::Update(float localTime) { owner_->Step(localTime, *this); }

PtclSysRenderBuffer* ZOR_PtclSys_Obj::Buffer(uint32_t index) {
  return index < buffers_.size() ? buffers_[index].get() : nullptr;
}

// Shrinks or grows, never both. Growing may move the vector's pointers but not the buffers they
// point to.
void ZOR_PtclSys_Obj::ResizeBuffers(uint32_t n) {
  if (buffers_.size() > n) buffers_.resize(n);
  while (buffers_.size() < n) buffers_.push_back(std::make_unique<PtclSysRenderBuffer>());
}

}  // namespace zor
