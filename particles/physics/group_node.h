#pragma once
// The transform node of an object group: a particle-tree root with a pivot,
// a path and a position along it. Members that ask for their group node get
// this node and move with it.
#include "core/chrono/chrono_wrap.h"
#include "geom2d/shapes/curve_shapes.h"
#include "particles/tree/root_node.h"

namespace zor {

// What a scene object's group hands its members.
class GroupNode {
 public:
  virtual ~GroupNode() = default;
  // Where the members are to be moved, relative to the pivot.
  virtual Vec3 PathPoint() const = 0;
};

class ZOR_GroupNode final : public ZOR_PtclSysNode_Root, public GroupNode {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_GroupNode";
  static constexpr uint32_t kVersion = 2;

  // Centred in the current view (the root's offset), the pivot there too.
  ZOR_GroupNode();

  // The parent's transform, then the root's offset, then back by the pivot.
  void ApplyWorldTransform(Matrix& m) const override;
  void ToLocalPoint(Vec3& p) const override;
  // Mode 1: the path's point at the position's share of its length; else (or
  // without a point) the root's offset; minus the pivot.
  Vec3 PathPoint() const override;

  bool Save(TQ_IOF_Archive& archive) const override;
  // Version 1 holds only the pivot before the root level.
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  MediaParamT<int32_t> pathMode{0};  // 1 follows the path
  ZOR_SmartGeom<ZOR_VGeom2D_Curve> path;
  ChronoWrap<UINTSclaleTo<float>> pathPosition{100u, 0.01f};
  Vec3 pivot;

 private:
  Vec3 RootOffset() const;
};

}  // namespace zor
