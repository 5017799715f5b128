#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

#include "scene/sprites/fish.h"

namespace zor {

// Fish-like sprites that never fly slower than 70 % of their top speeds.
class TQ_BirdConstructor final : public TQ_FishConstructor {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_BirdConstructor";
  static constexpr uint32_t kVersion = 1;

  TQ_BirdConstructor() = default;

  bool Save(TQ_IOF_Archive& archive) const override;
  // Nothing of its own: the fish level follows.
  void Load(TQ_IOF_Archive& archive, uint32_t version);
  std::unique_ptr<TQ_ParticleSystemCtrl> Clone() const override;

  void UpdateSprite(SpriteRecord& sprite) override;

 private:
  TQ_BirdConstructor(const TQ_BirdConstructor& source) = default;
};

}  // namespace zor
