#pragma once
#include "core/composite/media_speed_param.h"
#include "scene/generators/airbrush.h"

namespace zor {

// Painted stars whose size flickers.
class TQ_TwinklingStars final : public TQ_AirBrush {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_TwinklingStars";
  static constexpr uint32_t kVersion = 1;

  TQ_TwinklingStars();

  bool Save(TQ_IOF_Archive& archive) const override;
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  // Picture 0 through the mask.
  void Render(TQ_2D_Light& renderer, TQ_ParticlesObj& object) override;
  // Drawing moves nothing on (RehearseDraws): the draws are rehearsed.
  void PrepareAhead() override;
  // Every point's processes stepped (they never die), then the quads rewritten.
  void Update(float t, TQ_ParticlesObj& object) override;
  // Each point gets one more twinkle every time the geometry is built.
  void BuildGeometry(TQ_ParticlesObj& object) override;
  // a: the size; the opacity is drawn between 0.5 and 1.
  void AddStroke(const Vec3& p, float a, float b, float c, float d) override;
  std::unique_ptr<TQ_ParticleGenerator> Clone() const override;

  static void NewStar(Particle& point);

  MediaSpeedParam twinkleSpeed;  // factor 1 + value / 100

 private:
  TQ_TwinklingStars(const TQ_TwinklingStars& source) = default;
};

}  // namespace zor
