#pragma once
#include "core/timing/random_phases.h"
#include "core/timing/timeline.h"
#include "core/timing/timeline_params.h"

namespace zor {

// Random show/hide cycles: hidden and visible durations drawn from their
// ranges, with fades in between. Starts hidden with value 1; the first step
// with time moving starts the first fade-in.
class ZOR_RandomTimeLine : public ZOR_Timing {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_RandomTimeLine";
  static constexpr uint32_t kVersion = 1;

  ZOR_RandomTimeLine();

  void Load(TQ_IOF_Archive& archive, uint32_t version);
  bool Save(TQ_IOF_Archive& archive) const override;

  float Step(float t) override;
  void Reset() override;
  float GetPhaseProgress() const override { return phases_.PhaseProgress(clock.totalTime); }
  float GetCycleLength() const override { return phases_.CycleLength(params.Lengths()); }
  void ImportLegacy(const ZOR_SmartTiming& owner) override;

  // first: hidden duration range; second: visible duration range.
  RandomTimeLineParams params;

  const RandomPhases& Phases() const { return phases_; }

 private:
  RandomPhases phases_{params.Lengths()};
};

}  // namespace zor
