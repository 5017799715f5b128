#include "scene/sprites/bound_control.h"

#include <cmath>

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

bool TQ_BoundControl::FullyOutside(const SpriteRecord& s, const Edges& e) const {
  const float x = s.position.x, y = s.position.y, w = std::fabs(s.halfWidth), h = std::fabs(s.halfHeight);
  switch (side_) {
    case kTop: return e.top > y + h;
    case kBottom: return y - h > e.bottom;
    case kLeft: return e.left > x + w;
    case kRight: return x - w > e.right;
  }
  return false;
}

bool TQ_BoundControl::ReachesOver(const SpriteRecord& s, const Edges& e) const {
  const float x = s.position.x, y = s.position.y, w = s.halfWidth, h = s.halfHeight;
  switch (side_) {
    case kTop: return e.top > y - h;
    case kBottom: return y + h > e.bottom;
    case kLeft: return e.left > x - w;
    case kRight: return x + w > e.right;
  }
  return false;
}

void TQ_BoundControl::StartWait(SpriteRecord& s, float t) const {
  s.waitUntil = t + sprites::RandBetween(float(minWait.value) * 0.001f, float(maxWait.value) * 0.001f);
  s.waitClock = t;
  s.waiting = 1;
}

bool TQ_BoundControl::Take(SpriteRecord& s, const Edges& e, float t) const {
  float& across = Horizontal() ? s.direction.x : s.direction.y;
  switch (mode.value) {
    case kLeave:
      if (!FullyOutside(s, e)) return false;
      if (s.fade <= 0.0f) {
        // Faded out and waited: in again just inside the opposite edge.
        const float w = s.halfWidth, h = s.halfHeight;
        switch (side_) {
          case kTop: s.position.y = e.bottom + h - 1.0f; break;
          case kBottom: s.position.y = e.top - h + 1.0f; break;
          case kLeft: s.position.x = e.right + w - 1.0f; break;
          case kRight: s.position.x = e.left - w + 1.0f; break;
        }
        if (Horizontal())
          s.position.y = sprites::RandBetween(e.top, e.bottom);
        else
          s.position.x = sprites::RandBetween(e.left, e.right);
        s.reentering = 1;
      }
      break;
    case kBounce:
      if (!ReachesOver(s, e)) return false;
      across = -across;
      break;
    case kTurnBack:
      if (!FullyOutside(s, e)) return false;
      across = -across;
      StartWait(s, t);
      break;
    default:
      return false;
  }
  s.edgeState = side_;
  return true;
}

TQ_BoundControl::Across TQ_BoundControl::AcrossOf(SpriteRecord& s, const Edges& e) const {
  if (Horizontal()) return {s.position.x, s.halfWidth, e.left, e.right};
  return {s.position.y, s.halfHeight, e.top, e.bottom};
}

void TQ_BoundControl::Hold(SpriteRecord& s, const Edges& e, const Steps& step) const {
  switch (mode.value) {
    case kBounce: {
      // Held at least a pixel inside until it reaches over this edge no more.
      const auto [c, k, lo, hi] = AcrossOf(s, e);
      if (c > hi - k)
        c = hi - k - 1.0f;
      else if (c < lo + k)
        c = lo + k + 1.0f;
      if (!ReachesOver(s, e)) s.edgeState = -1;
      break;
    }
    case kTurnBack: {
      // Held within a pixel of just outside while it waits.
      const auto [c, k, lo, hi] = AcrossOf(s, e);
      if (c > hi + k)
        c = hi + k - 1.0f;
      else if (c < lo - k)
        c = lo - k + 1.0f;
      s.waitClock += step.dt;
      if (s.waitUntil < s.waitClock) {
        s.waiting = 0;
        if (!FullyOutside(s, e)) s.edgeState = -1;
      }
      break;
    }
    case kLeave:
      if (s.reentering) {
        s.waitClock += step.dt;
        if (!(s.waitUntil < s.waitClock)) break;
        s.waiting = 0;
        if (s.fade < 1.0f) s.fade = fadeInTime.value == 0 ? 1.0f : s.fade + step.fadeIn;
        if (s.fade >= 1.0f) {
          s.fade = 1.0f;
          s.reentering = 0;
          s.edgeState = -1;
        }
      } else {
        if (s.fade > 0.0f) s.fade = fadeOutTime.value == 0 ? 0.0f : s.fade - step.fadeOut;
        if (s.fade <= 0.0f) {
          s.fade = 0.0f;
          s.edgeState = -1;
          StartWait(s, step.t);
        }
      }
      break;
  }
}

}  // namespace zor
