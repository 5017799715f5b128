#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

#include "scene/sprites/sprite_field.h"

namespace zor {

// Sprites swimming about at random speeds, turning back at the view's edges;
// a sprite faces the way it swims (its picture faces right).
class TQ_FishConstructor : public TQ_ParticleSystemCtrl {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_FishConstructor";
  static constexpr uint32_t kVersion = 1;

  TQ_FishConstructor() = default;

  bool Save(TQ_IOF_Archive& archive) const override;
  void Load(TQ_IOF_Archive& archive, uint32_t version);
  std::unique_ptr<TQ_ParticleSystemCtrl> Clone() const override;

  bool NeedsNewDumpGroup(uint32_t frames) const override { return changed; }
  void InitSprite(SpriteRecord& sprite) override;
  void UpdateSprite(SpriteRecord& sprite) override;

  // Pixels per second.
  float maxSpeedX = 80.0f, maxSpeedY = 50.0f;

 protected:
  TQ_FishConstructor(const TQ_FishConstructor& source) = default;
};

}  // namespace zor
