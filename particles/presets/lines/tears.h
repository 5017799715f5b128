#pragma once
// Tears running down: a shooting line under another class name.
#include <cstdint>
#include <string_view>

#include "particles/presets/lines/shooting_line.h"

namespace zor {

class ZOR_Tears : public ZOR_ShootingLine {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_Tears";
  static constexpr uint32_t kVersion = 1;

  ZOR_Tears() = default;

  // No fields: the shooting-line level follows with its own header.
  void Load(TQ_IOF_Archive& archive, uint32_t version);
  bool Save(TQ_IOF_Archive& archive) const override;
  std::unique_ptr<ZOR_ParticleSystemCtrl> Clone() const override;

 protected:
  ZOR_Tears(const ZOR_Tears& source) = default;
};

}  // namespace zor
