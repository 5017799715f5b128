#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "core/colour/colour_params.h"
#include "fx/base/direction_based.h"
#include "fx/base/fx_kind.h"
#include "platform/effects/effect_description.h"

namespace zor {

// Falling water: layers of the picture moved along the fall, each fading in
// and out as it moves, over a scrolling noise distortion. The angle gives the
// fall's direction and the amount the length of a layer's move.
class TQ_WaterfallFX final : public FxKind<TQ_WaterfallFX, TQ_DirectionBased> {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_WaterfallFX";
  static constexpr uint32_t kVersion = 1;
  static constexpr std::string_view kEffectFamily = "TQ_WaterfallFX";
  // Each layer costs a grid draw per frame, and the count comes from the file.
  static constexpr uint32_t kMaxLayers = 64;

  struct Layer {
    float shiftX = 0, shiftY = 0, translucency = 0;
  };

  TQ_WaterfallFX();

  // The noise picture's bytes go into the document before its link is written.
  bool Save(TQ_IOF_Archive& archive) const override;
  void Load(TQ_IOF_Archive& archive, uint32_t version);
  // Layers sized to the count (at most kMaxLayers; records kept from the
  // front), the noise texture, the base set-up and a 2 x 2 grid.
  void CreateDeviceObjects(const TextureRef& mask) override;
  std::vector<std::string_view> MissingPictures() const override { return Missing({{"NoiseMap", noiseTexture}}); }
  // The clock step, then every layer's shift and translucency, staggered
  // evenly over one unit of effect time, and the noise scroll.
  void Update(float time) override;
  // On the grid in every mode (over the composed picture in a pass): the
  // "Noise" pass when its stored amplitude is not 0, then one "ColorWaves"
  // draw per layer; nothing when suppressed.
  void Render(TQ_2D_Light& renderer) override;
  bool CanRehearse() const override { return true; }

  UINTSclaleTo<float> translucency{0, -0.01f, 1.0f};
  MediaParamT<uint32_t> layerCount{0};
  UINTSclaleTo<float> noiseAmplitude{0, 0.0001f};
  // Stored and copied; nothing draws by it.
  UINTSclaleTo<float> reserved{0, 1.0f};
  UINTSclaleTo<float> threshold{0, -0.001f, 1.0f};
  TQ_ImageFileLink noisePicture;
  SmartCOLORREF baseColour{0};
  MediaParamT<int32_t> suppress{0};
  std::vector<Layer> layers;
  TextureRef noiseTexture;
  std::array<float, 2> noiseShift{};

 private:
  friend class FxKind<TQ_WaterfallFX, TQ_DirectionBased>;
  TQ_WaterfallFX(const TQ_WaterfallFX& source);
};

// "Noise": the picture shifted by "NoiseMap" (one channel read at two places)
// scrolled by "noise_shift" at "bump_scale", by up to "noise_amplitude".
// "ColorWaves": the picture moved by "shift", plus "base_color", laid over
// where it is brighter than "treshold", at "transluency". Both draw over, and
// "Copy" puts the composed picture into a fresh pass first.
std::shared_ptr<const EffectDescription> WaterfallEffect();

}  // namespace zor
