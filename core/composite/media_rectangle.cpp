/*
 * Copies, stores and hit-tests a rectangle of integer edges. Load and Save list the six fields in
 * the same order, so a field added to one needs the same place in the other.
 */
#include "core/composite/media_rectangle.h"

#include "core/io/archive.h"
#include "core/render_view.h"

namespace zor {

void MediaRectangle::CopyFrom(const MediaRectangle& other) {
  left.AssignValue(other.left.value);
  right.AssignValue(other.right.value);
  top.AssignValue(other.top.value);
  bottom.AssignValue(other.bottom.value);
  anchorX.value = other.anchorX.value;
  anchorY.value = other.anchorY.value;
}

void MediaRectangle::Load(TQ_IOF_Archive& archive) {
  left.LoadRaw(archive);
  right.LoadRaw(archive);
  top.LoadRaw(archive);
  bottom.LoadRaw(archive);
  anchorX.LoadRaw(archive);
  anchorY.LoadRaw(archive);
}

void MediaRectangle::Save(TQ_IOF_Archive& archive) const {
  left.Save(archive);
  right.Save(archive);
  top.Save(archive);
  bottom.Save(archive);
  anchorX.Save(archive);
  anchorY.Save(archive);
}

bool MediaRectangle::HitTest(float x, float y) const {
  const RenderView* view = CurrentRenderView();
  if (view == nullptr) return false;
  // The point's z is 0, so row 2 of the inverse drops out of both sums, and row 3 adds the
  // translation.
  const Matrix inv = view->InverseView();
  // (x, y, 0, 1) as a row vector, without division by w.
  const float X = x * inv.m[0][0] + y * inv.m[1][0] + inv.m[3][0];
  const float Y = x * inv.m[0][1] + y * inv.m[1][1] + inv.m[3][1];
  // With left 0 and right 10, an X of 10.0 hits and 10.5 misses; if left exceeds right, nothing
  // hits.
  return static_cast<float>(left.value) <= X && X <= static_cast<float>(right.value) &&
         static_cast<float>(top.value) <= Y && Y <= static_cast<float>(bottom.value);
}

}  // namespace zor
