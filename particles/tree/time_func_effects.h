#pragma once
// Effects driven by a periodic function of the effect clock: a value that
// pulses, a shake along a direction, a stretch along a direction, a rocking
// turn. The settings are shared by a template and its copies; each copy
// draws its own phase.
#include "core/groups/scale_groups.h"
#include "core/jitter/jitter_values.h"
#include "particles/tree/effect_base.h"

namespace zor {

class ZOR_PtclSysEffect_TimeFunc : public ZOR_ParticlSystem_Effect {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PtclSysEffect_TimeFunc";
  static constexpr uint32_t kVersion = 2;
  static constexpr int32_t kNoise = 1;  // function mode; every other mode is the cosine

  ZOR_PtclSysEffect_TimeFunc();

  // The function's value in -1..1 at the clock's total time.
  float Wave(const EffectClock& clock) const;
  float Amplitude() const { return function->second.result; }

  // Jitter, marker, function mode, frequency, amplitude, reserved value, then
  // from version 2 the phase mode and phase; then the effect level.
  bool Save(TQ_IOF_Archive& archive) const override;
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  TQ_SafePtr<JitterValue> jitter;           // stored; nothing reads it
  TQ_SafePtr<TimeFuncParams> function;      // mode, frequency, amplitude, reserved value
  TQ_SafePtr<MediaParamT<int32_t>> phaseMode;  // non-zero: each particle its own phase
  TQ_SafePtr<UINTSclaleTo<float>> phase;    // a percent of one cycle
  float randomPhase;

 protected:
  ZOR_PtclSysEffect_TimeFunc(const ZOR_PtclSysEffect_TimeFunc& source);
};

// Scales one float of the particle between itself and (1 - A) times itself.
class ZOR_PtclSysEffect_Pulsation : public ZOR_PtclSysEffect_TimeFunc {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PtclSysEffect_Pulsation";
  static constexpr uint32_t kVersion = 1;

  ZOR_PtclSysEffect_Pulsation();

  bool Apply(EffectClock& clock, PtclSysParticle& particle) override;
  bool Save(TQ_IOF_Archive& archive) const override;
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  uint32_t target = 1;  // float index of the record; outside it nothing changes

 protected:
  ZOR_PtclSysEffect_Pulsation(const ZOR_PtclSysEffect_Pulsation&) = default;
};

// Shakes the particle's translation offset along a direction.
class ZOR_PtclSysEffect_Vibration : public ZOR_PtclSysEffect_TimeFunc {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PtclSysEffect_Vibration";
  static constexpr uint32_t kVersion = 2;
  static constexpr int32_t kTurnsWithParticle = 1;

  ZOR_PtclSysEffect_Vibration();

  bool Apply(EffectClock& clock, PtclSysParticle& particle) override;
  bool ReadsStepStartMatrix() const override { return true; }
  // u32 direction (notifying), from version 2 the i32 direction mode; then the time-function level.
  bool Save(TQ_IOF_Archive& archive) const override;
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  TQ_SafePtr<ZOR_SmartAngle> direction;
  MediaParamT<int32_t> directionMode{0};

 protected:
  ZOR_PtclSysEffect_Vibration(const ZOR_PtclSysEffect_Vibration& source);
};

// Stretches and shrinks the particle along its direction.
class ZOR_PtclSysEffect_Deformation : public ZOR_PtclSysEffect_Vibration {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PtclSysEffect_Deformation";
  static constexpr uint32_t kVersion = 1;

  ZOR_PtclSysEffect_Deformation();

  bool Apply(EffectClock& clock, PtclSysParticle& particle) override;
  bool Save(TQ_IOF_Archive& archive) const override;
  void Load(TQ_IOF_Archive& archive, uint32_t version);

 protected:
  ZOR_PtclSysEffect_Deformation(const ZOR_PtclSysEffect_Deformation&) = default;
};

// Rocks the particle about its centre by up to the amplitude in degrees.
class ZOR_PtclSysEffect_Swinging : public ZOR_PtclSysEffect_TimeFunc {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PtclSysEffect_Swinging";
  static constexpr uint32_t kVersion = 1;

  ZOR_PtclSysEffect_Swinging();

  bool Apply(EffectClock& clock, PtclSysParticle& particle) override;
  bool Save(TQ_IOF_Archive& archive) const override;
  void Load(TQ_IOF_Archive& archive, uint32_t version);

 protected:
  ZOR_PtclSysEffect_Swinging(const ZOR_PtclSysEffect_Swinging&) = default;
};

}  // namespace zor
