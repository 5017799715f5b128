/*
 * Keeps the selected kind, the current timeline and the timeline kept per kind in step with each
 * other. A change of kind goes through NotifyListeners, which takes the kept timeline or makes one
 * by class name, and only then informs the listeners, so they find the new timeline in place. Load
 * and SetTimeline instead put a given timeline in through MakeCurrent.
 */
#include "core/timing/smart_timing.h"

#include <string_view>

#include "core/io/archive.h"
#include "core/timing/depended_timeline.h"
#include "core/timing/manual_timeline.h"
#include "core/timing/random_timeline.h"

namespace zor {
namespace {
// Indexed by the kind, so the order must follow kContinuous, kRandom, kManual, kDependent.
constexpr std::u16string_view kKindClassNames[] = {ZOR_ContinuesTimeLine::kStoredName, ZOR_RandomTimeLine::kStoredName,
                                                   ZOR_ManualTimeLine::kStoredName, ZOR_DependedTimeLine::kStoredName};
}

// The default member initialisers have run by now, so ImportLegacy can already read the fade and
// show defaults.
ZOR_SmartTiming::ZOR_SmartTiming() : MediaParamT<int32_t>(kContinuous) { NotifyListeners(nullptr); }

ZOR_SmartTiming::ZOR_SmartTiming(const ZOR_SmartTiming& other)
    : TQ_IOF_Item(),
      MediaParamT<int32_t>(other),
      timeMode(other.timeMode),
      flags(other.flags),
      fadeInDefault(other.fadeInDefault),
      showDefault(other.showDefault),
      fadeOutDefault(other.fadeOutDefault),
      current_(other.current_),
      perKind_(other.perKind_) {}

void ZOR_SmartTiming::MakeCurrent(int32_t kind, TQ_SafePtr<ZOR_Timing> holder) {
  // A kind taken over from an old record may lie outside 0..3; it keeps no holder.
  if (ValidKind(kind)) perKind_[static_cast<size_t>(kind)] = holder;
  // The move comes last because the slot above still needs to copy the holder.
  current_ = std::move(holder);
}

void ZOR_SmartTiming::NotifyListeners(MediaControl* sender) {
  if (!ValidKind(value)) AssignValue(kContinuous);
  current_ = perKind_[static_cast<size_t>(value)];
  if (!current_) {
    MakeCurrent(value, TQ_SafePtr<ZOR_Timing>(ZOR_Timing::CreateByClassName(kKindClassNames[value])));
    // Only a newly made timeline takes the defaults; a kept one holds on to its own settings. For
    // the random kind, the 0.5 s fades become 50 hundredths and the 1 s show length becomes 100.
    if (current_) current_->ImportLegacy(*this);
  }
  MediaParamT<int32_t>::NotifyListeners(sender);
}

void ZOR_SmartTiming::SetTimeline(std::unique_ptr<ZOR_Timing> timeline) {
  MakeCurrent(value, TQ_SafePtr<ZOR_Timing>(std::move(timeline)));
}

void ZOR_SmartTiming::SetRandomTimeline(const TQ_SafePtr<ZOR_Timing>& holder) {
  perKind_[kRandom] = holder;
  if (value == kRandom) current_ = holder;
}

void ZOR_SmartTiming::Load(TQ_IOF_Archive& archive, uint32_t) {
  LoadRaw(archive);
  timeMode.LoadRaw(archive);
  archive.Read(flags);
  std::unique_ptr<ZOR_Timing> timeline = archive.ReadObject<ZOR_Timing>();
  // The kind is kept as stored, also one outside 0..3, so that a re-save
  // writes it back; such a kind keeps no timeline of its own.
  if (timeline) {
    MakeCurrent(value, TQ_SafePtr<ZOR_Timing>(std::move(timeline)));
  } else if (ValidKind(value)) {
    NotifyListeners(nullptr);  // keep or make the kind's own timeline
  }
  if (current_) current_->Reset();
}

bool ZOR_SmartTiming::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  MediaParamTB<int32_t>::Save(archive);
  timeMode.Save(archive);
  archive.Write(flags);
  if (current_) {
    archive.WriteObject(*current_);
  } else {
    ZOR_ContinuesTimeLine().Save(archive);
  }
  return true;
}

}  // namespace zor
