#pragma once
#include <array>

#include "core/composite/media_speed_param.h"
#include "scene/generators/airbrush.h"

namespace zor {

// A painted curtain whose strips wave in height, brightness and place.
class TQ_Aurora final : public TQ_AirBrush {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_Aurora";
  static constexpr uint32_t kVersion = 1;

  // A sine along the curtain, moving with its own clock.
  struct Wave {
    MediaSpeedParam speed;
    UINTSclaleTo<float> amplitude;
    UINTSclaleTo<float> wavelength;  // 1 at least
  };
  // A on the height, B on the brightness, C (in pixels) across the curtain.
  enum WaveIndex { kHeightWave, kBrightnessWave, kPlaceWave };

  TQ_Aurora();

  bool Save(TQ_IOF_Archive& archive) const override;
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  // Row 0 through the canvas.
  void Render(TQ_2D_Light& renderer, TQ_ParticlesObj& object) override;
  void Update(float t, TQ_ParticlesObj& object) override;
  void BuildGeometry(TQ_ParticlesObj& object) override;
  // a: size, b: opacity, c: rotation, d: place along the curtain (life).
  void AddStroke(const Vec3& p, float a, float b, float c, float d) override;
  std::unique_ptr<TQ_ParticleGenerator> Clone() const override;

  // Every strip's quad for the waves as they stand.
  void UpdateCurtain();

  MediaParamT<uint32_t> height;  // pixels
  std::array<Wave, 3> waves;
  MediaParamT<uint32_t> direction;  // degrees of the sideways wave

 private:
  TQ_Aurora(const TQ_Aurora& source) = default;
};

}  // namespace zor
