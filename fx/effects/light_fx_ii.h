#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

#include "core/colour/colour_params.h"
#include "fx/base/fx_constructor.h"
#include "fx/base/fx_kind.h"
#include "platform/effects/effect_description.h"

namespace zor {

// A coloured light blended over the picture in a choice of blend modes. It is
// always drawn full screen in a pass: the brush's own, or one the renderer
// opens before it.
class TQ_LightFX_II : public FxKind<TQ_LightFX_II, TQ_FX_Constructor> {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_LightFX_II";
  static constexpr uint32_t kVersion = 3;
  static constexpr uint32_t kEffectId = 190;
  static constexpr std::string_view kEffectFamily = "TQ_LightFX_II";
  // The blend mode that chooses no technique.
  static constexpr int32_t kNoBlendChosen = 4;

  TQ_LightFX_II() = default;

  bool Save(TQ_IOF_Archive& archive) const override;
  // Versions before 2 take effect 190, and their blend mode 3 becomes 4.
  void Load(TQ_IOF_Archive& archive, uint32_t version);
  void CreateDeviceObjects(const TextureRef& mask) override;
  // "BlendColor", "Mask", "Background", the blend's technique, the screen quad.
  void Render(TQ_2D_Light& renderer) override;
  bool CanRehearse() const override { return true; }
  bool UsesFullScreenTechnique() const override { return true; }
  bool WantsOwnPass() const override { return passChoice.value == 0; }
  bool ReadsComposedBackground() const override { return passChoice.value == 1; }

  // The pulse 0..1 at the effect's time: 1 steady, 2 sine, 3 square, 4 noise
  // for modes 0 (and any other), 1, 2, 3.
  float Pulse() const;
  // "BlendColor" with the given alpha.
  void SetBlendColor(float alpha);

  UINTSclaleTo<float> intensity{0, 0.01f};
  MediaParamT<int32_t> pulseMode{0};
  // 0 normal, 1 screen, 2 colour dodge, 3 linear dodge, 4 none chosen, 5 sum.
  MediaParamT<int32_t> blendMode{0};
  SmartCOLORREF lightColour{0};
  // 0: the brush opens the pass; 1: the renderer does.
  MediaParamT<int32_t> passChoice{0};

 protected:
  friend class FxKind<TQ_LightFX_II, TQ_FX_Constructor>;
  TQ_LightFX_II(const TQ_LightFX_II& source) = default;
};

// Techniques "Blend_Normal", "Blend_Screen", "Blend_ColorDodge",
// "Linear_Dodge" and "Blend_Sum": the colour of "BlendColor" blended over the
// picture at opacity "BlendColor".a. With "WaveFreq" set the light covers a
// band across the picture ("WavePos", "WaveDir", "BgSize"); unset, all of it.
std::shared_ptr<const EffectDescription> LightBlendEffect();

}  // namespace zor
