#pragma once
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
  // True when the rule takes a free sprite this frame (the rules after it
  // then leave it alone); `e` are the edges of the owner's view rectangle, t
  // the view clock's time.
  bool Take(SpriteRecord& s, const Edges& e, float t) const;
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
  void Hold(SpriteRecord& s, const Edges& e, const Steps& step) const;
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
  // A wait of a uniform draw between the two wait times, from time t.
  void StartWait(SpriteRecord& s, float t) const;

  Side side_;
};

}  // namespace zor
