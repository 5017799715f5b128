#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

#include "core/composite/media_direction.h"
#include "fx/base/fx_constructor.h"
#include "fx/base/fx_kind.h"
#include "platform/effects/effect_description.h"

namespace zor {

// A band of changed saturation sent across the picture in a direction.
class TQ_SaturationWaveFX : public FxKind<TQ_SaturationWaveFX, TQ_FX_Constructor> {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_SaturationWaveFX";
  static constexpr uint32_t kVersion = 1;
  static constexpr std::string_view kEffectFamily = "TQ_SaturationWaveFX";

  TQ_SaturationWaveFX();

  bool Save(TQ_IOF_Archive& archive) const override;
  void Load(TQ_IOF_Archive& archive, uint32_t version);
  void CreateDeviceObjects(const TextureRef& mask) override;
  // The clock step, then the band between the effect quad's extremes along
  // the direction.
  void Update(float time) override;
  // "BgSize", "WaveDir", "WavePos", "WaveFreq", "SatMax" or "SatMin", "Mask",
  // "Background", then DrawMainOrFX.
  void Render(TQ_2D_Light& renderer) override;
  bool CanRehearse() const override { return true; }
  bool RedrawsWholeFrame() const override { return MainFxRedrawsWholeFrame(); }

  // 0 band at its far end; 1 sweep restarting, 2 there and back, every unit
  // of effect time; others: the position follows the effect time.
  MediaParamT<int32_t> waveMode{2};
  // Stored and copied; nothing reads it.
  UINTSclaleTo<float> reservedLevel{50, 0.01f};
  UINTSclaleTo<float> saturation{100, 0.01f};
  MediaDirection direction;
  // View pixels; "WaveFreq" = pi / width, infinite for 0.
  MediaParamT<uint32_t> bandWidth{100};
  Vec3 bandPosition;
  // Selects "SatMax" (1) or "SatMin" (0).
  uint8_t forward = 1;
  float currentSaturation = 0;
  // The effect quad's least projection on the direction, and its largest plus the band width.
  float bandLow = 0, bandHigh = 0;

 protected:
  friend class FxKind<TQ_SaturationWaveFX, TQ_FX_Constructor>;
  TQ_SaturationWaveFX(const TQ_SaturationWaveFX& source);
  // (dx, -dy) of the direction: its angle counts with y upward.
  Vec2 WaveDir() const { return {direction.direction.x, -direction.direction.y}; }
};

// The saturation of the whole picture: a band of width 0 whose front lies at
// the view's far side, its strength following a wave.
class TQ_SaturationFX final : public FxKind<TQ_SaturationFX, TQ_SaturationWaveFX> {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_SaturationFX";
  static constexpr uint32_t kVersion = 1;

  TQ_SaturationFX();

  bool Save(TQ_IOF_Archive& archive) const override;
  void Load(TQ_IOF_Archive& archive, uint32_t version);
  // The clock step, then the strength; the forward flag keeps its value.
  void Update(float time) override;
  // The band's front at (view width, 0), then the wave's draw.
  void Render(TQ_2D_Light& renderer) override;

 private:
  friend class FxKind<TQ_SaturationFX, TQ_SaturationWaveFX>;
  TQ_SaturationFX(const TQ_SaturationFX& source) = default;
};

// "Main" and "MainFX": the picture made greyer by an amount between "SatMin"
// ahead of the band's front and "SatMax" behind it, changing across the band.
std::shared_ptr<const EffectDescription> SaturationEffect();

}  // namespace zor
