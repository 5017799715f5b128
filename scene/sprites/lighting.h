#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

#include "scene/sprites/sprite_field.h"

namespace zor {

// Lightning flashes at random places, tilted and mirrored at random, with a
// random dark time between them.
class TQ_LightingConstructor final : public TQ_ParticleSystemCtrl {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_LightingConstructor";
  static constexpr uint32_t kVersion = 2;

  TQ_LightingConstructor();

  bool Save(TQ_IOF_Archive& archive) const override;
  // Version 1 has no dark times. Afterwards the object runs on a random
  // timeline.
  void Load(TQ_IOF_Archive& archive, uint32_t version);
  std::unique_ptr<TQ_ParticleSystemCtrl> Clone() const override;

  // Placed and dark.
  void InitSprite(SpriteRecord& sprite) override;
  void UpdateSprite(SpriteRecord& sprite) override;
  // The timeline does not fade the flashes.
  float AlphaFactor() const override { return 1.0f; }

  // Hundredths of a second.
  MediaParamT<uint32_t> minDarkTime{100};
  MediaParamT<uint32_t> maxDarkTime{500};

 private:
  TQ_LightingConstructor(const TQ_LightingConstructor& source) = default;
  // A new place, tilt and mirroring.
  void Place(SpriteRecord& sprite);
  // Seconds: the minimum plus a draw modulo the range, or the minimum when
  // the maximum is not above it.
  float DarkTime();
};

}  // namespace zor
