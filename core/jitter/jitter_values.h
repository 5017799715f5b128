#pragma once
#include <cstdint>

#include "core/graphs/custom_graph.h"
#include "core/params/scaled_number.h"
#include "core/params/undo_ctrl.h"
#include "core/safe_ptr.h"

namespace zor {

class TQ_IOF_Archive;

// A jitter percent exposed as the lowest factor, 1 - percent / 100.
class ZOR_JitterMediaPrm : public UINTSclaleTo<float> {
 public:
  ZOR_JitterMediaPrm() : UINTSclaleTo<float>(0, -0.01f, 1.0f) {}
  ZOR_JitterMediaPrm(const ZOR_JitterMediaPrm&) = default;
};

struct JitterAngle {};

// A base value with its random spread: owners multiply the base by a factor
// drawn between the spread's lowest factor and 1. The angle variant holds
// both in degrees with radian results, the spread then an angle itself.
// Stored inline as u32 base, u32 spread.
struct JitterValue {
  JitterValue() = default;
  explicit JitterValue(JitterAngle);
  JitterValue(const JitterValue&) = default;

  // Both values stored with notification when they changed.
  void Load(TQ_IOF_Archive& archive);
  void Save(TQ_IOF_Archive& archive) const;

  UINTSclaleTo<float> base{0, 1.0f, 0.0f};
  UINTSclaleTo<float> spread{0, -0.01f, 1.0f};
};

// A base value that is itself the parameter, with its spread.
class ZOR_JitterParam : public UINTSclaleTo<float> {
 public:
  ZOR_JitterParam() = default;

  // Each value stored and its listeners told when it changed, and once more
  // in every case.
  void Load(TQ_IOF_Archive& archive);
  void Save(TQ_IOF_Archive& archive) const;

  UINTSclaleTo<float> spread{0, -0.01f, 1.0f};
};

// A jitter value shaped over time by a value graph. Stored as the graph
// object, then u32 base and u32 spread.
struct GraphedJitterValue {
  GraphedJitterValue() = default;

  void Load(TQ_IOF_Archive& archive);
  void Save(TQ_IOF_Archive& archive) const;

  JitterValue jitter;
  ZOR_CustomGraph graph;
};

// A jitter value shared between owners; empty until first loaded or assigned.
struct SharedJitterValue {
  // Shares the other's value (the old one is released).
  void Assign(const SharedJitterValue& other) { holder = other.holder; }
  // Makes the value first when the holder is empty (the angle variant for
  // LoadAngle), then reads it.
  void Load(TQ_IOF_Archive& archive);
  void LoadAngle(TQ_IOF_Archive& archive);
  // An empty holder is stored as a default value.
  void Save(TQ_IOF_Archive& archive) const;

  TQ_SafePtr<JitterValue> holder;
};

// A shared integer mode of the owner with a random sign drawn once at
// construction (even draw +1, odd -1). Stored as the i32 mode only.
struct RandomSignParam {
  RandomSignParam();

  void Load(TQ_IOF_Archive& archive);
  void Save(TQ_IOF_Archive& archive) const;

  TQ_SafePtr<MediaParamT<int32_t>> mode;
  float sign = 1.0f;
};

}  // namespace zor
