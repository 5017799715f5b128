/*
 * Keeps a scene object's view rectangle in two forms and advances its clock. The fractions say
 * where the rectangle lies in a view of any size, and SyncPixelParams derives whole pixel edges
 * from them. Listeners work the other way and turn a changed edge back into its fraction. Both
 * forms are saved.
 */
#include "scene/sprites/view_object.h"

#include <algorithm>
#include <cmath>

#include "core/io/archive.h"
#include "scene/sprites/sprite_values.h"

namespace zor {

using sprites::CurrentViewSize;

void ViewClock::Advance(float t, uint32_t speed) {
  // The cap comes before the speed: at speed 50 a jump of 3 seconds steps 0.2, at speed 100 it
  // steps 0.4.
  step = float(speed) * 0.02f * std::min(std::fabs(t - last), kMaxStep);
  // The full t is remembered even after a capped step, so the time cut off is dropped and not
  // caught up later.
  last = t;
  total += step;
}

TQ_ViewObjCtrl::TQ_ViewObjCtrl() { BindPixelParams(); }

TQ_ViewObjCtrl::TQ_ViewObjCtrl(const TQ_ViewObjCtrl& source)
    : TQ_ABObj_Constructor(source),
      speed(source.speed),
      viewFlag(source.viewFlag),
      leftFraction(source.leftFraction),
      rightFraction(source.rightFraction),
      topFraction(source.topFraction),
      bottomFraction(source.bottomFraction) {
  viewRect.CopyFrom(source.viewRect);
  // The listener list is not copied: the copy connects its own edges to itself.
  BindPixelParams();
}

void TQ_ViewObjCtrl::Load(TQ_IOF_Archive& archive, uint32_t version) {
  viewRect.Load(archive);
  // Read after the edges, so the stored fractions stand whatever reading the edges did to them.
  archive.Read(leftFraction);
  archive.Read(rightFraction);
  archive.Read(topFraction);
  archive.Read(bottomFraction);
  archive.Read(viewFlag);
  if (version >= 2) speed.LoadRaw(archive);
  TQ_ABObj_Constructor::Load(archive, archive.ReadLevelHeader());
}

bool TQ_ViewObjCtrl::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  viewRect.Save(archive);
  archive.Write(leftFraction);
  archive.Write(rightFraction);
  archive.Write(topFraction);
  archive.Write(bottomFraction);
  archive.Write(viewFlag);
  speed.Save(archive);
  return TQ_ABObj_Constructor::Save(archive);
}

void TQ_ViewObjCtrl::Restart() { viewClock.Reset(); }

void TQ_ViewObjCtrl::SetRectQuad(QuadRect& quad, float left, float right, float top, float bottom) {
  quad.SetIdentity();
  quad.c[0].x = left, quad.c[0].y = bottom;
  quad.c[1].x = left, quad.c[1].y = top;
  quad.c[2].x = right, quad.c[2].y = bottom;
  quad.c[3].x = right, quad.c[3].y = top;
}

void TQ_ViewObjCtrl::GetViewQuad(QuadRect& quad) const {
  const auto [w, h] = CurrentViewSize();
  SetRectQuad(quad, leftFraction * w, rightFraction * w, topFraction * h, bottomFraction * h);
}

void TQ_ViewObjCtrl::SyncPixelParams() {
  const auto [w, h] = CurrentViewSize();
  // Edges are stored as ints; the unsigned value of an edge past the int
  // range is kept bit for bit.
  auto set = [](MediaParamT<int32_t>& edge, float pixels) {
    // With the listeners connected, a changed edge rewrites its fraction from the truncated pixel:
    // 0.25 of a width of 1023 is 255.75, stored as 255, and the fraction becomes 255 / 1023. A
    // negative product gives edge 0.
    edge.SetValue(int32_t(sprites::UnsignedOf(pixels)));
  };
  set(viewRect.left, leftFraction * w);
  set(viewRect.right, rightFraction * w);
  set(viewRect.top, topFraction * h);
  set(viewRect.bottom, bottomFraction * h);
}

Vec3 TQ_ViewObjCtrl::RandomPointInView() const {
  const float x = sprites::RandBetween(float(viewRect.left.value), float(viewRect.right.value));
  const float y = sprites::RandBetween(float(viewRect.top.value), float(viewRect.bottom.value));
  return {x, y, 0.0f};
}

void TQ_ViewObjCtrl::BindPixelParams() {
  // Done before connecting, so that this first setting of the edges cannot round the fractions.
  SyncPixelParams();
  edge_listeners_.Connect(&TQ_ViewObjCtrl::OnLeftChanged, &viewRect.left);
  edge_listeners_.Connect(&TQ_ViewObjCtrl::OnRightChanged, &viewRect.right);
  edge_listeners_.Connect(&TQ_ViewObjCtrl::OnTopChanged, &viewRect.top);
  edge_listeners_.Connect(&TQ_ViewObjCtrl::OnBottomChanged, &viewRect.bottom);
}

// Without a view (no document) a pixel edge says nothing about the fraction,
// which stays as it was rather than becoming NaN and being saved so.
void TQ_ViewObjCtrl::OnLeftChanged() {
  if (const float w = CurrentViewSize().width; w != 0.0f) leftFraction = float(viewRect.left.value) / w;
}
void TQ_ViewObjCtrl::OnRightChanged() {
  if (const float w = CurrentViewSize().width; w != 0.0f) rightFraction = float(viewRect.right.value) / w;
}
void TQ_ViewObjCtrl::OnTopChanged() {
  if (const float h = CurrentViewSize().height; h != 0.0f) topFraction = float(viewRect.top.value) / h;
}
void TQ_ViewObjCtrl::OnBottomChanged() {
  if (const float h = CurrentViewSize().height; h != 0.0f) bottomFraction = float(viewRect.bottom.value) / h;
}

}  // namespace zor
