#pragma once
// Flying through a field of particles: each is born at a point of a
// rectangle with a depth that changes over its life and is drawn scaled by
// 1 / depth about a focus point, so the field streams out of the focus (or,
// reversed, into it) while it turns slowly about it.
#include <cstdint>
#include <memory>
#include <string_view>

#include "core/composite/media_speed_param.h"
#include "core/params/undo_ctrl.h"
#include "particles/presets/engine/birth_counters.h"
#include "particles/presets/engine/emitters.h"
#include "particles/presets/engine/particle_system_ctrl.h"

namespace zor {

class ParticleQuads;

class ZOR_ThroughSpaceCtrl final : public ZOR_ParticleSystemCtrl {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_ThroughSpaceCtrl";
  static constexpr uint32_t kVersion = 3;
  // Seconds a particle lives; its depth moves by 0.2 a second.
  static constexpr float kLifetime = 5.0f;
  static constexpr float kDepthSpeed = 0.2f;
  // A particle is drawn at 1 / depth times its size about the focus. At depth
  // 0 or behind (or at no finite depth) there is no such scale: its quad is
  // left empty. Nearer than kNearestDepth it is drawn as at kNearestDepth, so
  // that a quad stays within a thousand times its size.
  static constexpr float kNearestDepth = 1e-3f;

  ZOR_ThroughSpaceCtrl();

  // Version 3; 2 without the newer envelopes, 1 also keeping the flight speed
  // in the settings' frame speed, 0 with no flight speed at all.
  void Load(TQ_IOF_Archive& archive, uint32_t version);
  bool Save(TQ_IOF_Archive& archive) const override;

  void Attach(ZOR_ParticleSystemMech& mech) override;
  std::unique_ptr<ZOR_ParticleSystemCtrl> Clone() const override;
  // Births from the rectangle, slowed by the visibility: the nearest always
  // drawn last (appended when reversed, put in front otherwise).
  CtrlParticleList Emit(float step) override;
  // Steps the particles twice (once here, once in the simulation), turns the
  // field and writes the quads scaled about the focus.
  void Update(float t) override;
  void AddRoutines(CtrlParticle& particle);

  ZOR_RectImitter area;
  ZOR_EvenImitter births;
  MediaSpeedParam rotationSpeed;          // degrees per second, scale 0.4
  MediaParamT<int32_t> rotationDirection;  // 0 turns the angle up, others down
  MediaParamT<Vec3> focus;
  bool reverseFlight = false;
  MediaSpeedParam flightSpeed;  // steps the particles, scale 0.01
  float angle = 0.0f;           // degrees turned so far

 private:
  ZOR_ThroughSpaceCtrl(const ZOR_ThroughSpaceCtrl& source);
  void WriteQuads(ParticleQuads& buffer);
};

}  // namespace zor
