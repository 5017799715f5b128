#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

#include "fx/base/direction_based.h"
#include "fx/base/fx_kind.h"
#include "platform/effects/effect_description.h"

namespace zor {

// Shifts the masked picture along its direction, steadily or swinging
// between -minimum and +maximum. The inherited amount is the maximum.
class TQ_MoveFX final : public FxKind<TQ_MoveFX, TQ_DirectionBased> {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_MoveFX";
  static constexpr uint32_t kVersion = 3;
  static constexpr uint32_t kEffectId = 91;
  static constexpr std::string_view kEffectFamily = "TQ_MoveFX";

  TQ_MoveFX();

  bool Save(TQ_IOF_Archive& archive) const override;
  // Version 1 has no minimum (it takes the maximum's); versions 1 and 2
  // count wave types 3 lower.
  void Load(TQ_IOF_Archive& archive, uint32_t version);
  void Update(float time) override;
  // "Direction" = the shift, then the default draw.
  void Render(TQ_2D_Light& renderer) override;
  bool CanRehearse() const override { return true; }
  bool RedrawsWholeFrame() const override { return MainFxRedrawsWholeFrame(); }
  bool FollowsOriginOffset() const override { return true; }

  // 0 +maximum, 1 (and others below 2) -maximum, else a swing of that wave.
  MediaParamT<int32_t> waveType{0};
  UINTSclaleTo<float> minimum{0, 0.0002f};
  // In texture coordinates.
  Vec2 shift;

 private:
  friend class FxKind<TQ_MoveFX, TQ_DirectionBased>;
  TQ_MoveFX(const TQ_MoveFX& source) = default;
};

// "Main" and "MainFX": the picture read at the coordinate moved by "Direction".
std::shared_ptr<const EffectDescription> MoveEffect();

}  // namespace zor
