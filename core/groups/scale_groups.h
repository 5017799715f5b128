#pragma once
#include <cstdint>

#include "core/params/scaled_number.h"
#include "core/params/undo_ctrl.h"

namespace zor {

class TQ_IOF_Archive;

// Plain groups of scaled parameters that particle sources, physics, effects
// and line controls embed. Scaled members are UINTSclaleTo<float>; loads store
// each scaled value with notification when it changed, integers raw. A
// leading marker is an i32 written as 1 and never compared.

struct SwarmDefaults {};

// p1..p4: 0 %, 100 %, 0 %, 0 % (scale 0.01) by default.
struct FourScaleParams {
  FourScaleParams();
  // The swarm physics' defaults: 2.0, 1.0, 1.1, 0.42.
  explicit FourScaleParams(SwarmDefaults);

  // Copies the four values; each that changed tells its listeners.
  void Assign(const FourScaleParams& other);
  // u32 p1..p4.
  void Load(TQ_IOF_Archive& archive);
  void Save(TQ_IOF_Archive& archive) const;
  // The swarm physics' form: marker, then u32 p1..p4.
  void LoadSwarm(TQ_IOF_Archive& archive);
  void SaveSwarm(TQ_IOF_Archive& archive) const;

  UINTSclaleTo<float> p1{0, 0.01f};
  UINTSclaleTo<float> p2{100, 0.01f};
  UINTSclaleTo<float> p3{0, 0.01f};
  UINTSclaleTo<float> p4{0, 0.01f};
};

struct WobbleDefaults {};

// An oscillation of a particle value: kind 0 none, 1 a cosine, 2 value noise;
// frequency in radians per second of age (scale 0.1, 50 = 5.0), amplitude as
// a fraction (scale 0.005, 100 = 0.5). The wobble variant measures its
// amplitude in pixels (scale 1.0, 50 = 50 px).
struct HarmonicParams {
  static constexpr int32_t kNone = 0;
  static constexpr int32_t kCosine = 1;
  static constexpr int32_t kNoise = 2;

  HarmonicParams() = default;
  explicit HarmonicParams(WobbleDefaults) : amplitude(50, 1.0f) {}
  HarmonicParams(const HarmonicParams&) = default;

  // u32 amplitude and u32 frequency (notifying when changed), i32 kind (raw).
  void Load(TQ_IOF_Archive& archive);
  void Save(TQ_IOF_Archive& archive) const;

  MediaParamT<int32_t> kind{kNone};
  UINTSclaleTo<float> frequency{50, 0.1f};
  UINTSclaleTo<float> amplitude{100, 0.005f};
};

// Seven scaled values of a particle source's geometry.
struct GeometryParams {
  GeometryParams() = default;
  // Marker, then u32 g1..g7.
  void Load(TQ_IOF_Archive& archive);
  void Save(TQ_IOF_Archive& archive) const;

  int32_t marker = 1;
  UINTSclaleTo<float> g1{0, 0.01f};
  UINTSclaleTo<float> g2{0, 0.01f};
  UINTSclaleTo<float> g3{100, 0.01f};
  UINTSclaleTo<float> g4{100, 0.01f};
  UINTSclaleTo<float> g5{0, 0.01f};
  UINTSclaleTo<float> g6{0, 0.01f};
  UINTSclaleTo<float> g7{1, 1.0f};
};

// The time-function effect's settings; read and written by the effect.
struct TimeFuncParams {
  MediaParamT<int32_t> mode{0};
  UINTSclaleTo<float> first{50, 0.05f};
  UINTSclaleTo<float> second{50, 0.01f};
  UINTSclaleTo<float> third{0, 0.01f};
};

// The track physics' settings: how a particle runs along the track. The
// fixed position and its flag are never stored.
struct TrackParams {
  // Marker, u32 speed, i32 ping-pong, i32 easing, i32 orientation mode.
  void Load(TQ_IOF_Archive& archive);
  void Save(TQ_IOF_Archive& archive) const;

  UINTSclaleTo<float> speed{50, 1.0f};  // path units per second
  MediaParamT<int32_t> pingPong{1};     // non-zero: back and forth; 0: wraps to the start
  MediaParamT<int32_t> easing{0};       // 0 linear, 1 cosine, 2 square, 3 smoothstep, 4 smootherstep
  MediaParamT<int32_t> orientationMode{0};
  UINTSclaleTo<float> perspectiveDepth{50, 0.1f};
  MediaParamT<int32_t> reverse{0};  // the perspective path runs from its far end
  MediaParamT<int32_t> fixedPositionFlag{0};
  UINTSclaleTo<float> fixedPosition{0, 0.01f};
};

// The track physics' waits at either end of a run, stored by the physics.
struct TrackPauseParams {
  TimeParam startPause;
  TimeParam endPause;
  MediaParamT<int32_t> hideDuringStartPause{0};  // alpha 0 while waiting at the start
  MediaParamT<int32_t> hideDuringEndPause{0};
};

// The source physics' emission settings.
struct EmissionParams {
  MediaParamT<int32_t> mode{0};
  MediaParamT<float> first{1.0f};
  MediaParamT<float> second{1.0f};
  MediaParamT<float> third{1.0f};
};

}  // namespace zor
