#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

#include "scene/sprites/sprite_field.h"

namespace zor {

// Small drifting sprites that pulse, and grow while they are bright.
class TQ_SparkleConstructor final : public TQ_ParticleSystemCtrl {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_SparkleConstructor";
  static constexpr uint32_t kVersion = 1;

  TQ_SparkleConstructor();

  bool Save(TQ_IOF_Archive& archive) const override;
  // Nothing of its own.
  void Load(TQ_IOF_Archive& archive, uint32_t version);
  std::unique_ptr<TQ_ParticleSystemCtrl> Clone() const override;

  void InitSprite(SpriteRecord& sprite) override;
  void UpdateSprite(SpriteRecord& sprite) override;

 private:
  TQ_SparkleConstructor(const TQ_SparkleConstructor& source) = default;
};

}  // namespace zor
