#pragma once
#include <array>
#include <cstdint>
#include <string_view>

#include "core/io/stored_item.h"
#include "core/params/undo_ctrl.h"
#include "core/safe_ptr.h"
#include "core/timing/timeline.h"

namespace zor {

// The timing member of every scene object: an integer parameter whose value
// selects the object's timeline kind, keeping one timeline per kind so that
// switching back returns to the same timeline. The current timeline and the
// one kept for the current kind are the same, except after an old record set
// a kind it brought no timeline for: the object then keeps its timeline.
class ZOR_SmartTiming : public TQ_IOF_Item, public MediaParamT<int32_t> {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_SmartTiming";
  static constexpr uint32_t kVersion = 1;
  static constexpr int32_t kContinuous = 0;
  static constexpr int32_t kRandom = 1;
  static constexpr int32_t kManual = 2;
  static constexpr int32_t kDependent = 3;
  static constexpr int kKinds = 4;
  // Time mode in which the owner's local time runs at the timeline's value.
  static constexpr int32_t kTimeFollowsVisibility = 2;
  // Flag keeping the owner's local time unscaled even in that mode.
  static constexpr uint32_t kUnscaledTimeFlag = 0x20;

  // Kind 0 with its continuous timeline.
  ZOR_SmartTiming();
  // Copies kind, time mode, flags and defaults, and shares every timeline.
  ZOR_SmartTiming(const ZOR_SmartTiming& other);

  // Makes sure a timeline of the selected kind exists and is current, then
  // tells the listeners. A kind outside 0..3 selects kind 0.
  void NotifyListeners(MediaControl* sender) override;

  // Takes a new timeline as the one of the current kind, and current.
  void SetTimeline(std::unique_ptr<ZOR_Timing> timeline);
  // Shares a random timeline as the kind-1 timeline (current when kind is 1).
  void SetRandomTimeline(const TQ_SafePtr<ZOR_Timing>& holder);

  // The fields after the class level: i32 kind, i32 time mode, u32 flags, then
  // the current timeline as a complete object, which is then reset. The kind
  // is kept as stored; with no timeline read, a kind outside 0..3 leaves the
  // current timeline as it was.
  void Load(TQ_IOF_Archive& archive, uint32_t version);
  bool Save(TQ_IOF_Archive& archive) const override;

  ZOR_Timing* Current() const { return current_.Get(); }
  const TQ_SafePtr<ZOR_Timing>& CurrentHolder() const { return current_; }
  const TQ_SafePtr<ZOR_Timing>& KindHolder(int kind) const { return perKind_[static_cast<size_t>(kind)]; }

  MediaParamT<int32_t> timeMode;
  uint32_t flags = 0;
  float fadeInDefault = 0.5f;
  float showDefault = 1.0f;
  float fadeOutDefault = 0.5f;

 private:
  static bool ValidKind(int32_t kind) { return kind >= 0 && kind < kKinds; }
  void MakeCurrent(int32_t kind, TQ_SafePtr<ZOR_Timing> holder);

  TQ_SafePtr<ZOR_Timing> current_;
  std::array<TQ_SafePtr<ZOR_Timing>, kKinds> perKind_;
};

}  // namespace zor
