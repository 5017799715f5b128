#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

#include "core/colour/colour_params.h"
#include "fx/base/fx_constructor.h"
#include "fx/base/fx_kind.h"
#include "platform/effects/effect_description.h"

namespace zor {

// Colours the picture towards night: greyer, multiplied by a colour and
// lit softly by another, faded in with the object.
class TQ_DayToNight final : public FxKind<TQ_DayToNight, TQ_FX_Constructor> {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_DayToNight";
  static constexpr uint32_t kVersion = 1;
  static constexpr std::string_view kEffectFamily = "TQ_DayToNight";

  TQ_DayToNight();

  bool Save(TQ_IOF_Archive& archive) const override;
  // The colours are taken as stored: the soft-light colour is not recomputed
  // from its hue, saturation and brightness.
  void Load(TQ_IOF_Archive& archive, uint32_t version);
  void CreateDeviceObjects(const TextureRef& mask) override;
  // SetCommonParams, "mul_color", "soft_light_color", "Fade", "Disaturate", DrawMainOrFX.
  void Render(TQ_2D_Light& renderer) override;
  bool CanRehearse() const override { return true; }
  bool RedrawsWholeFrame() const override { return MainFxRedrawsWholeFrame(); }

  SmartCOLORREF multiplyColour{0};
  SmartColorHSB softLight;
  UINTSclaleTo<float> desaturation{0, 0.01f};

 private:
  friend class FxKind<TQ_DayToNight, TQ_FX_Constructor>;
  TQ_DayToNight(const TQ_DayToNight& source);
};

// "Main" and "MainFX": the picture greyer by "Disaturate", times "mul_color",
// soft-lit by "soft_light_color" (its alpha the strength), shown by "Fade".
std::shared_ptr<const EffectDescription> DayToNightEffect();

}  // namespace zor
