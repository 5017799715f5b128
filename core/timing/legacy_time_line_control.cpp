/*
 * Reads an old timing record and turns it into a current timeline. ReadBody fills the fields
 * first; ConvertInto then picks a timeline by kind, copies the matching settings into it and hands
 * it to the timing object. The record itself is left unchanged.
 */
#include "core/timing/legacy_time_line_control.h"

#include "core/io/archive.h"
#include "core/timing/manual_timeline.h"
#include "core/timing/random_timeline.h"
#include "core/timing/smart_timing.h"

namespace zor {

void TQ_TimeLineControl::ReadBody(TQ_IOF_Archive& archive, uint32_t version) {
  kind.LoadRaw(archive);
  timeMode.LoadRaw(archive);
  hidden.LoadRaw(archive);
  visible.LoadRaw(archive);
  fadeIn.LoadAlwaysNotifying(archive);
  fadeOut.LoadAlwaysNotifying(archive);
  ReadTimeKeyList(archive, keys);
  // A version 1 record ends at the keys, so a new object keeps its default cycle of 1000.
  if (version >= 2) cycleLength.LoadAlwaysNotifying(archive);
}

bool TQ_TimeLineControl::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  kind.Save(archive);
  timeMode.Save(archive);
  hidden.Save(archive);
  visible.Save(archive);
  fadeIn.Save(archive);
  fadeOut.Save(archive);
  WriteTimeKeyList(archive, keys);
  // Written without a condition, because the header above always names version 2, for which
  // ReadBody expects this field.
  cycleLength.Save(archive);
  return true;
}

void TQ_TimeLineControl::ConvertInto(ZOR_SmartTiming& timing) const {
  timing.value = kind.value;  // kept as stored, so that a re-save writes it back
  if (kind.value == kContinuous) {
    timing.SetTimeline(ZOR_Timing::CreateByClassName(ZOR_ContinuesTimeLine::kStoredName));
  } else if (kind.value == kRandom) {
    auto random = std::make_unique<ZOR_RandomTimeLine>();
    // The hidden range becomes the first pair and the visible range the second; swapping them
    // would exchange the times shown and not shown.
    ParamPair& first = random->params.first;
    ParamPair& second = random->params.second;
    first.min.AssignValue(hidden.min.value);
    first.max.AssignValue(hidden.max.value);
    second.min.AssignValue(visible.min.value);
    second.max.AssignValue(visible.max.value);
    random->params.CopyFades(fadeIn, fadeOut);
    timing.SetTimeline(std::move(random));
  } else if (kind.value == kManual) {
    auto manual = std::make_unique<ZOR_ManualTimeLine>();
    manual->keys = keys;
    CopyTimeParam(manual->cycleLength, cycleLength);
    timing.SetTimeline(std::move(manual));
  }
  // Any other kind installs nothing: the object keeps the timeline it was made with.
  timing.timeMode.AssignValue(timeMode.value);
}

}  // namespace zor
