#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

#include "core/colour/colour_params.h"
#include "core/composite/media_direction.h"
#include "core/composite/media_speed_param.h"
#include "core/math/types.h"
#include "core/params/scaled_number.h"
#include "scene/sprites/stat_fx.h"

namespace zor {

// A burst of fire at a point: one sprite drawn by an effect that colours
// scrolling noise through a gradient picture (the image; the noise is the
// second image). It grows while the timeline appears and fades while it
// disappears. Each whole second of the view clock the noise moves on to a
// new shift; with a fixed seed every appearance replays the same shifts,
// reseeding the program's one generator to do so.
class TQ_ExplosionConstructor final : public TQ_StatBaseFXCtrl {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_ExplosionConstructor";
  static constexpr uint32_t kVersion = 3;
  static constexpr std::string_view kFamily = "Explosion";

  TQ_ExplosionConstructor();

  bool Save(TQ_IOF_Archive& archive) const override;
  // Versions 2 and 3 read alike; version 1 carries a legacy timing, made a
  // random timeline once the object is read.
  void Load(TQ_IOF_Archive& archive, uint32_t version);
  std::unique_ptr<TQ_ParticleSystemCtrl> Clone() const override;

  std::string_view EffectFamily() const override { return kFamily; }
  // The effect, the position, the gradient and noise pictures, the first shift.
  void LoadEffect() override;
  void UpdateSprite(SpriteRecord& sprite) override;
  bool SetEffectParams(TQ_2D_Light& renderer, ParticleGeomArray& geometry) override;
  // The shifts and the burst clock start again; the view clock runs on.
  void Restart() override;

  // The next burst's noise shift: drawn at random, or the burst counter's
  // pair from the seeded generator.
  void NextNoiseShift();

  UINTSclaleTo<float> noiseParam1{21, -0.01f, 1.0f};
  UINTSclaleTo<float> noiseParam2{15, 0.01f};
  UINTSclaleTo<float> noiseParam3{42, 0.01f};
  // The way the noise scrolls.
  MediaDirection direction;
  // The burst clock, fed with the view clock's time.
  MediaSpeedParam burstSpeed;
  MediaParamT<uint32_t> seed{0};
  MediaParamT<int32_t> randomShifts{0};
  SmartCOLORREF secondColour{0};

  TextureRef gradientTexture;
  TextureRef noiseTexture;
  Vec2 currentShift;
  Vec2 nextShift;
  float lastWholeSecond = 0.0f;
  uint32_t burstCounter = 1;

 private:
  TQ_ExplosionConstructor(const TQ_ExplosionConstructor& source);
};

}  // namespace zor
