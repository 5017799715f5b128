#pragma once
// A splash of particles from a rectangle or a circle sector, each flying off
// in a random direction of a second sector, fired each time the object
// becomes visible.
#include <cstdint>
#include <string_view>

#include "core/composite/media_direction.h"
#include "particles/presets/engine/emitters.h"
#include "particles/presets/engine/particle_system_ctrl.h"

namespace zor {

class ZOR_SplashPtclSys : public ZOR_ParticleSystemCtrl {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_SplashPtclSys";
  static constexpr uint32_t kVersion = 2;

  ZOR_SplashPtclSys();

  // Version 2; versions 0 and 1 hold an older life model (three times and a
  // flag) that becomes the life time and the envelopes.
  void Load(TQ_IOF_Archive& archive, uint32_t version);
  bool Save(TQ_IOF_Archive& archive) const override;

  // Wobbles on, one quad buffer; a newly placed splash covers the view.
  void Attach(ZOR_ParticleSystemMech& mech) override;
  std::unique_ptr<ZOR_ParticleSystemCtrl> Clone() const override;
  // As the burst: released with the visibility, again after a hidden phase.
  CtrlParticleList Emit(float step) override;
  // Empty, ready to splash; no warm-up.
  void PreRun() override;

  // n particles from the sector or the area, initialised and appended.
  CtrlParticleList EmitCount(int64_t n);
  // Life time, motion and a random direction of the velocity sector.
  void InitParticle(CtrlParticle& particle);

  ZOR_RectImitter area;
  ZOR_SectorImitter sectorEmitter;
  MediaParamT<int32_t> emitFromSector;
  MediaParamT<uint32_t> splashCount;
  TimeParam lifeTime;
  MediaSector velocityDirection;  // angle, spread in its half-width slot
  UINTSclaleTo<float> particleSpeed{0, 1.0f};
  int64_t splashCounter = 0;

 protected:
  ZOR_SplashPtclSys(const ZOR_SplashPtclSys& source);

  // The old life model: size variance, an unused int, growing, staying and
  // fading times (hundredths) and the envelope-on-size flag.
  void LoadOldLifeModel(TQ_IOF_Archive& archive);
};

}  // namespace zor
