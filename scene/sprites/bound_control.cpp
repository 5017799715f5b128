/*
 * Stores an edge rule's settings and makes the random draws that Take and Hold leave owing.
 */
#include "scene/sprites/bound_control.h"

#include "core/io/archive.h"
#include "scene/sprites/sprite_values.h"

namespace zor {

TQ_BoundControl::TQ_BoundControl(const TQ_BoundControl& source)
    : TQ_IOF_Item(),
      mode(source.mode),
      fadeOutTime(source.fadeOutTime),
      fadeInTime(source.fadeInTime),
      minWait(source.minWait),
      maxWait(source.maxWait),
      side_(source.side_) {}

// The side is not in the archive, so it must already be right from the constructor.
void TQ_BoundControl::Load(TQ_IOF_Archive& archive, uint32_t) {
  mode.LoadRaw(archive);
  fadeOutTime.LoadRaw(archive);
  fadeInTime.LoadRaw(archive);
  minWait.LoadRaw(archive);
  maxWait.LoadRaw(archive);
}

bool TQ_BoundControl::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  mode.Save(archive);
  fadeOutTime.Save(archive);
  fadeInTime.Save(archive);
  minWait.Save(archive);
  maxWait.Save(archive);
  return true;
}

void TQ_BoundControl::MakeDraw(SpriteRecord& s, const Edges& e, float t, Draw draw) const {
  if (draw == kWaitDraw) {
    // The wait times are milliseconds and the view clock runs in seconds: waits of 500 and 1500
    // give an end between t + 0.5 and t + 1.5.
    s.waitUntil = t + sprites::RandBetween(float(minWait.value) * 0.001f, float(maxWait.value) * 0.001f);
  } else if (draw == kEntryDraw) {
    // Anywhere along the edge it comes in by.
    if (Horizontal())
      s.position.y = sprites::RandBetween(e.top, e.bottom);
    else
      s.position.x = sprites::RandBetween(e.left, e.right);
  }
}

}  // namespace zor
