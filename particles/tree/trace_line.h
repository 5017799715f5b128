#pragma once
// Trails: each particle handed over gets a chain of short-lived points
// dropped along its path, at least 3 pixels apart, with a head that follows it.
#include "particles/tree/stripe_physics.h"
#include "core/jitter/jitter_values.h"

namespace zor {

class ZOR_PtclSysPhys_TraceLine final : public ZOR_PtclSysPhys_PntStripes {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PtclSysPhys_TraceLine";
  static constexpr uint32_t kVersion = 1;

  ZOR_PtclSysPhys_TraceLine();

  // Trails are started by AddStripe, never generated.
  TQ_SafePtr<ZOR_PtclSysPhys_Points> GenerateStripe(PtclSysParticle&) override { return {}; }
  // Ages every trail; trails of gone owners fade, then go; a jump starts a
  // new trail; otherwise the head moves.
  ParticleList Step(const ParticleList* parents, float dt, ParticleBudget& budget) override;
  // Starts an empty trail for `owner`.
  void AddStripe(const TQ_SafePtr<PtclSysParticle>& owner);
  // A trail point at `at` whose width and opacity follow the settings over
  // its life, scaled by the owner's as they are now.
  TQ_SafePtr<PtclSysParticle> MakeTracePoint(const Vec3& at, const PtclSysParticle& owner) const;

  bool Save(TQ_IOF_Archive& archive) const override;
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  GraphedJitterValue lifetime;
  GraphedJitterValue width;
  GraphedJitterValue opacity;

 private:
  void AppendTracePoint(StripeEntry& stripe);
};

}  // namespace zor
