#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

#include "scene/sprites/sprite_field.h"

namespace zor {

// Blades standing on the bottom edge of the view, swaying in a wind that
// travels across it.
class TQ_GrassConstructor final : public TQ_ParticleSystemCtrl {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_GrassConstructor";
  static constexpr uint32_t kVersion = 1;

  TQ_GrassConstructor();

  bool Save(TQ_IOF_Archive& archive) const override;
  void Load(TQ_IOF_Archive& archive, uint32_t version);
  std::unique_ptr<TQ_ParticleSystemCtrl> Clone() const override;

  void InitSprite(SpriteRecord& sprite) override;
  // The blade leans about its foot; without a view the wind has no place to
  // travel and the blade stands as it is.
  void UpdateSprite(SpriteRecord& sprite) override;
  // The flow's rule: in fade mode 1 the timeline's value fades the blades.
  float AlphaFactor() const override { return FadeModeFactor(); }

  // Degrees.
  float swayAmplitude = 3.0f;

 private:
  TQ_GrassConstructor(const TQ_GrassConstructor& source) = default;
};

}  // namespace zor
