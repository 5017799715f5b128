/*
 * Registers the four timeline kinds under their stored names, creates them by name, and supplies
 * the base clock step and base record level. That level is a bare header without fields.
 */
#include "core/timing/timeline.h"

#include "core/io/archive.h"
#include "core/io/registry.h"
#include "core/timing/depended_timeline.h"
#include "core/timing/manual_timeline.h"
#include "core/timing/random_timeline.h"

namespace zor {
bool RegisterTimelineClasses() {
  RegisterStoredClass<ZOR_ContinuesTimeLine, ZOR_Timing>();
  RegisterStoredClass<ZOR_RandomTimeLine, ZOR_Timing>();
  RegisterStoredClass<ZOR_ManualTimeLine, ZOR_Timing>();
  RegisterStoredClass<ZOR_DependedTimeLine, ZOR_Timing>();
  return true;
}

std::unique_ptr<ZOR_Timing> ZOR_Timing::CreateByClassName(std::u16string_view name) {
  // Registering before each lookup means callers need no set-up call of their own first.
  RegisterTimelineClasses();
  return CreateByName<ZOR_Timing>(name);
}

float ZOR_Timing::Step(float t) {
  clock.Advance(t);
  // This is the caller's t, whereas the random kind returns its clock's total time.
  return t;
}

void ZOR_Timing::LoadBaseLevel(TQ_IOF_Archive& archive) { archive.ReadLevelHeader(); }

void ZOR_Timing::SaveBaseLevel(TQ_IOF_Archive& archive) { archive.WriteLevelHeader(kStoredName, kVersion); }

bool ZOR_ContinuesTimeLine::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  SaveBaseLevel(archive);
  return true;
}

}  // namespace zor
