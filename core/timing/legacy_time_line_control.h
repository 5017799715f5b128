#pragma once
#include <cstdint>
#include <string_view>

#include "core/io/stored_item.h"
#include "core/params/scaled_number.h"
#include "core/params/undo_ctrl.h"
#include "core/timing/time_key.h"
#include "core/timing/timeline_params.h"

namespace zor {

class ZOR_SmartTiming;

// The timing record of projects from older versions. It is read while an
// object of an old version is read, converted at once into a timeline of the
// matching kind, and never kept.
class TQ_TimeLineControl : public TQ_IOF_Item {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_TimeLineControl";
  static constexpr uint32_t kVersion = 2;
  static constexpr int32_t kContinuous = 0;
  static constexpr int32_t kRandom = 1;
  static constexpr int32_t kManual = 2;

  TQ_TimeLineControl() = default;

  // The fields after the class name and version, which the caller has read.
  void ReadBody(TQ_IOF_Archive& archive, uint32_t version);
  bool Save(TQ_IOF_Archive& archive) const override;

  // Takes over the record's kind (without notifying) and time mode, and
  // installs a timeline of that kind with the record's settings. Another kind
  // installs nothing: the object stays on the timeline it was made with.
  void ConvertInto(ZOR_SmartTiming& timing) const;

  MediaParamT<int32_t> kind{kContinuous};
  MediaParamT<int32_t> timeMode{0};
  ParamPair hidden;
  ParamPair visible;
  TimeParam fadeIn{50};
  TimeParam fadeOut{50};
  TimeKeySet keys;
  TimeParam cycleLength{1000};
};

}  // namespace zor
