#pragma once
#include <cmath>
#include <cstdint>
#include <string_view>

#include "core/composite/media_rectangle.h"
#include "core/io/stored_item.h"
#include "core/params/undo_ctrl.h"
#include "scene/sprites/sprite_record.h"

namespace zor {

// What happens to a flow sprite at one edge of the view: it leaves, fades
// out, waits and comes back at the opposite edge (mode 0); it bounces (1);
// or it stops just outside, waits and turns back (2). The rule keeps no state
// of its own: what it does to a sprite lives in the sprite's record.
class TQ_BoundControl final : public TQ_IOF_Item {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_BoundControl";
  static constexpr uint32_t kVersion = 1;
  enum Side : int32_t { kTop = 0, kBottom = 1, kLeft = 2, kRight = 3 };
  enum Mode : int32_t { kLeave = 0, kBounce = 1, kTurnBack = 2 };

  explicit TQ_BoundControl(Side side) : side_(side) {}
  TQ_BoundControl(const TQ_BoundControl& source);

  bool Save(TQ_IOF_Archive& archive) const override;
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  // The view rectangle's edges in pixels.
  struct Edges {
    float left, right, top, bottom;
  };
  static Edges EdgesOf(const MediaRectangle& r) {
    return {float(r.left.value), float(r.right.value), float(r.top.value), float(r.bottom.value)};
  }

  // The sides whose edges a sprite reaches over, bit `side` for each. Only
  // those sides' rules can take a free sprite (no rule's): every rule's test
  // for taking it implies that it reaches over the rule's edge.
  static unsigned SidesReachedOver(const SpriteRecord& s, const Edges& e) {
    const float x = s.position.x, y = s.position.y, w = s.halfWidth, h = s.halfHeight;
    // Put together without a branch: which of them holds is no better
    // foretold than whether any does.
    return unsigned(e.top > y - h) << kTop | unsigned(y + h > e.bottom) << kBottom |
           unsigned(e.left > x - w) << kLeft | unsigned(x + w > e.right) << kRight;
  }
  // What a rule still has to draw from the generator for a sprite it took
  // or held: the length of a wait, or where along the edge the sprite comes
  // in again. Take and Hold leave those draws to `MakeDraw`, which the caller
  // makes at once: they are rare, and the rest then never calls into the
  // generator, so a field's loop may keep the generator's state to itself.
  enum Draw : uint8_t { kNoDraw, kWaitDraw, kEntryDraw };
  struct Taking {
    bool taken;
    Draw draw;
  };
  // Taken when the rule takes a free sprite this frame (the rules after it
  // then leave it alone); `e` are the edges of the owner's view rectangle, t
  // the view clock's time.
  Taking Take(SpriteRecord& s, const Edges& e, float t) const;
  // The view clock's time and last step, and the fades of that step: the
  // same for every sprite of a frame, so worked out once (a division each).
  struct Steps {
    float t, dt, fadeOut, fadeIn;
  };
  Steps StepsOf(float t, float dt) const {
    return {t, dt, fadeOutTime.value == 0 ? 0.0f : 1000.0f / float(fadeOutTime.value) * dt,
            fadeInTime.value == 0 ? 0.0f : 1000.0f / float(fadeInTime.value) * dt};
  }
  // The rule's handling of a sprite it took in an earlier frame (the other
  // rules leave it alone).
  Draw Hold(SpriteRecord& s, const Edges& e, const Steps& step) const;
  // The draw that Take or Hold left owing, made at time t of the same frame.
  void MakeDraw(SpriteRecord& s, const Edges& e, float t, Draw draw) const;
  Side GetSide() const { return side_; }

  MediaParamT<int32_t> mode{kLeave};
  // Milliseconds.
  MediaParamT<uint32_t> fadeOutTime{0};
  MediaParamT<uint32_t> fadeInTime{0};
  MediaParamT<uint32_t> minWait{0};
  MediaParamT<uint32_t> maxWait{0};

 private:
  bool FullyOutside(const SpriteRecord& s, const Edges& e) const;
  bool ReachesOver(const SpriteRecord& s, const Edges& e) const;
  // The sprite's coordinate across this edge: x for left and right, y for top and bottom.
  bool Horizontal() const { return side_ == kLeft || side_ == kRight; }
  // That coordinate, the sprite's half extent along it and the view's two
  // edges across it. Only the rules that move a held sprite read them: a
  // sprite leaving is not kept waiting on which side it leaves by.
  struct Across {
    float& c;
    float k, lo, hi;
  };
  Across AcrossOf(SpriteRecord& s, const Edges& e) const;
  // A wait from time t; its length, a uniform draw between the two wait
  // times, is the draw it returns.
  static Draw StartWait(SpriteRecord& s, float t);

  Side side_;
};

// What the rules do to sprites frame by frame is defined here, so that a
// field's loop over its sprites has it written in rather than called: there a
// held sprite's mode and a free sprite's sides follow no order, and a call
// for each sprite would stand in the way of running the next one ahead.

inline bool TQ_BoundControl::FullyOutside(const SpriteRecord& s, const Edges& e) const {
  const float x = s.position.x, y = s.position.y, w = std::fabs(s.halfWidth), h = std::fabs(s.halfHeight);
  switch (side_) {
    case kTop: return e.top > y + h;
    case kBottom: return y - h > e.bottom;
    case kLeft: return e.left > x + w;
    case kRight: return x - w > e.right;
  }
  return false;
}

inline bool TQ_BoundControl::ReachesOver(const SpriteRecord& s, const Edges& e) const {
  const float x = s.position.x, y = s.position.y, w = s.halfWidth, h = s.halfHeight;
  switch (side_) {
    case kTop: return e.top > y - h;
    case kBottom: return y + h > e.bottom;
    case kLeft: return e.left > x - w;
    case kRight: return x + w > e.right;
  }
  return false;
}

inline TQ_BoundControl::Draw TQ_BoundControl::StartWait(SpriteRecord& s, float t) {
  s.waitClock = t;
  s.waiting = 1;
  return kWaitDraw;
}

inline TQ_BoundControl::Taking TQ_BoundControl::Take(SpriteRecord& s, const Edges& e, float t) const {
  float& across = Horizontal() ? s.direction.x : s.direction.y;
  Draw draw = kNoDraw;
  switch (mode.value) {
    case kLeave:
      if (!FullyOutside(s, e)) return {false, kNoDraw};
      if (s.fade <= 0.0f) {
        // Faded out and waited: in again just inside the opposite edge.
        const float w = s.halfWidth, h = s.halfHeight;
        switch (side_) {
          case kTop: s.position.y = e.bottom + h - 1.0f; break;
          case kBottom: s.position.y = e.top - h + 1.0f; break;
          case kLeft: s.position.x = e.right + w - 1.0f; break;
          case kRight: s.position.x = e.left - w + 1.0f; break;
        }
        s.reentering = 1;
        draw = kEntryDraw;
      }
      break;
    case kBounce:
      if (!ReachesOver(s, e)) return {false, kNoDraw};
      across = -across;
      break;
    case kTurnBack:
      if (!FullyOutside(s, e)) return {false, kNoDraw};
      across = -across;
      draw = StartWait(s, t);
      break;
    default:
      return {false, kNoDraw};
  }
  s.edgeState = side_;
  return {true, draw};
}

inline TQ_BoundControl::Across TQ_BoundControl::AcrossOf(SpriteRecord& s, const Edges& e) const {
  if (Horizontal()) return {s.position.x, s.halfWidth, e.left, e.right};
  return {s.position.y, s.halfHeight, e.top, e.bottom};
}

inline TQ_BoundControl::Draw TQ_BoundControl::Hold(SpriteRecord& s, const Edges& e, const Steps& step) const {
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
          return StartWait(s, step.t);
        }
      }
      break;
  }
  return kNoDraw;
}
}  // namespace zor
