#pragma once
// The nodes curves are built from, and their stored records. A node is a
// position with its own undo history; a B-spline node adds two handles.
//
// B-spline node record, 40 bytes: int32 version (written 1, ignored),
// position x y z, forward handle x y z, backward handle x y z (floats).
// Node vector: u32 count, then the records. Plain point record: x y z.
#include "core/io/archive.h"
#include "core/math/types.h"
#include "core/params/undo_ctrl.h"
#include "core/safe_ptr.h"

namespace zor {

class DX_SmartPnt : public MediaParamT<Vec3> {
 public:
  DX_SmartPnt() = default;
  DX_SmartPnt(float x, float y) : MediaParamT<Vec3>(Vec3{x, y, 0}) {}
  // Copies the position and shares the attachment.
  DX_SmartPnt(const DX_SmartPnt& source) : MediaParamT<Vec3>(source), attachment(source.attachment) {}

  // The plain point record. Loading sets the position silently (only the
  // undo snapshot follows) and gives the node a new empty attachment.
  void Load(TQ_IOF_Archive& archive);
  void Save(TQ_IOF_Archive& archive) const;

  // An object of any class riding on the node; the curves never fill it.
  TQ_SafePtr<TQ_IOF_Item> attachment;
};

class DX_BSplinePnt : public DX_SmartPnt {
 public:
  DX_BSplinePnt() = default;
  DX_BSplinePnt(float x, float y) : DX_SmartPnt(x, y) {}
  // From any node, B-spline nodes included: the handles start at zero.
  explicit DX_BSplinePnt(const DX_SmartPnt& source) : DX_SmartPnt(source) {}
  DX_BSplinePnt(const DX_BSplinePnt& source) : DX_SmartPnt(source) {}

  // Offsets from the position: towards the next node (second control point
  // of the segment leaving here) and towards the previous one (third control
  // point of the segment arriving here).
  MediaParamT<Vec3> forwardHandle;
  MediaParamT<Vec3> backwardHandle;
};

// The node class of the polyline-type curves.
class ZOR_CornerBSplinePnt : public DX_BSplinePnt {
 public:
  ZOR_CornerBSplinePnt() = default;
  explicit ZOR_CornerBSplinePnt(const DX_SmartPnt& source) : DX_BSplinePnt(source) {}
  // From a B-spline node: position and both handles copied.
  explicit ZOR_CornerBSplinePnt(const DX_BSplinePnt& source);
  ZOR_CornerBSplinePnt(const ZOR_CornerBSplinePnt& source)
      : ZOR_CornerBSplinePnt(static_cast<const DX_BSplinePnt&>(source)) {}
};

// Reads one B-spline node record into `node`.
void ReadBSplineNode(TQ_IOF_Archive& archive, DX_BSplinePnt& node);
void WriteBSplineNode(const DX_BSplinePnt& node, TQ_IOF_Archive& archive);

// Reads a record into the holder's node, creating one when it holds none.
template <class T>
void ReadBSplineNode(TQ_IOF_Archive& archive, TQ_SafePtr<T>& holder) {
  if (!holder) holder = TQ_SafePtr<T>(new T);
  ReadBSplineNode(archive, *holder);
}

// Replaces the array by the stored node vector; a count the stream cannot
// hold is refused before anything is allocated.
template <class T>
void ReadBSplineNodeVector(TQ_IOF_Archive& archive, SafePtrVector<T>& nodes) {
  const uint32_t count = archive.ReadCount(40);
  nodes.clear();
  for (uint32_t i = 0; i < count; ++i) {
    TQ_SafePtr<T> holder;
    ReadBSplineNode(archive, holder);
    nodes.push_back(std::move(holder));
  }
}

template <class T>
void WriteBSplineNodeVector(const SafePtrVector<T>& nodes, TQ_IOF_Archive& archive) {
  archive.Write(static_cast<uint32_t>(nodes.size()));
  for (const auto& node : nodes) WriteBSplineNode(*node, archive);
}

// The handles of a node appended after `last`: its backward handle reaches a
// third of the way back, `last`'s forward handle mirrors its backward one,
// or reaches a third of the way on when that leaves it zero.
void ApplyHandleRule(DX_BSplinePnt& last, DX_BSplinePnt& added);

}  // namespace zor
