/*
 * Keeps a pivot, a root offset and an optional path, and derives from them the group's transform
 * and the displacement its members follow. The root offset lives in the root-point physics,
 * reached by a cast, and counts as zero when the physics is of another kind. PathPoint subtracts
 * the pivot, so a group resting on its pivot displaces nothing.
 */
#include "particles/physics/group_node.h"

#include "core/io/archive.h"
#include "core/math/matrix.h"
#include "core/math/vector.h"
#include "particles/physics/root_point.h"
#include "player/render/render_context.h"

namespace zor {

ZOR_GroupNode::ZOR_GroupNode() {
  path.SetGeom(std::make_unique<ZOR_VGeom2D_BSpline>());
  const RenderContext* context = CurrentRenderContext();
  const Vec2 view = context ? context->viewSize : Vec2{};
  // A view of 800 by 600 puts the offset at (400, 300); without a render context it stays at zero.
  if (auto* root = dynamic_cast<ZOR_PtclSysPhys_RootPnt*>(physics.Get())) root->offset.value = {view.x / 2, view.y / 2, 0};
  // Taken after the offset is set, so a new group starts with no displacement.
  pivot = RootOffset();
}

Vec3 ZOR_GroupNode::RootOffset() const {
  if (const auto* root = dynamic_cast<const ZOR_PtclSysPhys_RootPnt*>(physics.Get())) return root->offset.value;
  return {};
}

void ZOR_GroupNode::ApplyWorldTransform(Matrix& m) const {
  ZOR_PtclSys_Node::ApplyWorldTransform(m);
  // Without physics the root position counts as zero, and just the pivot shift is added.
  const Vec3 at = physics ? physics->RootPosition() : Vec3{};
  m = m * MatrixTranslation(at.x, at.y, at.z) * MatrixTranslation(-pivot.x, -pivot.y, -pivot.z);
}

void ZOR_GroupNode::ToLocalPoint(Vec3& p) const {
  if (physics) p -= physics->RootPosition();
  ZOR_PtclSys_Node::ToLocalPoint(p);
  p += pivot;
}

Vec3 ZOR_GroupNode::PathPoint() const {
  Vec3 at = RootOffset();
  if (pathMode.value == 1)
    if (const ZOR_VGeom2D_Curve* curve = path.Geom()) {
      Vec3 point;
      // A length of 200 at position 0.25 asks for the point at distance 50. The separate variable
      // keeps the root offset intact if the curve gives no point.
      if (curve->PointAtDistance(curve->GetLength() * pathPosition.effective, 0, point, nullptr)) at = point;
    }
  return at - pivot;
}

bool ZOR_GroupNode::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  archive.Write(pivot);
  path.Save(archive);
  pathMode.Save(archive);
  pathPosition.Save(archive);
  return ZOR_PtclSysNode_Root::Save(archive);
}

void ZOR_GroupNode::Load(TQ_IOF_Archive& archive, uint32_t version) {
  archive.Read(pivot.x);
  archive.Read(pivot.y);
  archive.Read(pivot.z);
  if (version >= 2) {
    path.Load(archive);
    // A stripe path measures itself only once its band is built.
    if (ZOR_VGeom2D_Curve* read = path.Geom()) read->ComputeOffsets();
    pathMode.LoadRaw(archive);
    pathPosition.Load(archive);
  }
  ZOR_PtclSysNode_Root::Load(archive, archive.ReadLevelHeader());
}

}  // namespace zor
