#pragma once
// A picture that stays whole for a while, then bursts into spinning
// fragments that fly out and vanish, then comes together again, in phases
// of random length.
#include "core/jitter/jitter_values.h"
#include "particles/physics/const_group.h"
#include "particles/tree/angle_effects.h"

namespace zor {

class ZOR_PtclSysPhys_ExplodingPic : public ZOR_PtclSysPhys_ConstPntGroup {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PtclSysPhys_ExplodingPic";
  static constexpr uint32_t kVersion = 1;
  static constexpr int32_t kAssembled = 0;
  static constexpr int32_t kBurst = 1;

  // Draws the first assembled length.
  ZOR_PtclSysPhys_ExplodingPic();

  // At a phase's end: a burst kills the picture and answers the fragments,
  // the assembly makes the picture particles again.
  ParticleList Step(const ParticleList* parents, float dt, ParticleBudget& budget) override;
  // Every particle dead, back to a new assembled phase.
  void KillAll() override;

  // The fragments of every parent, grouped by parent (within the budget).
  ParticleList Burst(const ParticleList* parents, ParticleBudget& budget);
  // Draws size, direction, speed and life, then the spin copy's own values.
  void SetUpFragment(PtclSysParticle& particle) const;

  // Four u32 phase times, u32 count, the three jitters (u32 base, u32
  // spread each), the spinner as a Spin level, then the constant-group level.
  bool Save(TQ_IOF_Archive& archive) const override;
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  TimeParam assembledMin{100};
  TimeParam assembledMax{100};
  TimeParam burstMin{100};
  TimeParam burstMax{100};
  MediaParamT<uint32_t> fragmentCount{100};
  JitterValue fragmentSize;
  JitterValue fragmentLife;
  JitterValue fragmentSpeed;
  TQ_SafePtr<ZOR_PtclSysEffect<ZOR_PtclSysEffect_Spiner>> spinner;
  int32_t phase = kAssembled;
  float phaseLength = 0;
  float phaseTime = 0;

 private:
  float DrawLength(const TimeParam& min, const TimeParam& max) const;
};

}  // namespace zor
