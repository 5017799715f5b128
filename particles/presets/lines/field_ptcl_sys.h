#pragma once
// A fixed set of positions kept filled to a share with particles: each lives
// a fixed time at its place while it drifts in a random direction of a
// sector, and its place is free again when it dies.
#include <cstdint>
#include <functional>
#include <string_view>

#include "core/composite/media_direction.h"
#include "particles/presets/engine/emitters.h"
#include "particles/presets/engine/particle_system_ctrl.h"

namespace zor {

class ZOR_FieldPtclSys : public ZOR_ParticleSystemCtrl {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_FieldPtclSys";
  static constexpr uint32_t kVersion = 1;

  ZOR_FieldPtclSys() = default;
  // The particles go before the places they hold.
  ~ZOR_FieldPtclSys() override;

  // The stored positions replace the emitter's, all free in stored order.
  void Load(TQ_IOF_Archive& archive, uint32_t version);
  bool Save(TQ_IOF_Archive& archive) const override;

  void Attach(ZOR_ParticleSystemMech& mech) override;
  std::unique_ptr<ZOR_ParticleSystemCtrl> Clone() const override;
  // Refills freed places up to the share.
  CtrlParticleList Emit(float step) override;
  // Empty; with a continuous timeline filled at once, ages spread over a lifetime.
  void PreRun() override;

  // Life, age, drift.
  void PrepareParticle(CtrlParticle& particle, float age);
  // Places the share asks for beyond the live particles.
  int32_t Quota() const;

  TimeParam lifetime;
  UINTSclaleTo<float> occupancy{0, 0.01f};
  ZOR_PosArrImitter emitter;
  MediaSector drift;
  UINTSclaleTo<float> driftSpeed{0, 1.0f};

 protected:
  // Places and free list copied; the copy holds no particle, so no place of
  // it is taken.
  ZOR_FieldPtclSys(const ZOR_FieldPtclSys& source);

 private:
  // Quota() particles from free places, each prepared with `age`, into the list.
  void Fill(const std::function<float()>& age);
};

}  // namespace zor
