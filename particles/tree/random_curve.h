#pragma once
// A random-walk line: its points glide from one random walk to the next.
#include <vector>

#include "particles/tree/curve_physics.h"

namespace zor {

class ZOR_PtclSysPhys_RandomCurv final : public ZOR_PtclSysPhys_Curves {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PtclSysPhys_RandomCurv";
  static constexpr uint32_t kVersion = 1;

  ZOR_PtclSysPhys_RandomCurv();

  TQ_SafePtr<ZOR_PtclSysPhys_Points> GenerateStripe(PtclSysParticle& owner) override;
  ParticleList Step(const ParticleList* parents, float dt, ParticleBudget& budget) override;
  // WalkPoints + 1 positions from (0, 0, 0) to (1, 0, 0).
  std::vector<Vec3> MakeWalk() const;

  bool Save(TQ_IOF_Archive& archive) const override;
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  MediaParamT<uint32_t> walkPoints{20};
  UINTSclaleTo<float> walkAmplitude{50, 0.016f};
  UINTSclaleTo<float> walkSpeed{50, 0.1f};
  CurveClock clock;
};

}  // namespace zor
