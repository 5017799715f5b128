#pragma once
#include <array>
#include <cstdint>

#include "core/jitter/jitter_values.h"
#include "core/math/types.h"
#include "core/noise/noise.h"
#include "core/params/scaled_number.h"
#include "core/params/undo_ctrl.h"

namespace zor {

class TQ_IOF_Archive;

// Groups built around jitter values, embedded by particle sources, physics and
// motion laws. Loads store scaled values and angles with notification when
// they changed, integers and vectors raw; a version gates the fields added
// later, and is saved as the newest.

// Two halves, each an integer and a jitter value.
struct PairedJitterParams {
  PairedJitterParams();
  // Marker, i32, u32 base, u32 spread, i32, u32 base, u32 spread.
  void Load(TQ_IOF_Archive& archive);
  void Save(TQ_IOF_Archive& archive) const;

  MediaParamT<int32_t> firstInt{0};
  JitterValue firstJitter;
  MediaParamT<int32_t> secondInt{0};
  JitterValue secondJitter;  // a plain value pair: base and spread both scale 1
};

// The flow physics' settings.
struct FlowParams {
  FlowParams();
  // Marker, u32 jitter base, u32 jitter spread, u32 angle, u32 last value.
  void Load(TQ_IOF_Archive& archive);
  void Save(TQ_IOF_Archive& archive) const;

  JitterValue jitter;
  ZOR_SmartAngle angle;
  UINTSclaleTo<float> last{0, 0.01f};
};

// The velocity-field motion law's settings, with its two noise tables.
struct VelocityFieldParams {
  static constexpr int32_t kVersion = 2;

  VelocityFieldParams();
  // Version, u32 x3, u32 jitter base, from version 2 u32 jitter spread, u32 angle.
  void Load(TQ_IOF_Archive& archive);
  void Save(TQ_IOF_Archive& archive) const;

  UINTSclaleTo<float> first{100, 1.0f};
  UINTSclaleTo<float> second{100, 0.005f};
  UINTSclaleTo<float> third{100, 0.01f};
  JitterValue jitter;
  ZOR_SmartAngle angle;
  std::array<PerlinPermutation, 2> tables;
};

// The loop motion's settings: a graphed jitter, an angle and a mode.
struct LoopParams {
  static constexpr int32_t kVersion = 2;

  LoopParams();
  // Version, the graph object, u32 base, u32 spread, u32 angle, from version 2 i32 mode.
  void Load(TQ_IOF_Archive& archive);
  void Save(TQ_IOF_Archive& archive) const;

  GraphedJitterValue jitter;
  ZOR_SmartAngle angle;
  MediaParamT<int32_t> mode{0};
};

// The spiral motion law's settings.
struct SpiralLawParams {
  static constexpr int32_t kVersion = 2;

  SpiralLawParams();
  // Version, u32 x4 (both jitters), 3 f32 vector, i32, from version 2 i32.
  void Load(TQ_IOF_Archive& archive);
  void Save(TQ_IOF_Archive& archive) const;

  JitterValue first;
  JitterValue second;
  MediaParamT<Vec3> vector;
  MediaParamT<int32_t> firstInt{0};
  MediaParamT<int32_t> secondInt{0};
};

// The spiral shape's settings.
struct SpiralParams {
  // Marker, u32 start angle, u32 band angle, u32 arm count, i32 turn direction, u32 twist.
  void Load(TQ_IOF_Archive& archive);
  void Save(TQ_IOF_Archive& archive) const;

  ZOR_SmartAngle startAngle{0};
  ZOR_Angle bandAngle{45};
  MediaParamT<uint32_t> armCount{3};
  MediaParamT<int32_t> turnDirection{0};  // 0 or 1: the twist's sense is 2 x turnDirection - 1
  UINTSclaleTo<float> twist{100, 6.2831855e-6f};
};

}  // namespace zor
