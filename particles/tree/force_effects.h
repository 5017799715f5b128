#pragma once
// Effects that add a force to the particle's acceleration, and the effect
// that hands each new particle to a motion law.
#include "core/params/scaled_number.h"
#include "particles/tree/effect_base.h"
#include "particles/tree/motion_law.h"

namespace zor {

// A constant pull along a direction (+y by default).
class ZOR_PtclSysEffect_ForceGravitation : public ZOR_ParticlSystem_Effect {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PtclSysEffect_ForceGravitation";
  static constexpr uint32_t kVersion = 1;

  ZOR_PtclSysEffect_ForceGravitation();

  bool Apply(EffectClock& clock, PtclSysParticle& particle) override;
  // u32 direction, u32 strength (both notifying), then the effect level.
  bool Save(TQ_IOF_Archive& archive) const override;
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  TQ_SafePtr<ZOR_SmartAngle> direction;
  TQ_SafePtr<UINTSclaleTo<float>> strength;

 protected:
  ZOR_PtclSysEffect_ForceGravitation(const ZOR_PtclSysEffect_ForceGravitation&) = default;
};

// A drag k |v| v against the particle's overall motion (k never positive).
class ZOR_PtclSysEffect_ForceDrag : public ZOR_ParticlSystem_Effect {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PtclSysEffect_ForceDrag";
  static constexpr uint32_t kVersion = 1;

  ZOR_PtclSysEffect_ForceDrag();

  bool Apply(EffectClock& clock, PtclSysParticle& particle) override;
  bool Save(TQ_IOF_Archive& archive) const override;
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  TQ_SafePtr<UINTSclaleTo<float>> coefficient;

 protected:
  ZOR_PtclSysEffect_ForceDrag(const ZOR_PtclSysEffect_ForceDrag&) = default;
};

// Hands every new particle to its law once; the steps do nothing. The law
// gets no origin shape here, so laws that need one place nothing.
class ZOR_PtclSysEffect_MotionLaw : public ZOR_ParticlSystem_Effect {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PtclSysEffect_MotionLaw";
  static constexpr uint32_t kVersion = 1;
  static constexpr std::u16string_view kDefaultLaw = u"ZOR_PtclSysMLaw_Vector";

  // The default law, made by class name (none until the laws are registered).
  ZOR_PtclSysEffect_MotionLaw();

  bool InitForParticle(PtclSysParticle& particle) override;
  bool Apply(EffectClock& clock, PtclSysParticle& particle) override { return true; }
  // The law object, then the effect level. A law of another family read here
  // leaves the effect without one.
  bool Save(TQ_IOF_Archive& archive) const override;
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  TQ_SafePtr<ZOR_PtclSys_MotionLaw> law;

 protected:
  ZOR_PtclSysEffect_MotionLaw(const ZOR_PtclSysEffect_MotionLaw&) = default;
};

}  // namespace zor
