#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

#include "scene/sprites/fish.h"

namespace zor {

// Fish-like sprites whose alpha follows the timeline; after each hidden phase
// one of them shows up somewhere else.
class TQ_GhostConstructor final : public TQ_FishConstructor {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_GhostConstructor";
  static constexpr uint32_t kVersion = 2;

  TQ_GhostConstructor();

  bool Save(TQ_IOF_Archive& archive) const override;
  // The fish level; version 1 then gets a random timeline of no hidden or
  // visible time and 1.5 s fades.
  void Load(TQ_IOF_Archive& archive, uint32_t version);
  std::unique_ptr<TQ_ParticleSystemCtrl> Clone() const override;

  void InitSprite(SpriteRecord& sprite) override;
  void UpdateSprite(SpriteRecord& sprite) override;

  // Set while hidden: the next sprite updated is placed anew.
  bool reappear = false;

 private:
  TQ_GhostConstructor(const TQ_GhostConstructor& source) = default;
};

}  // namespace zor
