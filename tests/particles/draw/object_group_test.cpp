// The object group: members made once per group render object, listed,
// drawn, advanced and moved by the group as its expanded flag says.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "particles/physics/object_group.h"
#include "particles/physics/root_point.h"
#include "particles/tree/particle_system.h"
#include "player/render/render_context.h"
#include "tests/support/default_rows.h"
#include "core/math/vector.h"

namespace zor {
namespace {

// A member that records what the group does to it.
class Probe final : public TQ_ABObj_Constructor {
 public:
  Probe() = default;
  std::unique_ptr<TQ_ABObj> CreateRenderObject() const override;

  int* made = nullptr;  // counts render objects made

 private:
  Probe(const Probe& other) : TQ_ABObj_Constructor(other), made(other.made) {}
};

class ProbeObj final : public TQ_ABObj {
 public:
  explicit ProbeObj(std::unique_ptr<TQ_ABObj_Constructor> c) : TQ_ABObj(std::move(c)) {}
  void Update(float t) override { updates.push_back(t); }
  void SetOriginOffset(float x, float y, float z) override { offset = {x, y, z}; }
  int32_t NeedsPass() const override { return 1; }

  std::vector<float> updates;
  Vec3 offset{-1, -1, -1};
};

std::unique_ptr<TQ_ABObj> Probe::CreateRenderObject() const {
  if (made) ++*made;
  return std::make_unique<ProbeObj>(std::unique_ptr<TQ_ABObj_Constructor>(new Probe(*this)));
}

Guid MemberGuid(uint8_t n) {
  Guid g;
  g.data1 = n;
  return g;
}

struct GroupSlide {
  explicit GroupSlide(int members, bool expanded = false) {
    group.guid = MemberGuid(100);
    group.expanded.value = expanded;
    for (int i = 0; i < members; ++i) {
      auto* p = new Probe;
      p->guid = MemberGuid(uint8_t(i + 1));
      p->made = &made;
      group.memberObjects.emplace_back(p);
    }
  }
  ZOR_Group_Obj& Make() {
    group.GetOrCreateRenderObject(list, sharing);
    return static_cast<ZOR_Group_Obj&>(*list.back());
  }
  ProbeObj& Member(ZOR_Group_Obj& g, size_t i) { return static_cast<ProbeObj&>(*g.Group().members[i]); }

  int made = 0;
  ZOR_Group_Constructor group;
  RenderObjList list;
  GuidSharingMap sharing;
};

// A new group stands expanded with no members, its node a root point centred
// in the current 800 x 600 view with the pivot there (so the path point is
// 0), a B-spline path it does not follow, at position 100 % along it. A new
// particle system holds a fresh root point without children and runs at
// 100 % speed on a clock that has seen no time yet.
TEST(ObjectGroup, FreshGroupAndParticleSystemHaveTheirDefaults) {
  RenderContext context;
  context.viewSize = {800, 600};
  context.MakeCurrent();
  const ZOR_Group_Constructor group;
  SetCurrentRenderContext(nullptr);
  ASSERT_TRUE(group.groupNode);
  const ZOR_GroupNode& node = *group.groupNode;
  const auto* centre = dynamic_cast<const ZOR_PtclSysPhys_RootPnt*>(node.physics.Get());
  ASSERT_TRUE(centre);
  const ZOR_PtclSys_Constructor system;
  ASSERT_TRUE(system.root);
  const Vec3 path = group.GetPathPoint();
  test::ExpectDefaults({
      {"group expanded", group.expanded.value, 1},
      {"group members", group.members.size() + group.memberObjects.size(), 0},
      {"group kind", group.GetKind(), 3},
      {"group node children", node.children.value.size(), 0},
      {"group centre x", centre->offset.value.x, 400},
      {"group centre y", centre->offset.value.y, 300},
      {"group pivot x", node.pivot.x, 400},
      {"group pivot y", node.pivot.y, 300},
      {"group path mode", node.pathMode.value, 0},
      {"group path position", node.pathPosition.value, 100},
      {"group path share", node.pathPosition.result, 1},
      {"group path point", std::abs(path.x) + std::abs(path.y) + std::abs(path.z), 0},
      {"system root point", dynamic_cast<const ZOR_PtclSysPhys_RootPnt*>(system.root->physics.Get()) != nullptr, 1},
      {"system root children", system.root->children.value.size(), 0},
      {"system speed percent", system.speed.value, 100},
      {"system speed factor", system.speed.result, 1},
      {"system last step", system.speed.frameDelta, 0},
      {"system total", system.speed.totalTime, 0},
  });
  ASSERT_TRUE(node.path.Geom());
  EXPECT_STREQ(node.path.Geom()->GetClassNameA(), "ZOR_VGeom2D_BSpline");
  EXPECT_TRUE(std::isinf(system.speed.lastTime) && system.speed.lastTime > 0) << "no time seen yet";
}

TEST(ObjectGroup, CollapsedGroupListsDrawsAndAdvancesItsMembers) {
  GroupSlide slide(3);
  ZOR_Group_Obj& g = slide.Make();
  ASSERT_EQ(slide.list.size(), 1u);  // only the group in the slide's list
  ASSERT_EQ(g.Group().members.size(), 3u);
  EXPECT_TRUE(g.Group().memberObjects.empty());
  for (size_t i = 0; i < 3; ++i)
    EXPECT_EQ(static_cast<TQ_ABObj&>(*g.Group().members[i]).Constructor().parentGroup, MemberGuid(100));
  std::vector<SlideDrawItem*> drawList;
  EXPECT_TRUE(g.ExpandIntoDrawList(drawList));
  ASSERT_EQ(drawList.size(), 3u);
  EXPECT_EQ(drawList[2], g.Group().members[2].Get());
  EXPECT_EQ(g.NeedsPass(), 3);
  EXPECT_EQ(g.MemberCount(), 0);
  g.Update(0.5f);
  EXPECT_EQ(slide.Member(g, 0).updates.size(), 1u);
  EXPECT_EQ(slide.Member(g, 0).offset, (Vec3{0, 0, 0}));
}

TEST(ObjectGroup, ExpandedGroupOnlyMovesItsMembers) {
  GroupSlide slide(2, true);
  ZOR_Group_Obj& g = slide.Make();
  g.Group().groupNode->pathMode.value = 0;
  auto* root = dynamic_cast<ZOR_PtclSysPhys_RootPnt*>(g.Group().groupNode->physics.Get());
  ASSERT_NE(root, nullptr);
  root->offset.value = g.Group().groupNode->pivot + Vec3{5, 6, 0};
  std::vector<SlideDrawItem*> drawList;
  EXPECT_TRUE(g.ExpandIntoDrawList(drawList));
  EXPECT_TRUE(drawList.empty());
  EXPECT_EQ(g.NeedsPass(), 0);
  EXPECT_EQ(g.MemberCount(), 2);
  g.Update(0.5f);
  EXPECT_TRUE(slide.Member(g, 1).updates.empty());
  EXPECT_EQ(slide.Member(g, 1).offset, (Vec3{5, 6, 0}));
}

TEST(ObjectGroup, SharedGroupMakesItsMembersOnce) {
  GroupSlide slide(2);
  slide.Make();
  ZOR_Group_Obj& again = slide.Make();  // the same group in a second place
  EXPECT_EQ(slide.made, 2);
  EXPECT_EQ(slide.list[0].Get(), slide.list[1].Get());
  EXPECT_EQ(again.Group().members.size(), 2u);
}

TEST(ObjectGroup, SetGroupMembersStopsAtTheFirstObjectOutsideAGroup) {
  GroupSlide slide(3);
  ZOR_Group_Obj& g = slide.Make();
  RenderObjList range = g.Group().members;
  static_cast<TQ_ABObj&>(*range[2]).Constructor().parentGroup = Guid{};
  EXPECT_TRUE(g.SetGroupMembers(range));
  EXPECT_EQ(g.Group().members.size(), 2u);
}

TEST(ObjectGroup, SpliceMembersTogglesBetweenTheListAndTheGroup) {
  GroupSlide slide(2);
  ZOR_Group_Obj& g = slide.Make();
  slide.list.push_back(slide.list[0]);  // something after the group
  g.SpliceMembers(0, slide.list);       // collapsed: the members join the list
  EXPECT_TRUE(g.Group().expanded.value);
  ASSERT_EQ(slide.list.size(), 4u);
  EXPECT_EQ(slide.list[1].Get(), g.Group().members[0].Get());
  g.SpliceMembers(0, slide.list);  // expanded: they leave it again
  EXPECT_FALSE(g.Group().expanded.value);
  EXPECT_EQ(slide.list.size(), 2u);
}

TEST(ObjectGroup, CopiesShareTheirMembersAndFreeThemOnce) {
  auto group = std::make_unique<ZOR_Group_Constructor>();
  group->memberObjects.emplace_back(new Probe);
  auto copy = group->Clone();
  EXPECT_EQ(copy->memberObjects[0].Get(), group->memberObjects[0].Get());
  EXPECT_EQ(copy->groupNode.Get(), group->groupNode.Get());
  group.reset();
  copy.reset();  // under the address sanitizer: nothing freed twice
}

}  // namespace
}  // namespace zor
