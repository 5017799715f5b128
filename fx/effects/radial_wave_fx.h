#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

#include "fx/base/central_based.h"
#include "fx/base/fx_kind.h"
#include "platform/effects/effect_description.h"

namespace zor {

// Circular waves running from the centre.
class TQ_RadialWaveFX final : public FxKind<TQ_RadialWaveFX, TQ_CentralBased> {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_RadialWaveFX";
  static constexpr uint32_t kVersion = 3;
  static constexpr uint32_t kEffectId = 103;
  static constexpr std::string_view kEffectFamily = "TQ_RadialWaveFX";

  TQ_RadialWaveFX();

  bool Save(TQ_IOF_Archive& archive) const override;
  // Version 1 has no fields of its own: the defaults stay.
  void Load(TQ_IOF_Archive& archive, uint32_t version);
  // "bg_scale_factor", "center" (over the document's view), "frequency",
  // "amplitude", "time", then the default draw.
  void Render(TQ_2D_Light& renderer) override;
  bool CanRehearse() const override { return true; }
  bool RedrawsWholeFrame() const override { return MainFxRedrawsWholeFrame(); }
  bool FollowsOriginOffset() const override { return true; }

  UINTSclaleTo<float> amplitude{50, 0.00025f};
  UINTSclaleTo<float> wavelength{50, 0.0001f, 0.001f};
  UINTSclaleTo<float> patternScale{50, 1.0f, 25.0f};
  // Not 0: the waves run inward.
  MediaParamT<int32_t> travel{0};

 private:
  friend class FxKind<TQ_RadialWaveFX, TQ_CentralBased>;
  TQ_RadialWaveFX(const TQ_RadialWaveFX& source) = default;
};

// "Main" and "MainFX": the picture displaced along the radius from "center"
// by "amplitude" x sin(radius x "frequency" + 2 pi "time"), the radius
// measured in picture widths with "bg_scale_factor".
std::shared_ptr<const EffectDescription> RadialWaveEffect();

}  // namespace zor
