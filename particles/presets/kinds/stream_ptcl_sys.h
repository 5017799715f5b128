#pragma once
// Particles flowing from one edge of a quadrilateral to the opposite edge.
#include <cstdint>
#include <string_view>

#include "core/composite/media_quad.h"
#include "core/jitter/jitter_values.h"
#include "core/params/scaled_number.h"
#include "particles/presets/engine/birth_counters.h"
#include "particles/presets/engine/particle_system_ctrl.h"

namespace zor {

class TQ_StreamPtclSys : public ZOR_ParticleSystemCtrl {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_StreamPtclSys";
  static constexpr uint32_t kVersion = 1;

  TQ_StreamPtclSys();

  // The same fields whatever the version; of the two stored speed pairs the
  // second holds.
  void Load(TQ_IOF_Archive& archive, uint32_t version);
  bool Save(TQ_IOF_Archive& archive) const override;

  // One quad buffer; a newly placed stream covers most of the view, top to bottom.
  void Attach(ZOR_ParticleSystemMech& mech) override;
  std::unique_ptr<ZOR_ParticleSystemCtrl> Clone() const override;
  // Births at the counter's rate slowed by the visibility, from the edge
  // corner 2 - corner 0 towards the edge corner 3 - corner 1, spread over the step.
  CtrlParticleList Emit(float step) override;

  ZOR_EvenImitter births;
  MediaQuad flowQuad;
  TimeParam lifeTime;
  ZOR_JitterParam particleSpeed;  // pixels per second, with its spread
  UINTSclaleTo<float> flowSpread{0, 0.002f};

 protected:
  TQ_StreamPtclSys(const TQ_StreamPtclSys& source);
};

}  // namespace zor
