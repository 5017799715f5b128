#pragma once
#include "core/composite/media_speed_param.h"
#include "scene/generators/single_rect_generator.h"

namespace zor {

// A framed picture playing in place in its rectangle, forwards or backwards.
class TQ_StaticAnimation final : public TQ_SingleRectGN {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_StaticAnimation";
  static constexpr uint32_t kVersion = 1;
  // The module effect a new object draws with.
  static constexpr int64_t kDefaultEffect = 116;

  TQ_StaticAnimation();

  bool Save(TQ_IOF_Archive& archive) const override;
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  // "Blend_Normal" with colour 1 faded by the timeline.
  void Render(TQ_2D_Light& renderer, TQ_ParticlesObj& object) override;
  // The frame clock and the frames.
  void Update(float t, TQ_ParticlesObj& object) override;
  std::string_view EffectFamily() const override { return "GeneratorAnimation"; }
  std::unique_ptr<TQ_ParticleGenerator> Clone() const override;

  MediaSpeedParam frameClock;
  MediaParamT<int32_t> reverse{0};

 private:
  TQ_StaticAnimation(const TQ_StaticAnimation& source) = default;
};

}  // namespace zor
