#pragma once
// One picture at its placement, turning slowly about the placement's centre
// and fading with the object's timeline. Text objects build on it.
#include <cstdint>
#include <memory>
#include <string_view>

#include "core/composite/media_speed_param.h"
#include "core/params/undo_ctrl.h"
#include "particles/presets/kinds/single_particle.h"

namespace zor {

class ZOR_StaticObject : public ZOR_SingleParticle {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_StaticObject";
  static constexpr uint32_t kVersion = 1;

  ZOR_StaticObject();

  // Spin speed and direction, then the placement level (its version not
  // looked at) and the control level. Readers of derived kinds call it
  // after their own level.
  void Load(TQ_IOF_Archive& archive, uint32_t version);
  bool Save(TQ_IOF_Archive& archive) const override;

  std::unique_ptr<ZOR_ParticleSystemCtrl> Clone() const override;
  CtrlParticleList Emit(float) override { return EmitNone(); }
  // The picture's clocks, the colour faded by the timeline, the spin (at
  // most 0.2 s of it per frame) about the centre of corners 0 and 3.
  void Update(float t) override;

  MediaSpeedParam spinSpeed;  // degrees per second, scale 0.4
  MediaParamT<int32_t> spinDirection;  // 0 turns the angle up, others down
  float spinAngle = 0.0f;              // degrees; not stored

 protected:
  // The base part, the placement, the spin with its clock and the angle:
  // derived kinds copy through it.
  ZOR_StaticObject(const ZOR_StaticObject& source);
};

}  // namespace zor
