#pragma once
// Rain drops on a pane of glass: drops land from a little way off, most rest
// where they land, some run down the pane in jerks, and drops that touch
// flow together into a larger one that runs. Drops leaving the pane end.
#include <cstdint>
#include <memory>
#include <string_view>

#include "core/composite/media_direction.h"
#include "core/params/scaled_number.h"
#include "particles/presets/engine/birth_counters.h"
#include "particles/presets/engine/emitters.h"
#include "particles/presets/engine/particle_system_ctrl.h"
#include "particles/presets/kinds/rain_routines.h"

namespace zor {

class TQ_RainOnGlass final : public ZOR_ParticleSystemCtrl {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_RainOnGlass";
  static constexpr uint32_t kVersion = 1;

  TQ_RainOnGlass() = default;

  // The same fields whatever the version.
  void Load(TQ_IOF_Archive& archive, uint32_t version);
  bool Save(TQ_IOF_Archive& archive) const override;

  // Size and opacity straight from each drop's factors, one quad buffer,
  // a newly placed pane over the whole view, and the pane's edge test.
  void Attach(ZOR_ParticleSystemMech& mech) override;
  std::unique_ptr<ZOR_ParticleSystemCtrl> Clone() const override;
  // Steps the drops once more, sorts them top down, lets touching drops
  // flow together and adds the births (whatever the visibility).
  CtrlParticleList Emit(float step) override;
  float PreRunSeconds() const override { return 15.0f; }
  void InitDrop(CtrlParticle& drop);
  // The pass over the sorted drops that starts touching pairs merging.
  void MergePass();
  // The radius in pixels of a drop of size 1.
  float DropRadius() const;

  ZOR_RectImitter glass;
  ZOR_EvenImitter births;
  UINTSclaleTo<float> slideForce{0, 1.0f};  // pixels per second squared
  MediaDirection fallDirection;              // 270 runs down the screen
  // Shared by every drop of the system and by its copies; not stored.
  // (an IPR_RainInteractionRoutine)
  TQ_SafePtr<InnerParticleRoutine> interaction = TQ_SafePtr<InnerParticleRoutine>::Null();

 private:
  TQ_RainOnGlass(const TQ_RainOnGlass& source);
  // Fall and run along this: the direction with y turned to the screen's.
  Vec3 FallVector() const;
};

}  // namespace zor
