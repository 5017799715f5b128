#pragma once
// The burst's geometry with a steady birth rate: a fountain.
#include "particles/presets/engine/birth_counters.h"
#include "particles/presets/systems/burst_ptcl_sys.h"

namespace zor {

class ZOR_FontainPtclSys : public ZOR_BurstPtclSys {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_FontainPtclSys";
  static constexpr uint32_t kVersion = 2;

  ZOR_FontainPtclSys() = default;

  // Version 2: the rate, then the burst level. Version 1 holds the burst's
  // fields inline (no count, focus or radius) with its old launch and envelopes.
  void Load(TQ_IOF_Archive& archive, uint32_t version);
  bool Save(TQ_IOF_Archive& archive) const override;

  std::unique_ptr<ZOR_ParticleSystemCtrl> Clone() const override;
  // Births at the counter's rate, slowed by the timeline's visibility.
  CtrlParticleList Emit(float step) override;
  // Warms up as every continuous system does.
  void PreRun() override { ZOR_ParticleSystemCtrl::PreRun(); }

  ZOR_EvenImitter births;

 protected:
  ZOR_FontainPtclSys(const ZOR_FontainPtclSys& source) : ZOR_BurstPtclSys(source), births(source.births) {}
};

}  // namespace zor
