#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

#include "fx/base/central_based.h"
#include "fx/base/fx_kind.h"
#include "platform/effects/effect_description.h"

namespace zor {

// Bends the picture about the centre: points turn about it by an angle that
// grows with their distance.
class TQ_BendFX final : public FxKind<TQ_BendFX, TQ_CentralBased> {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_BendFX";
  static constexpr uint32_t kVersion = 2;
  static constexpr std::string_view kEffectFamily = "TQ_BendFX";

  TQ_BendFX();

  bool Save(TQ_IOF_Archive& archive) const override;
  // Version 1 counts wave types 3 lower.
  void Load(TQ_IOF_Archive& archive, uint32_t version);
  // The centre's set-up with a 2 x 2 grid.
  void CreateDeviceObjects(const TextureRef& mask) override { CreateDeviceObjectsGrid(mask); }
  void Update(float time) override;
  // "Center", "Angle" = bend angle x visibility, "Bend", then DrawMainOrFX.
  void Render(TQ_2D_Light& renderer) override;
  bool CanRehearse() const override { return true; }
  bool RedrawsWholeFrame() const override { return MainFxRedrawsWholeFrame(); }
  bool FollowsOriginOffset() const override { return true; }

  UINTSclaleTo<float> maximum{0, 0.002f};
  UINTSclaleTo<float> minimum{0, 0.002f};
  UINTSclaleTo<float> bend{0, 0.02f};
  // 0 -maximum, 1 (and others below 2) +maximum, else a swing of that wave.
  MediaParamT<int32_t> waveType;
  float bendAngle = 0;

 private:
  friend class FxKind<TQ_BendFX, TQ_CentralBased>;
  TQ_BendFX(const TQ_BendFX& source) = default;
};

// "Main" and "MainFX": each point turned about "Center" by "Angle" x its
// distance (picture heights over the scale) x (1 + "Bend").
std::shared_ptr<const EffectDescription> BendEffect();

}  // namespace zor
