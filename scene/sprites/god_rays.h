#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

#include "scene/sprites/sprite_field.h"

namespace zor {

// Tall slanted light shafts, the view's height, that drift sideways and pulse.
class TQ_GodRayConstructor final : public TQ_ParticleSystemCtrl {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_GodRayConstructor";
  static constexpr uint32_t kVersion = 1;

  TQ_GodRayConstructor() = default;

  bool Save(TQ_IOF_Archive& archive) const override;
  void Load(TQ_IOF_Archive& archive, uint32_t version);
  std::unique_ptr<TQ_ParticleSystemCtrl> Clone() const override;

  void InitSprite(SpriteRecord& sprite) override;
  void UpdateSprite(SpriteRecord& sprite) override;

  // Degrees from the horizontal; 90 stands upright.
  MediaParamT<uint32_t> rayAngle{80};

 private:
  TQ_GodRayConstructor(const TQ_GodRayConstructor& source) = default;
};

}  // namespace zor
