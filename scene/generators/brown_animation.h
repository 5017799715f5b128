#pragma once
#include "core/composite/media_speed_param.h"
#include "scene/generators/region_generator.h"

namespace zor {

// Copies of a framed picture wandering at random inside a rectangle.
class TQ_BrownAnimation final : public TQ_ParticleRctRgnGenerator {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_BrownAnimation";
  static constexpr uint32_t kVersion = 2;

  TQ_BrownAnimation();

  bool Save(TQ_IOF_Archive& archive) const override;
  // Version 1 has no frame clock speed (it keeps 100).
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  void Render(TQ_2D_Light& renderer, TQ_ParticlesObj& object) override { DrawSprites(renderer, object); }
  // Frames, the wandering, the number of copies, the quads.
  void Update(float t, TQ_ParticlesObj& object) override;
  void BuildGeometry(TQ_ParticlesObj& object) override;
  std::string_view EffectFamily() const override { return "GeneratorSprite"; }
  std::unique_ptr<TQ_ParticleGenerator> Clone() const override;

  // New copies at random places up to the count; copies beyond it go, the
  // last made first.
  void SyncCount();
  void FillQuads(TQ_ParticlesObj& object);

  MediaParamT<uint32_t> count;
  UINTSclaleTo<float> size;  // of the picture's size
  UINTSclaleTo<float> motionScale;
  MediaSpeedParam frameClock;
  UINTSclaleTo<float> changePeriod;  // seconds
  UINTSclaleTo<float> steeringTime;  // seconds

 private:
  TQ_BrownAnimation(const TQ_BrownAnimation& source);

  WanderSettings wander_;  // what every copy's wandering reads
};

}  // namespace zor
