#include "core/timing/depended_timeline.h"

#include "core/io/archive.h"
#include "core/timing/smart_timing.h"
#include "core/timing/timing_directory.h"

namespace zor {
namespace {

// Mirrors may follow mirrors; a chain longer than this (a loop of masters in
// a damaged project) reads as hidden instead of recursing without end.
constexpr int kMaxMirrorChain = 32;
thread_local int t_mirrorDepth = 0;

}  // namespace

ZOR_DependedTimeLine::ZOR_DependedTimeLine() = default;

void ZOR_DependedTimeLine::Load(TQ_IOF_Archive& archive, uint32_t version) {
  masterId.LoadRaw(archive);
  if (version >= 2) {
    mode.LoadRaw(archive);
    params.Load(archive);
  } else {
    mode.value = kMirror;
  }
  LoadBaseLevel(archive);
}

bool ZOR_DependedTimeLine::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  masterId.Save(archive);
  mode.Save(archive);
  params.Save(archive);
  SaveBaseLevel(archive);
  return true;
}

void ZOR_DependedTimeLine::ResolveMaster() {
  resolved_ = true;
  trigger_.Restart();
}

ZOR_SmartTiming* ZOR_DependedTimeLine::Master() const {
  TimingDirectory* directory = CurrentTimingDirectory();
  if (!resolved_ || directory == nullptr || masterId.value.IsNull()) return nullptr;
  ZOR_SmartTiming* master = directory->FindTiming(masterId.value);
  // A timeline never follows itself, not even through its own selector.
  return master && master->Current() != this ? master : nullptr;
}

TriggerLengths ZOR_DependedTimeLine::Lengths() const {
  return {params.first.min.value,  params.first.max.value, params.second.min.value,
          params.second.max.value, params.fadeIn.result,   params.fadeOut.result};
}

float ZOR_DependedTimeLine::Step(float t) {
  ZOR_SmartTiming* master = Master();
  if (mode.value != kTriggered || master == nullptr || master->Current() == nullptr) return t;
  trigger_.Step(t, VisibilityOf(*master->Current()).state, Lengths());
  return t;
}

Visibility ZOR_DependedTimeLine::Current() const {
  ZOR_SmartTiming* master = Master();
  const ZOR_Timing* followed = master ? master->Current() : nullptr;
  if (followed == nullptr) return {kStateHidden, 0.0f};
  if (mode.value != kMirror) return trigger_.At();
  if (t_mirrorDepth >= kMaxMirrorChain) return {kStateHidden, 0.0f};
  ++t_mirrorDepth;
  const Visibility mirrored = VisibilityOf(*followed);
  --t_mirrorDepth;
  return mirrored;
}

Visibility ZOR_DependedTimeLine::VisibilityOf(const ZOR_Timing& timeline) {
  // One walk down a chain of dependent timelines, not one per query.
  if (const auto* dependent = dynamic_cast<const ZOR_DependedTimeLine*>(&timeline)) return dependent->Current();
  return {timeline.GetState(), timeline.GetValue()};
}

}  // namespace zor
