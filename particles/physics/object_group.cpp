/*
 * Turns a stored group into a render object whose own copy holds the members' render objects, then
 * draws, advances or hands out those members. GetOrCreateRenderObject fills members from
 * memberObjects and empties the latter, and Save takes the members from whichever list still has
 * them. Drawing, pass counting and time depend on Collapsed(), so that a member is served either
 * by the group or by the slide's list. SpliceMembers moves the members between the two and turns
 * the flag over.
 */
#include "particles/physics/object_group.h"

#include "core/io/archive.h"
#include "core/io/registry.h"

namespace zor {
namespace {

// The stored object behind a render object, when it has one.
TQ_ABObj_Constructor* StoredOf(ZOR_RenderObj* object) {
  auto* made = dynamic_cast<TQ_ABObj*>(object);
  return made ? &made->Constructor() : nullptr;
}

bool InAGroup(ZOR_RenderObj* object) {
  const TQ_ABObj_Constructor* stored = StoredOf(object);
  return stored && !stored->parentGroup.IsNull();
}

}  // namespace

ZOR_Group_Constructor::ZOR_Group_Constructor() : groupNode(new ZOR_GroupNode) {}

// Each copy has its own lists, though the entries point to the same objects.
// GetOrCreateRenderObject can therefore fill and clear the render object's copy while this stored
// group stays unchanged.
ZOR_Group_Constructor::ZOR_Group_Constructor(const ZOR_Group_Constructor& source)
    : TQ_ABObj_Constructor(source),
      expanded(source.expanded.value),
      members(source.members),
      groupNode(source.groupNode),
      memberObjects(source.memberObjects) {}

std::unique_ptr<ZOR_Group_Constructor> ZOR_Group_Constructor::Clone() const {
  return std::unique_ptr<ZOR_Group_Constructor>(new ZOR_Group_Constructor(*this));
}

std::unique_ptr<TQ_ABObj> ZOR_Group_Constructor::CreateRenderObject() const {
  return std::make_unique<ZOR_Group_Obj>(Clone());
}

void ZOR_Group_Constructor::GetOrCreateRenderObject(RenderObjList& list, GuidSharingMap& sharing) const {
  // Asked before the base call, which may enter the guid in the map; asked afterwards, a group
  // just made could pass for a shared one and get no members.
  const bool shared = !guid.IsNull() && sharing.count(guid) != 0;
  TQ_ABObj_Constructor::GetOrCreateRenderObject(list, sharing);
  // A group already made (the same group in another slide) has its members.
  if (shared) return;
  auto* group = dynamic_cast<ZOR_Group_Obj*>(list.back().Get());
  if (!group) return;
  ZOR_Group_Constructor& copy = group->Group();
  for (const TQ_SafePtr<TQ_ABObj_Constructor>& member : copy.memberObjects) {
    if (!member) continue;
    member->GetOrCreateRenderObject(copy.members, sharing);
    // InAGroup tests this GUID, so without it SetGroupMembers and SpliceMembers would not
    // recognise the object as a member.
    if (TQ_ABObj_Constructor* stored = StoredOf(copy.members.back().Get())) stored->parentGroup = guid;
  }
  // Each member's render object keeps its own copy of its stored object.
  copy.memberObjects.clear();
}

Vec3 ZOR_Group_Constructor::GetPathPoint() const { return groupNode ? groupNode->PathPoint() : Vec3{}; }

bool ZOR_Group_Constructor::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  archive.Write(uint8_t(expanded.value ? 1 : 0));
  SaveItemOr(archive, groupNode.Get(), ZOR_GroupNode::kStoredName);
  // Once prepared the members live as render objects; their copies are written.
  std::vector<const TQ_ABObj_Constructor*> stored;
  for (const auto& member : memberObjects)
    if (member) stored.push_back(member.Get());
  if (memberObjects.empty())
    for (const auto& member : members)
      if (const TQ_ABObj_Constructor* s = StoredOf(member.Get())) stored.push_back(s);
  // The count is taken after null entries are left out: three entries with one null write 2,
  // followed by two objects.
  archive.Write(uint32_t(stored.size()));
  for (const TQ_ABObj_Constructor* s : stored) s->Save(archive);
  return TQ_ABObj_Constructor::Save(archive);
}

void ZOR_Group_Constructor::Load(TQ_IOF_Archive& archive, uint32_t version) {
  uint8_t flag = 1;
  archive.Read(flag);
  expanded.value = flag != 0;
  // For version 1 the node already present stays, which in a new object is the one its constructor
  // made.
  if (version >= 2) groupNode = TQ_SafePtr<ZOR_GroupNode>(archive.ReadItemAs<ZOR_GroupNode>());
  memberObjects.clear();
  archive.ReadObjectVector<TQ_ABObj_Constructor>(memberObjects);
  TQ_ABObj_Constructor::Load(archive, archive.ReadLevelHeader());
}

ZOR_Group_Obj::ZOR_Group_Obj(std::unique_ptr<ZOR_Group_Constructor> constructor) : TQ_ABObj(std::move(constructor)) {}

void ZOR_Group_Obj::Render(TQ_2D_Light& renderer, int32_t& passCounter) {
  // Expanded members are drawn from the slide's list, so drawing them here as well would show them
  // twice.
  if (!Collapsed()) return;
  for (const auto& member : Group().members)
    if (member) member->Render(renderer, passCounter);
}

int32_t ZOR_Group_Obj::NeedsPass() const {
  if (!Collapsed()) return 0;
  int32_t passes = 0;
  for (const auto& member : Group().members)
    if (member) passes += member->NeedsPass();
  return passes;
}

void ZOR_Group_Obj::SetActive(bool active) {
  TQ_ABObj::SetActive(active);
  for (const auto& member : Group().members)
    if (member) member->SetActive(active);
}

void ZOR_Group_Obj::Update(float localTime) {
  const Vec3 at = Group().GetPathPoint();
  const bool collapsed = Collapsed();
  for (const auto& member : Group().members) {
    if (!member) continue;
    // The offset is set in both states, and before AdvanceTime, so a collapsed member advances
    // with its place already up to date.
    member->SetOriginOffset(at.x, at.y, at.z);
    if (collapsed) member->AdvanceTime(localTime);
  }
}

bool ZOR_Group_Obj::ExpandIntoDrawList(std::vector<SlideDrawItem*>& drawList) {
  if (Collapsed())
    for (const auto& member : Group().members)
      if (member) drawList.push_back(member.Get());
  // The result is true in both states, even when an expanded group has added nothing.
  return true;
}

int32_t ZOR_Group_Obj::MemberCount() const { return Collapsed() ? 0 : int32_t(Group().members.size()); }

bool ZOR_Group_Obj::SetGroupMembers(const RenderObjList& range) {
  RenderObjList& members = Group().members;
  members.clear();
  for (const auto& object : range) {
    // The first object outside a group ends the run: of member, member, other, member only the
    // first two are taken.
    if (!InAGroup(object.Get())) break;
    members.push_back(object);
  }
  return true;
}

// Only the given list and the flag change here. Members added to or taken from the list while
// expanded reach the group only if SetGroupMembers is called before collapsing.
void ZOR_Group_Obj::SpliceMembers(size_t index, RenderObjList& list) {
  // In a list of 5, index 1 gives 2, the place just behind the group, while index 4 or 9 gives 5,
  // the end.
  const size_t at = std::min(index + 1, list.size());
  if (Collapsed()) {
    const RenderObjList& members = Group().members;
    list.insert(list.begin() + ptrdiff_t(at), members.begin(), members.end());
  } else {
    while (at < list.size() && InAGroup(list[at].Get())) list.erase(list.begin() + ptrdiff_t(at));
  }
  // Turned over last, because Collapsed() above has to choose the branch by the old state.
  Group().expanded.SetValue(!Group().expanded.value);
}

}  // namespace zor
