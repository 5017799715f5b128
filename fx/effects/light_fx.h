#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

#include "fx/base/fx_constructor.h"
#include "fx/base/fx_kind.h"
#include "platform/effects/effect_description.h"

namespace zor {

// Brightens the picture by a pulsing factor: a smooth pulse, the same pulse
// switched on and off, or noise.
class TQ_LightFX final : public FxKind<TQ_LightFX, TQ_FX_Constructor> {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_LightFX";
  static constexpr uint32_t kVersion = 1;
  static constexpr uint32_t kEffectId = 76;
  static constexpr std::string_view kEffectFamily = "TQ_LightFX";

  TQ_LightFX();

  bool Save(TQ_IOF_Archive& archive) const override;
  void Load(TQ_IOF_Archive& archive, uint32_t version);
  // "multiplier" = intensity x pulse x visibility.
  void Render(TQ_2D_Light& renderer) override;
  bool CanRehearse() const override { return true; }
  bool RedrawsWholeFrame() const override { return MainFxRedrawsWholeFrame(); }

  // The pulse 0..1 at the effect's time.
  float Pulse() const;

  UINTSclaleTo<float> intensity{40, 0.01f};
  // 0 smooth, 1 on and off, 2 and above noise.
  MediaParamT<int32_t> pulseMode{0};

 private:
  friend class FxKind<TQ_LightFX, TQ_FX_Constructor>;
  TQ_LightFX(const TQ_LightFX& source) = default;
};

// "Main" and "MainFX": the picture times (1 + "multiplier").
std::shared_ptr<const EffectDescription> LightFxEffect();

}  // namespace zor
