#pragma once
#include "core/composite/media_speed_param.h"
#include "scene/generators/single_rect_generator.h"

namespace zor {

// One picture in a rectangle (a plant, a flag) that the effect sways in the
// wind; the object feeds it its clock and three wind values.
class TQ_Plant final : public TQ_SingleRectGN {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_Plant";
  static constexpr uint32_t kVersion = 1;

  TQ_Plant();

  bool Save(TQ_IOF_Archive& archive) const override;
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  // "Main" with the picture and the wind; nothing without the effect or the picture.
  void Render(TQ_2D_Light& renderer, TQ_ParticlesObj& object) override;
  void Update(float t, TQ_ParticlesObj& object) override { clock.Advance(t); }
  std::string_view EffectFamily() const override { return "GeneratorPlant"; }
  std::unique_ptr<TQ_ParticleGenerator> Clone() const override;

  MediaSpeedParam clock;
  UINTSclaleTo<float> frequency;
  UINTSclaleTo<float> windMagnitude;
  UINTSclaleTo<float> bendMagnitude;

 private:
  TQ_Plant(const TQ_Plant& source) = default;
};

}  // namespace zor
