#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

#include "fx/base/central_based.h"
#include "fx/base/fx_kind.h"
#include "platform/effects/effect_description.h"

namespace zor {

// Pulses the picture outward or inward about the centre.
class TQ_ExpandFX final : public FxKind<TQ_ExpandFX, TQ_CentralBased> {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_ExpandFX";
  static constexpr uint32_t kVersion = 2;
  static constexpr uint32_t kEffectId = 102;
  static constexpr std::string_view kEffectFamily = "TQ_ExpandFX";

  TQ_ExpandFX();

  bool Save(TQ_IOF_Archive& archive) const override;
  // Version 1 counts wave types 2 lower.
  void Load(TQ_IOF_Archive& archive, uint32_t version);
  void Update(float time) override;
  // "Center", "amplitude" ((A, 0) outward, (0, |A|) inward), the default draw.
  void Render(TQ_2D_Light& renderer) override;
  bool CanRehearse() const override { return true; }
  bool RedrawsWholeFrame() const override { return MainFxRedrawsWholeFrame(); }
  bool FollowsOriginOffset() const override { return true; }

  UINTSclaleTo<float> maximum{50, 0.005f};
  UINTSclaleTo<float> minimum{0, 0.005f};
  // 0 +maximum, 1 (and others below 2) -minimum, else a swing of that wave.
  MediaParamT<int32_t> waveType{0};
  float amplitude = 0;

 private:
  friend class FxKind<TQ_ExpandFX, TQ_CentralBased>;
  TQ_ExpandFX(const TQ_ExpandFX& source) = default;
};

// "Main" and "MainFX": the picture magnified (amplitude.x) or shrunk
// (amplitude.y) about "Center", most at the centre and fading out over a
// picture height divided by the scale.
std::shared_ptr<const EffectDescription> ExpandEffect();

}  // namespace zor
