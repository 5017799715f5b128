#pragma once
#include "core/composite/media_speed_param.h"
#include "scene/generators/airbrush.h"

namespace zor {

// Painted copies of the user's own picture, playing its frames in turn.
class TQ_CustomAirBrush final : public TQ_AirBrush {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_CustomAirBrush";
  static constexpr uint32_t kVersion = 1;

  TQ_CustomAirBrush();

  bool Save(TQ_IOF_Archive& archive) const override;
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  // The current frame of its own picture through the mask.
  void Render(TQ_2D_Light& renderer, TQ_ParticlesObj& object) override;
  // The frame clock; a new frame starts when the old one's delay has passed.
  void Update(float t, TQ_ParticlesObj& object) override;
  // Its own picture (the sprites take its proportions), then the quads.
  void BuildGeometry(TQ_ParticlesObj& object) override;
  std::unique_ptr<TQ_ParticleGenerator> Clone() const override;

  TQ_ImageFileLink imageLink;
  MediaSpeedParam frameSpeed;
  TextureList frames;

 private:
  TQ_CustomAirBrush(const TQ_CustomAirBrush& source) = default;
};

}  // namespace zor
