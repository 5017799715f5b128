#pragma once
// Effects that turn a particle about z by an angle: a fixed jittered angle,
// a graph of time, or a spin that grows with time.
#include "core/graphs/custom_graph.h"
#include "core/jitter/jitter_values.h"
#include "particles/tree/effect_base.h"

namespace zor {

// The angle kinds' step: rotation x= the kind's matrix at t, t being the
// effect clock's total when the time-source flag is set, else the life.
class ZOR_PtclSysEffect_Angle : public ZOR_ParticlSystem_Effect {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PtclSysEffect_Angle";
  static constexpr uint32_t kVersion = 1;

  ZOR_PtclSysEffect_Angle() = default;

  bool Apply(EffectClock& clock, PtclSysParticle& particle) override;
  virtual Matrix& GetAngleMatrix(Matrix& out, float t) const = 0;

  bool Save(TQ_IOF_Archive& archive) const override;
  void Load(TQ_IOF_Archive& archive, uint32_t version);

 protected:
  ZOR_PtclSysEffect_Angle(const ZOR_PtclSysEffect_Angle&) = default;
};

// One angle per particle between base - spread and base + spread.
class ZOR_PtclSysEffect_AngleBase : public ZOR_PtclSysEffect_Angle {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PtclSysEffect_AngleBase";
  static constexpr uint32_t kVersion = 1;

  ZOR_PtclSysEffect_AngleBase();

  Matrix& GetAngleMatrix(Matrix& out, float t) const override;
  // u32 base and spread in degrees (notifying), then the angle level.
  bool Save(TQ_IOF_Archive& archive) const override;
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  TQ_SafePtr<JitterValue> angle;
  float r;

 protected:
  ZOR_PtclSysEffect_AngleBase(const ZOR_PtclSysEffect_AngleBase& source);
};

// Turns by the graph's value at t in whole turns, signed by the direction mode.
class ZOR_PtclSysEffect_AngleDyn : public ZOR_PtclSysEffect_Angle {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PtclSysEffect_AngleDyn";
  static constexpr uint32_t kVersion = 1;

  ZOR_PtclSysEffect_AngleDyn() = default;

  Matrix& GetAngleMatrix(Matrix& out, float t) const override;
  // The graph object, i32 direction mode, then the angle level.
  bool Save(TQ_IOF_Archive& archive) const override;
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  ZOR_CustomGraph graph;
  RandomSignParam direction;

 protected:
  ZOR_PtclSysEffect_AngleDyn(const ZOR_PtclSysEffect_AngleDyn& source);
};

// Turns by speed x t degrees, the speed jittered per particle and signed by
// the direction mode.
class ZOR_PtclSysEffect_Spin : public ZOR_PtclSysEffect_Angle {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PtclSysEffect_Spin";
  static constexpr uint32_t kVersion = 1;

  // Draws r, then the sign.
  ZOR_PtclSysEffect_Spin();

  Matrix& GetAngleMatrix(Matrix& out, float t) const override;
  // u32 speed base and spread (notifying), i32 direction mode, then the angle level.
  bool Save(TQ_IOF_Archive& archive) const override;
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  TQ_SafePtr<JitterValue> speed;
  float r;
  RandomSignParam direction;

 protected:
  ZOR_PtclSysEffect_Spin(const ZOR_PtclSysEffect_Spin& source);
};

// The exploding picture's spin of its fragments: Spin's turn at the
// particle's age in seconds. Stored as the Spin level.
class ZOR_PtclSysEffect_Spiner : public ZOR_PtclSysEffect_Spin {
 public:
  ZOR_PtclSysEffect_Spiner() = default;

  bool Apply(EffectClock& clock, PtclSysParticle& particle) override;

 protected:
  ZOR_PtclSysEffect_Spiner(const ZOR_PtclSysEffect_Spiner&) = default;
};

}  // namespace zor
