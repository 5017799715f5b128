/*
 * Stores and restores curve nodes as flat float records and derives handles for appended nodes.
 * Reader and writer must keep the same field order, because the records carry no field tags.
 * Handles are stored as offsets, so moving a node needs no change to them.
 */
#include "geom2d/curve_nodes.h"

#include "geom2d/vec_ops.h"

namespace zor {
namespace {

Vec3 ReadVec3(TQ_IOF_Archive& archive) {
  Vec3 v;
  archive.Read(v.x);
  archive.Read(v.y);
  archive.Read(v.z);
  return v;
}

void WriteVec3(const Vec3& v, TQ_IOF_Archive& archive) {
  archive.Write(v.x);
  archive.Write(v.y);
  archive.Write(v.z);
}

}  // namespace

void DX_SmartPnt::Load(TQ_IOF_Archive& archive) {
  AssignValue(ReadVec3(archive));
  attachment = TQ_SafePtr<TQ_IOF_Item>();
}

void DX_SmartPnt::Save(TQ_IOF_Archive& archive) const { WriteVec3(value, archive); }

// The base copy constructor leaves both handles at zero, so they are copied here.
ZOR_CornerBSplinePnt::ZOR_CornerBSplinePnt(const DX_BSplinePnt& source) : DX_BSplinePnt(source) {
  forwardHandle.AssignValue(source.forwardHandle.value);
  backwardHandle.AssignValue(source.backwardHandle.value);
}

void ReadBSplineNode(TQ_IOF_Archive& archive, DX_BSplinePnt& node) {
  int32_t version = 0;
  // Read only to step past the leading four bytes.
  archive.Read(version);
  node.Load(archive);
  node.forwardHandle.value = ReadVec3(archive);
  node.backwardHandle.value = ReadVec3(archive);
}

void WriteBSplineNode(const DX_BSplinePnt& node, TQ_IOF_Archive& archive) {
  archive.Write(int32_t{1});
  node.Save(archive);
  WriteVec3(node.forwardHandle.value, archive);
  WriteVec3(node.backwardHandle.value, archive);
}

void ApplyHandleRule(DX_BSplinePnt& last, DX_BSplinePnt& added) {
  // Appending (100,0) after (0,0) gives a backward handle of (-33,0). If the earlier node has no
  // backward handle, its forward handle becomes (33,0), which is why the added node's handle is
  // set first.
  const Vec3 chord = added.value - last.value;
  added.backwardHandle.AssignValue({-0.33f * chord.x, -0.33f * chord.y, -0.33f * chord.z});
  last.forwardHandle.SetValue(-last.backwardHandle.value);
  if (last.forwardHandle.value == Vec3{}) last.forwardHandle.SetValue(-added.backwardHandle.value);
}

}  // namespace zor
