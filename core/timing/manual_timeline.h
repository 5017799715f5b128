#pragma once
#include "core/params/scaled_number.h"
#include "core/timing/key_phase.h"
#include "core/timing/time_key.h"
#include "core/timing/timeline.h"

namespace zor {

// Keyed show windows inside a looping cycle (10 s by default).
class ZOR_ManualTimeLine : public ZOR_Timing {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_ManualTimeLine";
  static constexpr uint32_t kVersion = 1;

  ZOR_ManualTimeLine();

  void Load(TQ_IOF_Archive& archive, uint32_t version);
  bool Save(TQ_IOF_Archive& archive) const override;

  // Returns the position in the cycle.
  float Step(float t) override;
  void Reset() override;
  float GetPhaseProgress() const override;
  float GetCycleLength() const override { return keyLength; }
  void SetCycleLength(uint32_t hundredths) override { cycleLength.SetValue(hundredths); }

  TimeParam cycleLength{1000};
  TimeKeySet keys;
  float keyLength = 0.0f;  // length of the window found by the last step
  float position = 0.0f;   // seconds into the cycle
};

}  // namespace zor
