#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

#include "scene/sprites/sprite_field.h"

namespace zor {

// Large soft sprites drifting, slowly turning and pulsing, kept inside the view.
class TQ_FogConstructor final : public TQ_ParticleSystemCtrl {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_FogConstructor";
  static constexpr uint32_t kVersion = 1;

  TQ_FogConstructor();

  bool Save(TQ_IOF_Archive& archive) const override;
  void Load(TQ_IOF_Archive& archive, uint32_t version);
  std::unique_ptr<TQ_ParticleSystemCtrl> Clone() const override;

  void InitSprite(SpriteRecord& sprite) override;
  // The sprite turns by its own step once a frame, however long the frame.
  void UpdateSprite(SpriteRecord& sprite) override;

  // Pixels per second.
  float maxDriftX = 40.0f, maxDriftY = 40.0f;

 private:
  TQ_FogConstructor(const TQ_FogConstructor& source) = default;
};

}  // namespace zor
