#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "core/math/types.h"
#include "scene/sprites/flow.h"

namespace zor {

// Falling streaks: a flow whose sprites pulse, and start again from a new
// place when the pulse runs below its minimum. Without a pulse a fallen
// streak does not come back.
class TQ_RainConstructor final : public TQ_FlowConstructor {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_RainConstructor";
  static constexpr uint32_t kVersion = 1;

  TQ_RainConstructor();

  bool Save(TQ_IOF_Archive& archive) const override;
  // Nothing of its own: the flow's level follows.
  void Load(TQ_IOF_Archive& archive, uint32_t version);
  std::unique_ptr<TQ_ParticleSystemCtrl> Clone() const override;

  bool NeedsNewDumpGroup(uint32_t frames) const override { return frames > 1; }
  void InitSprite(SpriteRecord& sprite) override;
  void UpdateSprite(SpriteRecord& sprite) override;
  void UpdateSprites(std::span<SpriteRecord> sprites) override;

 private:
  TQ_RainConstructor(const TQ_RainConstructor& source) = default;

  // A quarter turn more for turned streaks.
  Matrix turn_;
};

}  // namespace zor
