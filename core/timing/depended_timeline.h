#pragma once
#include "core/guid.h"
#include "core/params/listeners.h"
#include "core/params/undo_ctrl.h"
#include "core/timing/timeline.h"
#include "core/timing/timeline_params.h"
#include "core/timing/trigger_schedule.h"

namespace zor {

// Follows another object's timeline (the master, found by its GUID through
// the current TimingDirectory): mode 0 mirrors it, mode 1 plays a delay,
// fade-in, hold and fade-out each time the master comes out of hiding.
//
// The master is looked up again on every use once resolved, so a master whose
// render object went away is simply no master.
class ZOR_DependedTimeLine : public ZOR_Timing {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_DependedTimeLine";
  static constexpr uint32_t kVersion = 2;
  static constexpr int32_t kMirror = 0;
  static constexpr int32_t kTriggered = 1;

  ZOR_DependedTimeLine();

  void Load(TQ_IOF_Archive& archive, uint32_t version);
  bool Save(TQ_IOF_Archive& archive) const override;

  void ResolveDependencies() override { ResolveMaster(); }
  float Step(float t) override;
  float GetValue() const override { return Current().value; }
  int32_t GetState() const override { return Current().state; }

  void ResolveMaster();
  // The master's selector, or null.
  ZOR_SmartTiming* Master() const;

  MediaParamT<Guid> masterId;
  MediaParamT<int32_t> mode;
  // first: start delay range; second: hold range.
  RandomTimeLineParams params{0, 0};

  const TriggerSchedule& Trigger() const { return trigger_; }

 private:
  Visibility Current() const;
  static Visibility VisibilityOf(const ZOR_Timing& timeline);
  TriggerLengths Lengths() const;

  TriggerSchedule trigger_;
  bool resolved_ = false;
  SmartCalbackCtrl<ZOR_DependedTimeLine> masterIdListener_{&ZOR_DependedTimeLine::ResolveMaster, this, &masterId};
};

}  // namespace zor
