#pragma once
#include <cstdint>
#include <string_view>

#include "core/params/listeners.h"
#include "fx/base/fx_constructor.h"

namespace zor {

// An image effect shaped by a direction: an angle in whole degrees with its
// unit vector, and one scaled amount whose meaning the effect gives.
class TQ_DirectionBased : public TQ_FX_Constructor {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_DirectionBased";
  static constexpr uint32_t kVersion = 1;

  bool Save(TQ_IOF_Archive& archive) const override;
  // Amount and angle, then the "TQ_FX_Constructor" level.
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  // (cos a, -sin a, 0, 0): the angle turns counter-clockwise on screen.
  void UpdateDirection();

  UINTSclaleTo<float> amount{0, 1.0f, 0.0f};
  MediaParamT<uint32_t> angle{0};
  Vec4 direction{1, 0, 0, 0};

 protected:
  TQ_DirectionBased() = default;
  // The copy follows its own angle.
  TQ_DirectionBased(const TQ_DirectionBased& source);

 private:
  SmartCalbackCtrl<TQ_DirectionBased> on_angle_{&TQ_DirectionBased::UpdateDirection, this, &angle};
};

}  // namespace zor
