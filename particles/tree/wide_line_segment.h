#pragma once
// One straight segment of a wide line with its width and opacity profiles,
// and the edited list of segments the wide-line node lays end to end.
#include <cstdint>
#include <vector>

#include "core/jitter/jitter_values.h"
#include "core/params/smart_list.h"
#include "core/safe_ptr.h"
#include "core/zor_string.h"

namespace zor {

class TQ_IOF_Archive;

class ZOR_StraightWidehtLine {
 public:
  ZOR_StraightWidehtLine();

  // i32 second, i32 first (both read and dropped), u32 length, the
  // transparency and the width (graph object, u32 base, u32 spread).
  void Load(TQ_IOF_Archive& archive);
  void Save(TQ_IOF_Archive& archive) const;

  MediaParamT<uint32_t> length{100};  // pixels along x
  GraphedJitterValue transparency;    // its base is the opacity, 1 - percent / 100
  GraphedJitterValue width;           // pixels
  int32_t first = 1, second = 1;      // stored, not read
};

class ZOR_PtclSysNode_Line_LineSegments final : public AListMediaParam {
 public:
  // One default segment, the first current.
  ZOR_PtclSysNode_Line_LineSegments();

  // A default segment after the current one (at the end without one).
  void AddItem() override;
  void RemoveAt(int32_t index) override;
  int32_t MoveUp(int32_t index) override;
  int32_t MoveDown(int32_t index) override;
  int32_t Count() const override { return int32_t(items.size()); }
  void Clear() override { items.clear(); }
  // "Segment %02d" with index + 1.
  static zor_string ItemName(int32_t index);

  // u32 count and the segments; reading replaces the list and selects the first.
  void Load(TQ_IOF_Archive& archive);
  void Save(TQ_IOF_Archive& archive) const;

  std::vector<TQ_SafePtr<ZOR_StraightWidehtLine>> items;
};

}  // namespace zor
