#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "core/params/scaled_number.h"
#include "fx/base/fx_constructor.h"
#include "fx/base/fx_kind.h"
#include "platform/effects/effect_description.h"

namespace zor {

// The picture lit as a relief from a bump picture and a light direction,
// its strength pulsing with a wave.
class TQ_BumpFX final : public FxKind<TQ_BumpFX, TQ_FX_Constructor> {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_BumpFX";
  static constexpr uint32_t kVersion = 1;
  static constexpr std::string_view kEffectFamily = "TQ_BumpFX";
  // Triangle filtering of the bump frames.
  static constexpr uint32_t kBumpFilter = 4;

  TQ_BumpFX();

  // The bump picture's bytes go into the document before its link is written.
  bool Save(TQ_IOF_Archive& archive) const override;
  void Load(TQ_IOF_Archive& archive, uint32_t version);
  // The base set-up, a 2 x 2 grid, a copy of the bump picture's frames, FillGrid.
  void CreateDeviceObjects(const TextureRef& mask) override;
  // The grid over the effect quad and the bump texture's place on it; a quad
  // with no extent divides as 1.
  void FillGrid();
  // The animation clock steps (nothing reads its time), then the base step.
  void Update(float time) override;
  // "Background", "BumpStep", "BumpTexScale", "LightDir", "AmbientLight",
  // "Animator", "Bumpmap1" (none for an empty set, which leaves the picture
  // as it is); "Main" on the grid in mode 0, else "MainFX" on the screen quad.
  void Render(TQ_2D_Light& renderer) override;
  bool CanRehearse() const override { return true; }

  // 0: the relief's strength follows k; 1: the relief fades in and out by k.
  MediaParamT<int32_t> animationMode{1};
  // Wave type + 1 of the shared waveform; 0 or below: the visibility alone.
  MediaParamT<int32_t> waveType{1};
  UINTSclaleTo<float> strength{100, 0.1f};
  TQ_ImageFileLink bumpPicture;
  ZOR_SmartAngle elevation{45};
  ZOR_SmartAngle azimuth{0};
  MediaSpeedParam animationSpeed;
  FrameTextureSet bumpTextures;
  std::array<float, 4> bumpTexScale{};

 private:
  friend class FxKind<TQ_BumpFX, TQ_FX_Constructor>;
  TQ_BumpFX(const TQ_BumpFX& source);
};

// "Main" and "MainFX": the picture lit by the slope of "Bumpmap1" (placed by
// "BumpTexScale", read one texel "BumpStep" apart, steepened by "Animator".x)
// along "LightDir", never darker than "AmbientLight", mixed back towards the
// picture by "Animator".y. A flat relief, or none, leaves the picture exactly.
std::shared_ptr<const EffectDescription> BumpEffect();

}  // namespace zor
