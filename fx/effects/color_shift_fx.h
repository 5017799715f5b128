#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

#include "fx/base/fx_constructor.h"
#include "fx/base/fx_kind.h"
#include "platform/effects/effect_description.h"

namespace zor {

// Shifts hue, value and saturation of the picture over time.
class TQ_ColorShiftFX final : public FxKind<TQ_ColorShiftFX, TQ_FX_Constructor> {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_ColorShiftFX";
  static constexpr uint32_t kVersion = 1;
  static constexpr std::string_view kEffectFamily = "TQ_ColorShiftFX";

  TQ_ColorShiftFX();

  bool Save(TQ_IOF_Archive& archive) const override;
  void Load(TQ_IOF_Archive& archive, uint32_t version);
  // The shifts from the effect time before this frame's step, then the step.
  void Update(float time) override;
  // "color_shift", "val_shift", "sat_shift", then the default draw.
  void Render(TQ_2D_Light& renderer) override;
  bool CanRehearse() const override { return true; }
  bool RedrawsWholeFrame() const override { return MainFxRedrawsWholeFrame(); }

  // 0 none, 1 on and off by whole units of effect time, 5 steady hue
  // rotation, others a wave of that type.
  MediaParamT<int32_t> waveType{2};
  UINTSclaleTo<float> hueAmplitude{50, 0.005f};
  UINTSclaleTo<float> hueShift{0, 0.01f};
  // -1 to 1.
  UINTSclaleTo<float> saturationShift{100, 0.01f, -1.0f};
  UINTSclaleTo<float> valueShift{100, 0.01f, -1.0f};
  float colourShift = 0, saturation = 1, value = 1;

 private:
  friend class FxKind<TQ_ColorShiftFX, TQ_FX_Constructor>;
  TQ_ColorShiftFX(const TQ_ColorShiftFX& source) = default;
};

// "Main" and "MainFX": in hue, saturation and value, the hue turned by
// "color_shift" and each of saturation and value scaled towards 0 or moved
// towards 1 by its pair (x s + y).
std::shared_ptr<const EffectDescription> ColorShiftEffect();

}  // namespace zor
