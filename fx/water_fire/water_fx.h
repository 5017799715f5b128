#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "core/colour/colour_params.h"
#include "core/params/listeners.h"
#include "fx/base/fx_constructor.h"
#include "fx/base/fx_kind.h"
#include "platform/effects/effect_description.h"

namespace zor {

// The masked area as a water surface: a turning, drifting bump picture
// refracts the picture, lit along a half vector and tinted.
class TQ_WaterFX final : public FxKind<TQ_WaterFX, TQ_FX_Constructor> {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_WaterFX";
  static constexpr uint32_t kVersion = 1;
  static constexpr uint32_t kEffectId = 90;
  static constexpr int32_t kBumpPictureId = 89;
  static constexpr std::string_view kEffectFamily = "TQ_WaterFX";

  TQ_WaterFX();

  // The bump picture's bytes go into the document before its link is written.
  bool Save(TQ_IOF_Archive& archive) const override;
  void Load(TQ_IOF_Archive& archive, uint32_t version);
  // The bump picture's current texture, then the base set-up (no grid).
  void CreateDeviceObjects(const TextureRef& mask) override;
  std::vector<std::string_view> MissingPictures() const override { return Missing({{"BumpMap", bumpTexture}}); }
  // The clock step, then the bump transform turned with the time.
  void Update(float time) override;
  // "BumpMap", "BampTrans", "P1", "P2", "Time", "Direction1", "Direction2",
  // "Shadows", "Vhalf", "Color", then the default draw.
  void Render(TQ_2D_Light& renderer) override;
  bool CanRehearse() const override { return true; }

  // (cos a, sin a) of the direction angle.
  void UpdateDirection();

  UINTSclaleTo<float> surfaceFactor{20, 0.0001f};
  UINTSclaleTo<float> bumpScale{20, 0.001f};
  UINTSclaleTo<float> drift{20, 0.00025f};
  UINTSclaleTo<float> rippleSize{20, 0.0005f, 0.001f};
  MediaParamT<uint32_t> directionAngle{40};
  UINTSclaleTo<float> shadows{0, 0.01f};
  UINTSclaleTo<float> lightHeight{0, 0.1f};
  SmartCOLORREF waterColour{0xFFFFFF};
  TQ_ImageFileLink bumpPicture;
  TextureRef bumpTexture;
  std::array<float, 4> bumpTransform{};
  Vec4 direction{1, 0, 0, 0};

 private:
  friend class FxKind<TQ_WaterFX, TQ_FX_Constructor>;
  TQ_WaterFX(const TQ_WaterFX& source);

  SmartCalbackCtrl<TQ_WaterFX> on_angle_{&TQ_WaterFX::UpdateDirection, this, &directionAngle};
};

// "Main" and "MainFX": heights from "BumpMap" (one channel) at two places,
// one turned by "BampTrans", one drifting by "Direction2" x "Time", plus a
// swell along "Direction1"; the slope refracts the picture by the surface
// factor (1 + "P1".x), lights it along "Vhalf" with a shine as sharp as
// "P2".y allows, shades it by "Shadows" and tints it by "Color".
std::shared_ptr<const EffectDescription> WaterEffect();

}  // namespace zor
