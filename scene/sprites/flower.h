#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

#include "scene/sprites/placed_sprite.h"

namespace zor {

// A placed sprite swaying about its base on the sprite clock.
class TQ_FlowerConstructor final : public TQ_StatObjConstructor {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_FlowerConstructor";
  static constexpr uint32_t kVersion = 1;

  TQ_FlowerConstructor();

  bool Save(TQ_IOF_Archive& archive) const override;
  // The sway, then the placed sprite's level.
  void Load(TQ_IOF_Archive& archive, uint32_t version);
  std::unique_ptr<TQ_ParticleSystemCtrl> Clone() const override;

  void UpdateSprite(SpriteRecord& sprite) override;
  float AlphaFactor() const override { return FadeModeFactor(); }

  // Degrees.
  float swayAmplitude = 1.5f;

 private:
  TQ_FlowerConstructor(const TQ_FlowerConstructor& source) = default;
};

}  // namespace zor
