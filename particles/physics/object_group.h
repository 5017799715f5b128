#pragma once
// An object group: a scene object holding other scene objects (its members)
// and moving them together along a path or by an offset from a pivot. When
// collapsed it lists, draws and advances its members itself; expanded, the
// members stand in the slide's own list and the group only moves them.
#include <memory>
#include <vector>

#include "particles/physics/group_node.h"
#include "player/show/render_object.h"

namespace zor {

class ZOR_Group_Constructor final : public TQ_ABObj_Constructor {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_Group_Constructor";
  static constexpr uint32_t kVersion = 2;

  ZOR_Group_Constructor();

  GroupNode* GetGroupNode() const override { return groupNode.Get(); }
  std::unique_ptr<TQ_ABObj> CreateRenderObject() const override;
  // The group's render object (shared by GUID); a new one makes the members'
  // render objects into its own copy, and a shared one makes none again.
  void GetOrCreateRenderObject(RenderObjList& list, GuidSharingMap& sharing) const override;
  // Where the members are moved, relative to the pivot; (0, 0, 0) without a node.
  Vec3 GetPathPoint() const;
  // A copy sharing the members, their render objects and the node.
  std::unique_ptr<ZOR_Group_Constructor> Clone() const;

  bool Save(TQ_IOF_Archive& archive) const override;
  // Version 1 has no group node; a node of another kind leaves the group without one.
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  MediaParamTB<bool> expanded{true};
  RenderObjList members;  // the members' render objects, in the render object's copy
  TQ_SafePtr<ZOR_GroupNode> groupNode;
  SafePtrVector<TQ_ABObj_Constructor> memberObjects;  // as read; let go once their render objects exist

 private:
  ZOR_Group_Constructor(const ZOR_Group_Constructor& source);
};

class ZOR_Group_Obj final : public TQ_ABObj {
 public:
  explicit ZOR_Group_Obj(std::unique_ptr<ZOR_Group_Constructor> constructor);

  ZOR_Group_Constructor& Group() const { return static_cast<ZOR_Group_Constructor&>(Constructor()); }
  bool Collapsed() const { return !Group().expanded.value; }

  void Render(TQ_2D_Light& renderer, int32_t& passCounter) override;
  int32_t NeedsPass() const override;
  void SetActive(bool active) override;
  // Moves every member by the path point; a collapsed group also advances them.
  void Update(float localTime) override;
  int32_t GetKind() const override { return kGroupKind; }
  // A collapsed group lists its members in its place; the group is never listed.
  bool ExpandIntoDrawList(std::vector<SlideDrawItem*>& drawList) override;
  int32_t MemberCount() const override;
  // The members become the leading objects of the range that belong to a group.
  bool SetGroupMembers(const RenderObjList& range);
  // Expanded: the members after `index` leave the list; collapsed: they are
  // put there. Then the flag turns over.
  void SpliceMembers(size_t index, RenderObjList& list);
};

}  // namespace zor
