#pragma once
// A burst of particles from one point into a sector of directions, fired
// each time the object becomes visible.
#include <cstdint>
#include <string_view>

#include "core/composite/media_direction.h"
#include "particles/presets/engine/emitters.h"
#include "particles/presets/engine/particle_system_ctrl.h"

namespace zor {

class ZOR_BurstPtclSys : public ZOR_ParticleSystemCtrl {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_BurstPtclSys";
  static constexpr uint32_t kVersion = 4;

  ZOR_BurstPtclSys();

  // Version 4; versions 0 to 3 carry a vertical launch that moves into the
  // settings block, 0 to 2 also older envelopes, 0 and 1 no focus fields.
  void Load(TQ_IOF_Archive& archive, uint32_t version);
  bool Save(TQ_IOF_Archive& archive) const override;

  // Wobbles on, one quad buffer; a newly placed burst goes to the view's middle.
  void Attach(ZOR_ParticleSystemMech& mech) override;
  std::unique_ptr<ZOR_ParticleSystemCtrl> Clone() const override;
  // While the timeline fades in its visibility releases the burst bit by bit;
  // hidden, the burst is ready to fire again.
  CtrlParticleList Emit(float step) override;
  // Empty, ready to fire; no warm-up.
  void PreRun() override;
  // Life, motion and direction of a new particle: along the sector (turned
  // out of the plane too with depth spread), or aimed at the focus point.
  virtual void InitParticle(CtrlParticle& particle);

  // n particles at the burst point, initialised, appended to the particles.
  CtrlParticleList EmitCount(int64_t n);
  // The unit screen vector of the direction angle: (cos a, -sin a, 0).
  Vec3 ScreenDirection() const;

  ZOR_PointImitter burstPoint;
  MediaParamT<uint32_t> burstCount;
  UINTSclaleTo<float> particleSpeed{0, 4.0f};  // pixels per second
  MediaParamT<uint32_t> travelDistance;
  MediaParamT<int32_t> depthSpread;
  MediaSector direction;  // angle, and in its width slot the whole opening
  MediaParamT<int32_t> focusMode;
  MediaParamT<uint32_t> birthRadius;
  int64_t burstCounter = 0;

 protected:
  ZOR_BurstPtclSys(const ZOR_BurstPtclSys& source);

  // Point, speed, travel distance, depth spread and direction, as every
  // level stores them (the burst count between point and speed is the
  // caller's).
  void LoadPoint(TQ_IOF_Archive& archive);
  void LoadMotion(TQ_IOF_Archive& archive);
  // The launch of old levels: u32 speed and i32 upward flag, into the settings.
  void LoadLegacyLaunch(TQ_IOF_Archive& archive);
  // The envelopes old levels played with.
  void ApplyLegacyEnvelopes();
};

}  // namespace zor
