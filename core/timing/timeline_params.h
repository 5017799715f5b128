#pragma once
#include <cstdint>

#include "core/params/scaled_number.h"
#include "core/params/undo_ctrl.h"
#include "core/timing/random_phases.h"
#include "core/timing/time_key.h"

namespace zor {

class TQ_IOF_Archive;

// A (minimum, maximum) range of hundredths of a second.
struct ParamPair {
  explicit ParamPair(uint32_t minimum = 100, uint32_t maximum = 100) : min(minimum), max(maximum) {}

  // Stored as two u32, read without notification.
  void LoadRaw(TQ_IOF_Archive& archive);
  void Save(TQ_IOF_Archive& archive) const;

  MediaParamT<uint32_t> min;
  MediaParamT<uint32_t> max;
};

// The settings shared by the random timeline (hidden range, visible range,
// fade lengths) and the dependent one (start delay, hold, fade lengths).
struct RandomTimeLineParams {
  RandomTimeLineParams() = default;
  RandomTimeLineParams(uint32_t firstMin, uint32_t firstMax) : first(firstMin, firstMax) {}

  // Four u32 ranges read raw, then the two fades, notified even when unchanged.
  void Load(TQ_IOF_Archive& archive);
  void Save(TQ_IOF_Archive& archive) const;
  // Copies the fade lengths' value, scale and offset, then notifies.
  void CopyFades(const TimeParam& fadeInFrom, const TimeParam& fadeOutFrom);

  RandomPhaseLengths Lengths() const;

  ParamPair first;
  ParamPair second;
  TimeParam fadeIn{50};
  TimeParam fadeOut{50};
};

// Copies a time parameter's value, scale and offset, then notifies.
void CopyTimeParam(TimeParam& to, const TimeParam& from);

// u32 count, then start, end, fade-in end and fade-out start per key. Reading
// replaces the set; keys that are malformed or overlap one already read are
// dropped.
void ReadTimeKeyList(TQ_IOF_Archive& archive, TimeKeySet& keys);
void WriteTimeKeyList(TQ_IOF_Archive& archive, const TimeKeySet& keys);

}  // namespace zor
