#pragma once
// The splash's geometry with a steady birth rate: a spray.
#include "particles/presets/engine/birth_counters.h"
#include "particles/presets/systems/splash_ptcl_sys.h"

namespace zor {

class ZOR_SprayPtclSys : public ZOR_SplashPtclSys {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_SprayPtclSys";
  static constexpr uint32_t kVersion = 2;

  ZOR_SprayPtclSys() = default;

  // Version 2: the rate, then the splash level. Version 1 holds the area and
  // the old life model inline; point, sector and count keep their defaults.
  void Load(TQ_IOF_Archive& archive, uint32_t version);
  bool Save(TQ_IOF_Archive& archive) const override;

  std::unique_ptr<ZOR_ParticleSystemCtrl> Clone() const override;
  // Births at the counter's rate, slowed by the timeline's visibility.
  CtrlParticleList Emit(float step) override;
  // Warms up as every continuous system does.
  void PreRun() override { ZOR_ParticleSystemCtrl::PreRun(); }

  ZOR_EvenImitter births;

 protected:
  ZOR_SprayPtclSys(const ZOR_SprayPtclSys& source) : ZOR_SplashPtclSys(source), births(source.births) {}
};

}  // namespace zor
