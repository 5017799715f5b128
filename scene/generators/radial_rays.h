#pragma once
#include "core/composite/media_speed_param.h"
#include "scene/generators/static_generator.h"

namespace zor {

// A fan of textured rays around one point that turns, turns back or swings,
// optionally with random lengths and uneven spacing drawn from a seed.
class TQ_RadialRays final : public TQ_StaticGenerator {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_RadialRays";
  static constexpr uint32_t kVersion = 1;
  enum RotationMode : int32_t { kTurn = 0, kTurnBack = 1, kSwing = 2 };

  TQ_RadialRays();

  bool Save(TQ_IOF_Archive& archive) const override;
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  // The rays written afresh, then drawn with the chosen picture through the mask.
  void Render(TQ_2D_Light& renderer, TQ_ParticlesObj& object) override;
  // The clock and the fan's angle.
  void Update(float t, TQ_ParticlesObj& object) override;
  void BuildGeometry(TQ_ParticlesObj& object) override;
  std::string_view EffectFamily() const override { return "GeneratorMask"; }
  std::unique_ptr<TQ_ParticleGenerator> Clone() const override;

  // Row 0 with one strip per ray. Random rays come from the seed, and the
  // program's generator is reseeded afterwards with a value drawn before, so
  // they keep their lengths and spacing from frame to frame.
  void FillRays(TQ_ParticlesObj& object);

  MediaParamT<uint32_t> rayLength;  // pixels
  MediaParamT<uint32_t> rayWidth;   // pixels
  MediaParamT<uint32_t> rayCount;
  MediaParamT<int32_t> imageIndex;  // the texture set that draws the rays
  MediaParamT<int32_t> randomise;
  MediaParamT<uint32_t> seed;
  UINTSclaleTo<float> shortestRay;  // smallest length factor of a random ray
  MediaSpeedParam clock;
  MediaParamT<int32_t> rotationMode{kTurn};
  UINTSclaleTo<float> fadeFloor;       // lowest factor the timeline fades the rays to
  UINTSclaleTo<float> swingAmplitude;  // radians
  float angle = 0.0f;                  // of the fan, radians

 private:
  TQ_RadialRays(const TQ_RadialRays& source) = default;
};

}  // namespace zor
