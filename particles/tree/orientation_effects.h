#pragma once
// Effects that turn a particle towards where it goes or away from where it
// comes from.
#include "particles/tree/effect_base.h"
#include "core/params/undo_ctrl.h"

namespace zor {

// Mode 1 turns the particle along its motion, 2 mirrors it in x while it
// moves left, 3 mirrors it in y while it moves down the screen; other modes
// leave it.
class ZOR_OrientationInMotion : public ZOR_ParticlSystem_Effect {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_OrientationInMotion";
  static constexpr uint32_t kVersion = 1;

  ZOR_OrientationInMotion() : mode(std::make_unique<MediaParamT<int32_t>>(0)) {}

  bool Apply(EffectClock& clock, PtclSysParticle& particle) override;
  bool Save(TQ_IOF_Archive& archive) const override;
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  TQ_SafePtr<MediaParamT<int32_t>> mode;

 protected:
  ZOR_OrientationInMotion(const ZOR_OrientationInMotion&) = default;
};

// Turns the particle's x axis along the outward normal of the source shape
// nearest to it; without a source shape nothing turns.
class ZOR_PtclSysEffect_AlignToSource : public ZOR_ParticlSystem_Effect {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PtclSysEffect_AlignToSource";
  static constexpr uint32_t kVersion = 1;

  ZOR_PtclSysEffect_AlignToSource() = default;

  bool Apply(EffectClock& clock, PtclSysParticle& particle) override;
  bool Save(TQ_IOF_Archive& archive) const override;
  void Load(TQ_IOF_Archive& archive, uint32_t version);

 protected:
  ZOR_PtclSysEffect_AlignToSource(const ZOR_PtclSysEffect_AlignToSource&) = default;
};

}  // namespace zor
