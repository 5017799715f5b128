#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

#include "fx/base/fx_constructor.h"
#include "fx/base/fx_kind.h"
#include "platform/effects/effect_description.h"

namespace zor {

// Heat shimmer: the picture shifted through a bump picture that scrolls with
// a clock of its own.
class TQ_HeatDistortion final : public FxKind<TQ_HeatDistortion, TQ_FX_Constructor> {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_HeatDistortion";
  static constexpr uint32_t kVersion = 1;
  static constexpr int32_t kBumpPictureId = 62;
  static constexpr std::string_view kEffectFamily = "TQ_HeatDistortion";

  TQ_HeatDistortion();

  bool Save(TQ_IOF_Archive& archive) const override;
  void Load(TQ_IOF_Archive& archive, uint32_t version);
  // The fixed bump picture's texture, the base set-up and a 2 x 2 grid.
  void CreateDeviceObjects(const TextureRef& mask) override;
  std::vector<std::string_view> MissingPictures() const override { return Missing({{"Bumpmap", bumpTexture}}); }
  // The clock step, then the shimmer clock's by the same rule.
  void Update(float time) override;
  // SetCommonParams, "stenght", "Offset" = (T, -T) of the shimmer clock,
  // "bump_scale", "Bumpmap", DrawMainOrFX.
  void Render(TQ_2D_Light& renderer) override;
  bool CanRehearse() const override { return true; }
  bool RedrawsWholeFrame() const override { return MainFxRedrawsWholeFrame(); }

  MediaSpeedParam shimmer;
  UINTSclaleTo<float> strength{0, 0.002f};
  UINTSclaleTo<float> bumpScale{0, -0.009f, 1.0f};
  TextureRef bumpTexture;

 private:
  friend class FxKind<TQ_HeatDistortion, TQ_FX_Constructor>;
  TQ_HeatDistortion(const TQ_HeatDistortion& source) = default;
};

// "Main", "MainFX" and "BumpmapDistortLow2" (the last for a whole composed
// slide drawn back through it): the picture moved by the heights of
// "Bumpmap" (one channel read at two places) at "bump_scale", scrolled by
// "Offset", by up to "stenght".
std::shared_ptr<const EffectDescription> HeatDistortionEffect();

}  // namespace zor
