/*
 * Grows a tree of plant nodes from a single root particle, and stores and loads that tree.
 * Playback runs on a copy: CreateRenderObject clones the tree, gives the clone to a mesh object
 * and loads its resources, and Step then drives the clone frame by frame. The clone shares the
 * nodes, the root particle and the trail budget with its source, so a node's parent link points to
 * the tree that set it last. LoadResources comes before the first Step, because it hands the nodes
 * their effect, first generation and parent.
 */
#include "particles/presets/plants/plant_root.h"

#include "core/io/archive.h"
#include "particles/presets/plants/plant_effects.h"
#include "player/document/doc_res_manager.h"
#include "player/render/device_effect.h"
#include "player/render/vector_helpers.h"

namespace zor {
namespace {

// The offsets are cleared after Reset, so they are 0 whatever Reset leaves in them.
TQ_SafePtr<PtclSysParticle> NewRootParticle() {
  TQ_SafePtr<PtclSysParticle> p(new PtclSysParticle);
  p->Reset();
  p->offsetAlong = 0;
  p->offsetAcross = 0;
  return p;
}

}  // namespace

ZOR_PSTree_Root::ZOR_PSTree_Root()
    : effectLink(LinkKey{u"common_res.dll", kPlantEffectId}), rootParticle(NewRootParticle()) {
  speed.scale = 0.01f;
  speed.SetValue(100);
  speed.Recompute();
  // The list holds the same particle as rootParticle, so what Step writes to it reaches the nodes
  // without the list being rebuilt.
  root_list_.push_back(rootParticle);
}

ZOR_PSTree_Root::ZOR_PSTree_Root(const ZOR_PSTree_Root& source)
    : TQ_ABObj_Constructor(source),
      ZOR_PSTree_Node_Parent(source),
      effectLink(source.effectLink),
      position(source.position),
      nodes(source.nodes),
      restart(source.restart),
      size(source.size),
      transparency(source.transparency),
      storedValue(source.storedValue),
      speed(source.speed),
      mesh(source.mesh),
      rootParticle(source.rootParticle),
      effect(source.effect) {
  // The running clock is carried over explicitly. With a non-zero totalTime the copy goes on from
  // there, and its first Step is not taken for the first frame after creation.
  speed.frameDelta = source.speed.frameDelta;
  speed.totalTime = source.speed.totalTime;
  speed.lastTime = source.speed.lastTime;
  root_list_.push_back(rootParticle);
}

// Only links that still point here are cleared. Once a copy has run LoadResources, the shared
// nodes point to that copy and must keep doing so.
ZOR_PSTree_Root::~ZOR_PSTree_Root() {
  // The nodes may live on in a copy: they must not reach back to this one.
  for (const auto& node : nodes.value)
    if (node && node->parent == this) node->parent = nullptr;
}

// The field order has to match Load. The header names this level even when a derived class is
// being saved, since that class writes its own header first.
bool ZOR_PSTree_Root::SaveRootLevel(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(ZOR_PSTree_Root::kStoredName, ZOR_PSTree_Root::kVersion);
  WriteFileLink(archive, effectLink);
  archive.Write(position.value.x);
  archive.Write(position.value.y);
  archive.Write(position.value.z);
  archive.Write(storedValue);
  archive.Write(restart.value);
  archive.Write(size.value);
  archive.Write(transparency.value);
  archive.Write(speed.value);
  archive.WriteObjectVector(nodes.value);
  return TQ_ABObj_Constructor::Save(archive);
}

bool ZOR_PSTree_Root::Save(TQ_IOF_Archive& archive) const { return SaveRootLevel(archive); }

void ZOR_PSTree_Root::Load(TQ_IOF_Archive& archive, uint32_t version) {
  ReadFileLink(archive, effectLink);
  archive.Read(position.value.x);
  archive.Read(position.value.y);
  archive.Read(position.value.z);
  archive.Read(storedValue);
  // Each test matches the version that added the field. A version 2 stream goes from restart
  // straight to the node count, and size, transparency and speed keep their defaults.
  if (version >= 2) restart.LoadRaw(archive);
  if (version >= 3) {
    size.LoadNotifying(archive);
    transparency.LoadNotifying(archive);
  }
  if (version >= 4) speed.LoadNotifying(archive);
  const uint32_t count = archive.ReadCount(TQ_IOF_Archive::kMinObjectBytes);
  // An object that is no node still uses up one turn of the count, but is not added to the list.
  for (uint32_t i = 0; i < count; ++i)
    if (std::unique_ptr<ZOR_PSTree_Node> node = archive.ReadItemAs<ZOR_PSTree_Node>())
      nodes.value.push_back(TQ_SafePtr<ZOR_PSTree_Node>(std::move(node)));
  for (const auto& node : nodes.value) node->SetParent(this);
  TQ_ABObj_Constructor::Load(archive, archive.ReadLevelHeader());
}

// All nodes are cleared before any is spawned, and the root's age is back at 0 by then, so the new
// generation starts on a newborn root. The speed clock is left running.
void ZOR_PSTree_Root::Restart() {
  if (restart.value == 0) return;
  for (const auto& node : nodes.value) node->Reset();
  rootParticle->age = 0;
  for (const auto& node : nodes.value) node->SpawnAt(rootParticle);
}

std::unique_ptr<TQ_ABObj> ZOR_PSTree_Root::CreateRenderObject() const {
  std::unique_ptr<ZOR_PSTree_Root> copy = Clone();
  // The reference is taken before the pointer is moved into the mesh object, which owns the copy
  // from then on. The link back to the mesh is a plain pointer and owns nothing.
  ZOR_PSTree_Root& attached = *copy;
  auto object = std::make_unique<ZOR_PtclSys_Mesh>(std::move(copy));
  attached.mesh = object.get();
  attached.LoadResources();
  return object;
}

std::unique_ptr<ZOR_PSTree_Root> ZOR_PSTree_Root::Clone() const {
  // The copy constructor is protected, so std::make_unique could not call it.
  return std::unique_ptr<ZOR_PSTree_Root>(new ZOR_PSTree_Root(*this));
}

void ZOR_PSTree_Root::LoadResources() {
  effect.reset();
  if (TQ_DocResManager* document = CurrentDocument())
    if (std::shared_ptr<Effect> found = document->GetEffect(effectLink.Key(), kPlantEffectFamily))
      effect = std::make_shared<DeviceEffect>(std::move(found));
  // Nothing is reset here, so each call adds a generation to whatever the shared nodes already
  // hold.
  for (const auto& node : nodes.value) {
    node->SetTreeEffect(effect);
    node->LoadResources();
    node->SpawnAt(rootParticle);
    node->SetParent(this);
  }
}

void ZOR_PSTree_Root::Step(float t, ZOR_PtclSys_Mesh& object) {
  // The first frame after creation grows nothing while the clock moves on.
  const bool first = speed.totalTime == 0;
  // This moves totalTime on, so the first-frame test has to stay above it.
  speed.Advance(t);
  const float step = first ? 0.0f : speed.frameDelta;
  PtclSysParticle& root = *rootParticle;
  root.position = position.value;
  root.alpha = transparency.result;
  // Scaling about the tree's own position keeps its base in place. With a factor of 0.5 and the
  // position at x = 10, a point at x = 14 lands at x = 12.
  root.sizeMatrix = ScaleAboutPoint(position.value, size.result, size.result, size.result);
  uint32_t buffers = 0;
  for (const auto& node : nodes.value) buffers += node->Update(step, root_list_);
  root.age += step;
  // The buffers are sized only when every node has reported its need. BuildGeometry must then
  // advance the index by exactly the number its Update returned.
  object.ResizeBuffers(buffers);
  uint32_t index = 0;
  for (auto it = nodes.value.rbegin(); it != nodes.value.rend(); ++it) (*it)->BuildGeometry(object, index);
}

bool ZOR_PtclSysPreset::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  archive.Write(presetValue);
  archive.WriteFloatVector(presetFloats);
  archive.Write(uint32_t(presetParams.size()));
  for (const auto& param : presetParams) archive.Write(param->value);
  return SaveRootLevel(archive);
}

void ZOR_PtclSysPreset::Load(TQ_IOF_Archive& archive, uint32_t version) {
  archive.Read(presetValue);
  if (version >= 2) archive.ReadFloatVector(presetFloats);
  if (version >= 3) {
    presetParams.clear();
    // Each entry is one 4-byte value, as Save writes it.
    const uint32_t count = archive.ReadCount(4);
    for (uint32_t i = 0; i < count; ++i) {
      presetParams.push_back(std::make_unique<MediaParamT<uint32_t>>());
      presetParams.back()->LoadRaw(archive);
    }
  }
  // The root level has its own header, so its version is independent of the preset's.
  ZOR_PSTree_Root::Load(archive, archive.ReadLevelHeader());
}

}  // namespace zor
