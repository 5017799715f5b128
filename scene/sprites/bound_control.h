#pragma once
#include <cstdint>
#include <string_view>

#include "core/composite/media_rectangle.h"
#include "core/io/stored_item.h"
#include "core/params/undo_ctrl.h"
#include "scene/sprites/sprite_record.h"

namespace zor {

class TQ_BaseSpriteProp;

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

  // True when the rule takes the sprite this frame (the rules after it then
  // leave it alone); `e` are the edges of the owner's view rectangle.
  bool Apply(SpriteRecord& sprite, const Edges& e, const TQ_BaseSpriteProp& owner) const {
    if (sprite.edgeState != side_ && sprite.edgeState != -1) return false;  // another rule's
    return Take(sprite, e, owner);
  }
  // Whether any rule could act on a sprite: one it handles already, or one
  // reaching over an edge of the rectangle (which every rule's test implies).
  static bool MayApply(const SpriteRecord& s, const Edges& e) {
    const float x = s.position.x, y = s.position.y, w = s.halfWidth, h = s.halfHeight;
    return s.edgeState != -1 || e.left > x - w || x + w > e.right || e.top > y - h || y + h > e.bottom;
  }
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
  // Apply for a sprite that is this rule's or no rule's.
  bool Take(SpriteRecord& s, const Edges& e, const TQ_BaseSpriteProp& owner) const;
  // A wait of a uniform draw between the two wait times, from time t.
  void StartWait(SpriteRecord& s, float t) const;
  // The rule's handling of a sprite it took in an earlier frame.
  void ClampInside(SpriteRecord& s, const Edges& e, float t, float dt) const;

  Side side_;
};

}  // namespace zor
