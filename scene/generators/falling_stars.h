#pragma once
// Shooting stars that cross a rectangle of the picture: born at random points
// of it, they fly one way while turning, fade in, shine, fade out and leave a
// trail of small sprites. Heads, trails and their glows are laid onto the
// picture through two layers.
#include "core/composite/media_direction.h"
#include "scene/generators/region_generator.h"

namespace zor {

class TQ_FallingStars final : public TQ_ParticleRctRgnGenerator {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_FallingStars";
  static constexpr uint32_t kVersion = 1;

  TQ_FallingStars();

  bool Save(TQ_IOF_Archive& archive) const override;
  // Any version: the eight values, the region without a level header of its
  // own, then the textured level.
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  void Render(TQ_2D_Light& renderer, TQ_ParticlesObj& object) override;
  // The clock, both lists stepped, trails and stars born, the rows written.
  void Update(float t, TQ_ParticlesObj& object) override;
  void BuildGeometry(TQ_ParticlesObj& object) override;
  bool NeedsBackground() const override { return CanComposite(); }
  bool DrawsGlowLayers() const override { return true; }
  std::string_view EffectFamily() const override { return "GeneratorStars"; }
  std::unique_ptr<TQ_ParticleGenerator> Clone() const override;

  // Trail sprites along every star's path, then on average rate x elapsed
  // new stars (uniformly 0 to twice that).
  void SpawnStars();
  // Rows 0 heads, 1 trails, 2 head glows, 3 trail glows.
  void FillStarQuads(TQ_ParticlesObj& object);

  UINTSclaleTo<float> starSpeed;  // pixels per second
  PerSecondCounterRnd starRate;   // stars per second, on average
  MediaDirection direction;
  MediaParamT<uint32_t> starSize;  // pixels
  UINTSclaleTo<float> glowScale;   // glows are this many times their sprite
  TimeParam steadyTime;
  TimeParam fadeInTime;
  TimeParam fadeOutTime;

 private:
  TQ_FallingStars(const TQ_FallingStars& source);
};

}  // namespace zor
