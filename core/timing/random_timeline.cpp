#include "core/timing/random_timeline.h"

#include <cmath>

#include "core/io/archive.h"
#include "core/timing/smart_timing.h"

namespace zor {
namespace {

// Seconds to whole hundredths: the product is taken in single precision, as
// the scaled numbers compute, then truncated (0.29 s gives 29, where a double
// product would give 28). Out-of-range input is pinned.
uint32_t ToHundredths(float seconds) {
  const float h = std::trunc(seconds * 100.0f);
  if (!(h > 0.0f)) return 0;
  return h >= 4294967296.0f ? UINT32_MAX : static_cast<uint32_t>(h);
}

}  // namespace

ZOR_RandomTimeLine::ZOR_RandomTimeLine() {
  state = kStateHidden;
  clock.Restart();
}

void ZOR_RandomTimeLine::Load(TQ_IOF_Archive& archive, uint32_t) {
  params.Load(archive);
  LoadBaseLevel(archive);
}

bool ZOR_RandomTimeLine::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  params.Save(archive);
  SaveBaseLevel(archive);
  return true;
}

float ZOR_RandomTimeLine::Step(float t) {
  clock.Advance(t);
  phases_.Step(clock.totalTime, params.Lengths());
  state = phases_.State();
  value = phases_.Value();
  return clock.totalTime;
}

void ZOR_RandomTimeLine::Reset() {
  clock.Restart();
  phases_.Reset(params.Lengths());
  state = phases_.State();
}

void ZOR_RandomTimeLine::ImportLegacy(const ZOR_SmartTiming& owner) {
  params.fadeIn.SetValue(ToHundredths(owner.fadeInDefault));
  params.fadeOut.SetValue(ToHundredths(owner.fadeOutDefault));
  params.second.max.AssignValue(ToHundredths(owner.showDefault));
  params.second.min.AssignValue(params.second.max.value);
}

}  // namespace zor
