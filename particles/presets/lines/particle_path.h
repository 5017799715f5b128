#pragma once
// Particles born at the first node of a path at a steady rate; each runs
// along the path at a randomised speed, wobbling sideways with an amplitude
// that ramps in near the start and out near the end, and dies at the end.
#include <cstdint>
#include <string_view>

#include "core/composite/media_speed_param.h"
#include "geom2d/node_path.h"
#include "particles/presets/engine/birth_counters.h"
#include "particles/presets/engine/particle_system_ctrl.h"

namespace zor {

class ZOR_ParticlePath : public ZOR_ParticleSystemCtrl {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_ParticlePath";
  static constexpr uint32_t kVersion = 1;

  ZOR_ParticlePath() = default;

  void Load(TQ_IOF_Archive& archive, uint32_t version);
  bool Save(TQ_IOF_Archive& archive) const override;

  // One quad buffer; the path sampled.
  void Attach(ZOR_ParticleSystemMech& mech) override;
  std::unique_ptr<ZOR_ParticleSystemCtrl> Clone() const override;
  // Births spread over the step, from the first node.
  CtrlParticleList Emit(float step) override;
  // The time a particle needs to cross the path.
  float PreRunSeconds() const override;

  // Wobble, its two ramps and the path-tracking life, in that order.
  void AddRoutines(CtrlParticle& particle);

  SplinePath path;
  ZOR_EvenImitter counter;
  MediaSpeedParam pathSpeed;                      // pixels per second
  UINTSclaleTo<float> speedSpread{0, -0.01f, 1.0f};  // 1 - percent / 100
  MediaParamT<uint32_t> amplitude;
  MediaParamT<int32_t> noiseWobble;
  UINTSclaleTo<float> frequency{0, 0.0004f};
  UINTSclaleTo<float> startAmplitude{0, 0.01f};
  UINTSclaleTo<float> endAmplitude{0, 0.01f};
  UINTSclaleTo<float> rampInEnd{0, 0.01f};
  UINTSclaleTo<float> rampOutStart{0, 0.01f};

 protected:
  ZOR_ParticlePath(const ZOR_ParticlePath& source) = default;

 private:
  // The samples every particle's cursor walks, shared.
  std::shared_ptr<const CurveSamples> shared_;
};

}  // namespace zor
