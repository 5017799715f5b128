#pragma once
// A lightning-like line: midpoint displacement whose offsets drift between
// random targets at the line's speed.
#include "particles/tree/curve_physics.h"

namespace zor {

class ZOR_PtclSysPhys_FractalCurv final : public ZOR_PtclSysPhys_Curves {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PtclSysPhys_FractalCurv";
  static constexpr uint32_t kVersion = 2;
  // 2^16 + 1 points at most.
  static constexpr uint32_t kMaxDepth = 16;

  ZOR_PtclSysPhys_FractalCurv();

  TQ_SafePtr<ZOR_PtclSysPhys_Points> GenerateStripe(PtclSysParticle& owner) override;
  // The owners, then every live chain's inner points in midpoint order.
  ParticleList Step(const ParticleList* parents, float dt, ParticleBudget& budget) override;

  bool Save(TQ_IOF_Archive& archive) const override;
  // The speed only from version 2.
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  MediaParamT<uint32_t> depth{5};
  UINTSclaleTo<float> amplitude{50, 0.004f};
  UINTSclaleTo<float> speed{50, 0.1f};
  CurveClock clock;

 private:
  void UpdateInMidpointOrder(ParticleList& points, size_t a, size_t b);
};

// Places a point between its two neighbours, displaced across their chord.
class PtclTr_FractalPnt final : public ZOR_PtclTransform {
 public:
  PtclTr_FractalPnt(const ZOR_PtclSysPhys_FractalCurv& physics, TQ_SafePtr<PtclSysParticle> left,
                    TQ_SafePtr<PtclSysParticle> right, float phase, float from, float to)
      : physics(&physics), left(std::move(left)), right(std::move(right)), from(from), to(to), phase(phase) {}
  bool Apply(float dt, PtclSysParticle& particle) override;

  const ZOR_PtclSysPhys_FractalCurv* physics;
  TQ_SafePtr<PtclSysParticle> left, right;
  float from, to, phase;
};

}  // namespace zor
