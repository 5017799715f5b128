#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

#include "scene/sprites/placed_sprite.h"

namespace zor {

// A placed sprite whose atlas shows a random frame each time, never the
// same one twice in a row.
class TQ_DischargeConstructor final : public TQ_StatObjConstructor {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_DischargeConstructor";
  static constexpr uint32_t kVersion = 1;

  TQ_DischargeConstructor() = default;

  bool Save(TQ_IOF_Archive& archive) const override;
  // Nothing of its own: the placed sprite's level follows.
  void Load(TQ_IOF_Archive& archive, uint32_t version);
  std::unique_ptr<TQ_ParticleSystemCtrl> Clone() const override;

  // A drawn frame other than `frame`; 0 with fewer than two frames.
  uint32_t NextAtlasFrame(uint32_t frame) override;

 private:
  TQ_DischargeConstructor(const TQ_DischargeConstructor& source) = default;
};

}  // namespace zor
