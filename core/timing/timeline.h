#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

#include "core/composite/media_speed_param.h"
#include "core/io/stored_item.h"
#include "core/timing/timeline_state.h"

namespace zor {

class ZOR_SmartTiming;

// An object's timeline: stepped once per frame with the object's local time,
// then read for its state and visibility. Every kind stores its own level
// followed by the base level [ "ZOR_Timing" ][ 1 ].
class ZOR_Timing : public TQ_IOF_Item {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_Timing";
  static constexpr uint32_t kVersion = 1;

  // A new timeline of the registered kind `name` with its defaults, or null.
  static std::unique_ptr<ZOR_Timing> CreateByClassName(std::u16string_view name);

  // Resolves references to other objects.
  virtual void ResolveDependencies() {}
  // Advances the timeline to the local time t; the base advances its clock
  // and returns t.
  virtual float Step(float t);
  // Restarts the clock from 0; state and value are kept.
  virtual void Reset() { clock.Restart(); }
  virtual float GetValue() const { return value; }
  // Progress 0..1 through the current visible phase.
  virtual float GetPhaseProgress() const { return 0.0f; }
  virtual float GetCycleLength() const { return 0.0f; }
  virtual int32_t GetState() const { return state; }
  virtual void SetCycleLength(uint32_t hundredths) {}
  // Takes the default durations of the selector that made this timeline.
  virtual void ImportLegacy(const ZOR_SmartTiming& owner) {}

  int32_t state = kStateVisible;
  float value = 1.0f;
  MediaSpeedParam clock;

 protected:
  static void LoadBaseLevel(TQ_IOF_Archive& archive);
  static void SaveBaseLevel(TQ_IOF_Archive& archive);
};

// Always visible with value 1; its step only advances the clock.
class ZOR_ContinuesTimeLine : public ZOR_Timing {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_ContinuesTimeLine";
  static constexpr uint32_t kVersion = 1;

  void Load(TQ_IOF_Archive& archive, uint32_t version) { LoadBaseLevel(archive); }
  bool Save(TQ_IOF_Archive& archive) const override;
};

// Fills the timeline registry; idempotent. Returns true.
bool RegisterTimelineClasses();

}  // namespace zor
