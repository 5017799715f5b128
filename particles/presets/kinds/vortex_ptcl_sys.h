#pragma once
// Particles leaving a centre along one or more turning arms, each swirling
// about the centre while it moves outward.
#include <cstdint>
#include <string_view>

#include "core/composite/media_direction.h"
#include "core/composite/media_speed_param.h"
#include "particles/presets/engine/birth_counters.h"
#include "particles/presets/engine/emitters.h"
#include "particles/presets/engine/particle_system_ctrl.h"

namespace zor {

// Replaces the velocity every step: outward at the radial speed plus a
// swirl about the centre that grows with the distance. Reads its system's
// values at every step.
class IPR_VortexVel final : public InnerParticleRoutine {
 public:
  IPR_VortexVel(const MediaParamT<Vec3>& centre, const UINTSclaleTo<float>& radial, const UINTSclaleTo<float>& swirl,
                const MediaParamT<int32_t>& swirlDirection)
      : centre(centre), radial(radial), swirl(swirl), swirlDirection(swirlDirection) {}
  // A particle on the centre has no outward direction: it keeps its velocity.
  bool Apply(float dt, CtrlParticle& particle) override;

  const MediaParamT<Vec3>& centre;
  const UINTSclaleTo<float>& radial;
  const UINTSclaleTo<float>& swirl;
  const MediaParamT<int32_t>& swirlDirection;
};

class ZOR_VortexPtclSys : public ZOR_ParticleSystemCtrl {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_VortexPtclSys";
  static constexpr uint32_t kVersion = 1;

  ZOR_VortexPtclSys();

  // The same fields whatever the version.
  void Load(TQ_IOF_Archive& archive, uint32_t version);
  bool Save(TQ_IOF_Archive& archive) const override;

  // One quad buffer; a newly placed vortex goes to the view's middle.
  void Attach(ZOR_ParticleSystemMech& mech) override;
  std::unique_ptr<ZOR_ParticleSystemCtrl> Clone() const override;
  // The arms turn on, births at the counter's rate slowed by the visibility.
  CtrlParticleList Emit(float step) override;
  // Life, the swirl and a direction in a random arm's sector.
  void InitParticle(CtrlParticle& particle);

  ZOR_PointImitter centre;
  ZOR_EvenImitter births;
  UINTSclaleTo<float> radialSpeed{0, 2.0f};  // pixels per second
  UINTSclaleTo<float> swirl{0, 0.01f};       // radians per second
  MediaParamT<int32_t> swirlDirection;
  MediaSector direction;  // angle, and in its width slot the arm's opening
  MediaParamT<uint32_t> arms;
  MediaSpeedParam turn;  // degrees per second; its total is never reset
  MediaParamT<int32_t> turnDirection;
  MediaParamT<uint32_t> travelDistance;

 protected:
  ZOR_VortexPtclSys(const ZOR_VortexPtclSys& source);
};

}  // namespace zor
