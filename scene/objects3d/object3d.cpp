/*
 * Keeps a set of model instances in step with a count parameter and draws them through shared mesh
 * parts. The control supplies the parts, the node trees and the linking between them, while
 * TQ_3DObjArray owns the trees and decides when they are made, updated and deleted. Parts hold
 * only borrowed node pointers, so they must be relinked or cleared whenever trees are deleted.
 */
#include "scene/objects3d/object3d.h"

#include <algorithm>

#include "core/io/archive.h"
#include "player/render/slide_renderer.h"

namespace zor {

TQ_3D_Obj_Ctrl::TQ_3D_Obj_Ctrl(const TQ_3D_Obj_Ctrl& source)
    : TQ_ViewObjCtrl(source), count(source.count), size(source.size), picture(source.picture), mesh(source.mesh) {}

void TQ_3D_Obj_Ctrl::Load(TQ_IOF_Archive& archive) {
  count.LoadRaw(archive);
  size.LoadRaw(archive);
  ReadFileLink(archive, picture);
  ReadFileLink(archive, mesh);
  TQ_ViewObjCtrl::Load(archive, archive.ReadLevelHeader());
}

bool TQ_3D_Obj_Ctrl::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  count.Save(archive);
  size.Save(archive);
  WriteImageLink(archive, picture);
  WriteFileLink(archive, mesh);
  return TQ_ViewObjCtrl::Save(archive);
}

std::unique_ptr<TQ_ABObj> TQ_3D_Obj_Ctrl::CreateRenderObject() const {
  return std::make_unique<TQ_3DObjArray>(Clone());
}

void TQ_3D_Obj_Ctrl::LinkRootsAndChildren(const InstanceList& instances, MeshParts& parts) {
  // Kinds with fewer than two parts are left untouched, since both lists are written below.
  if (parts.size() < 2) return;
  parts[0]->instances.clear();
  parts[1]->instances.clear();
  for (TransformNode* root : instances) {
    parts[0]->instances.push_back(root);
    for (TransformNode* child : root->children) parts[1]->instances.push_back(child);
  }
}

// The control has been moved into the base by the time control_ is set, so the reference is taken
// from Constructor() and not from the emptied argument.
TQ_3DObjArray::TQ_3DObjArray(std::unique_ptr<TQ_3D_Obj_Ctrl> control)
    : TQ_ABObj(std::move(control)), control_(static_cast<TQ_3D_Obj_Ctrl&>(Constructor())) {
  control_.BuildMeshItems(parts_);
  count_listener_ = std::make_unique<TQ_FunLightCtrl<uint32_t, TQ_3DObjArray>>(
      &control_.count, &TQ_3DObjArray::OnCountChanged, this);
  // The parts must be built by now, because this call makes the first instances and links them
  // into the parts.
  OnCountChanged(control_.count.value);
}

TQ_3DObjArray::~TQ_3DObjArray() {
  // The listener goes first, so that no count change can reach the object while its instances are
  // being deleted.
  count_listener_.reset();
  for (auto& part : parts_) part->instances.clear();
  for (TransformNode* instance : instances_) TransformNode::DeleteTree(instance);
}

void TQ_3DObjArray::OnCountChanged(uint32_t count) {
  const size_t wanted = std::min(count, TQ_3D_Obj_Ctrl::kMaxInstances);
  while (instances_.size() < wanted) instances_.push_back(control_.CreateInstance());
  if (instances_.size() > wanted) {
    // With 5 instances and 3 wanted, this points at index 2: the first two trees are deleted and
    // the three newest stay.
    const auto oldest = instances_.begin() + std::ptrdiff_t(instances_.size() - wanted);
    for (auto it = instances_.begin(); it != oldest; ++it) TransformNode::DeleteTree(*it);
    instances_.erase(instances_.begin(), oldest);
  }
  // Linking comes last because the parts' lists may still point to nodes deleted just above.
  control_.LinkInstances(instances_, parts_);
}

void TQ_3DObjArray::Update(float localTime) {
  control_.AdvanceViewClock(localTime);
  for (TransformNode* instance : instances_) instance->WorldMatrix(nullptr);
}

void TQ_3DObjArray::Draw(TQ_2D_Light& renderer) {
  for (const auto& part : parts_)
    if (CanDraw(*part)) renderer.DrawMesh3D(*part);
}

}  // namespace zor
