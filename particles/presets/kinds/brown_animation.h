#pragma once
// A fixed number of sprites wandering inside a rectangle: each changes its
// heading at random intervals with smooth turns and steers back when it
// leaves the rectangle. The sprites never die.
#include <cstdint>
#include <memory>
#include <string_view>

#include "core/composite/media_speed_param.h"
#include "core/params/scaled_number.h"
#include "core/params/undo_ctrl.h"
#include "particles/presets/engine/emitters.h"
#include "particles/presets/engine/particle_system_ctrl.h"

namespace zor {

// The wandering of one sprite, reading its animation's values at every step.
class IPR_Brownian final : public InnerParticleRoutine {
 public:
  // Pixels per second a heading or the homeward turn aims at.
  static constexpr float kHomeSpeed = 100.0f;

  IPR_Brownian(const MediaQuad& area, const UINTSclaleTo<float>& speedFactor, const UINTSclaleTo<float>& changeRate,
               const UINTSclaleTo<float>& turnTime)
      : area(area), speedFactor(speedFactor), changeRate(changeRate), turnTime(turnTime) {}
  bool Apply(float dt, CtrlParticle& particle) override;
  // A random heading: 75 to 100 pixels per second in any direction.
  static Vec3 RandomHeading();
  // Seconds to the next change of heading: 0.5 to 1.5 over the rate.
  float NextTimer() const;

  const MediaQuad& area;
  const UINTSclaleTo<float>& speedFactor;
  const UINTSclaleTo<float>& changeRate;
  const UINTSclaleTo<float>& turnTime;
  Vec3 velocity;
  Vec3 turnAcceleration;  // 0 while no turn is going on
  float turnLeft = 0.0f;
  float timer = 0.0f;
  bool wasInside = true;
};

class ZOR_BrownAnimation : public ZOR_ParticleSystemCtrl {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_BrownAnimation";
  static constexpr uint32_t kVersion = 1;

  ZOR_BrownAnimation();

  // The same fields whatever the version.
  void Load(TQ_IOF_Archive& archive, uint32_t version);
  bool Save(TQ_IOF_Archive& archive) const override;

  // One quad buffer, and the sprites made up to the count.
  void Attach(ZOR_ParticleSystemMech& mech) override;
  std::unique_ptr<ZOR_ParticleSystemCtrl> Clone() const override;
  CtrlParticleList Emit(float) override { return EmitNone(); }
  // The sprites stepped by the own speed; each drawn axis-aligned at the
  // picture's size times the particle size in percent.
  void Update(float t) override;
  // Missing sprites made at random points of the area (appended), surplus
  // ones removed from the end.
  void SyncParticleCount();
  void AddBrownian(CtrlParticle& particle);

  MediaParamT<uint32_t> count;
  UINTSclaleTo<float> speedFactor{0, 0.04f, 0.0f};
  UINTSclaleTo<float> changeRate{0, 0.02f, 0.1f};  // heading changes per second
  UINTSclaleTo<float> turnTime{0, 0.02f, 0.02f};   // seconds a change takes
  ZOR_RectImitter area;
  MediaSpeedParam ownSpeed;  // not stored

 protected:
  ZOR_BrownAnimation(const ZOR_BrownAnimation& source);
  // Steps the sprites by the own speed after the settings' clocks.
  void StepSprites(float t);
};

}  // namespace zor
