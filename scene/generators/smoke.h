#pragma once
#include "scene/generators/origin_generator.h"

namespace zor {

// Puffs that rise from one point into a sector, drift with a wind, grow,
// turn and fade.
class TQ_Smoke final : public TQ_ParticleOriginGenerator {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_Smoke";
  static constexpr uint32_t kVersion = 1;
  // Seconds of puffs made up when the smoke is built, in steps of this many.
  static constexpr int kPreRunSteps = 100;
  static constexpr float kPreRunStep = 0.05f;

  TQ_Smoke();

  bool Save(TQ_IOF_Archive& archive) const override;
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  void Render(TQ_2D_Light& renderer, TQ_ParticlesObj& object) override { DrawSprites(renderer, object); }
  // The origins stepped and written, one puff each.
  void Update(float t, TQ_ParticlesObj& object) override;
  // One row, then five seconds of puffs as if the smoke had been running.
  void BuildGeometry(TQ_ParticlesObj& object) override;
  std::string_view EffectFamily() const override { return "GeneratorSprite"; }
  std::unique_ptr<TQ_ParticleGenerator> Clone() const override;
  // A puff that grows by 1 over its life, fades in during its first fifth as
  // bright as the object was at its birth, fades out, and turns.
  ParticleOrigin NewOrigin() override;

  UINTSclaleTo<float> wind;  // pixels per second squared to the right

 private:
  TQ_Smoke(const TQ_Smoke& source) = default;
};

}  // namespace zor
