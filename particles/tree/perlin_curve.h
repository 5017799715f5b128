#pragma once
// A line displaced across by moving value noise: octaves of random tables
// whose entries drift between targets and scroll along the line.
#include <vector>

#include "particles/tree/curve_physics.h"

namespace zor {

class PtclTr_PerlinOctave;

class ZOR_PtclSysPhys_PerlinCurv final : public ZOR_PtclSysPhys_Curves {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PtclSysPhys_PerlinCurv";
  static constexpr uint32_t kVersion = 4;
  // Octave k's table grows as 2^(k-1); beyond this many nothing is visible.
  static constexpr uint32_t kMaxOctaves = 16;

  ZOR_PtclSysPhys_PerlinCurv();

  TQ_SafePtr<ZOR_PtclSysPhys_Points> GenerateStripe(PtclSysParticle& owner) override;
  ParticleList Step(const ParticleList* parents, float dt, ParticleBudget& budget) override;
  // Entries of octave k (1-based): the frequency times 2 for the first, 2^(k-1) + 1 after, within the chain cap.
  uint32_t TableSize(uint32_t k) const;
  uint32_t OctaveCount() const;

  bool Save(TQ_IOF_Archive& archive) const override;
  // Version 1: the detail (the amplitude becomes 0); 2: and the amplitude's
  // base; 3: the whole amplitude, octaves, frequency, change speed; 4: the scroll speed.
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  MediaParamT<uint32_t> detail{5};
  GraphedJitterValue perlinAmplitude;
  MediaParamT<uint32_t> octaves{2};
  MediaParamT<uint32_t> frequency{1};
  UINTSclaleTo<float> changeSpeed{50, 0.05f};
  UINTSclaleTo<float> scrollSpeed{0, 0.01f};
  CurveClock change, scroll;
};

struct PerlinGradient {
  float from, to, phase, value;
};

// One octave: stepping without a point drifts the table; on a point it adds
// the octave's share to the offset across the line.
class PtclTr_PerlinOctave final : public PtclTr_FloatPrm {
 public:
  PtclTr_PerlinOctave(const ZOR_PtclSysPhys_PerlinCurv& physics, uint32_t entries, float weight);
  bool Apply(float dt, PtclSysParticle& particle) override;
  void StepTable();

  const ZOR_PtclSysPhys_PerlinCurv* physics;
  uint32_t intervals;
  float weight;
  std::vector<PerlinGradient> table;
};

// On the owner: drifts every octave's table once a step.
class PtclTr_PerlinCurve final : public ZOR_PtclTransform {
 public:
  // `octaves` holds PtclTr_PerlinOctave objects, shared with the chain's points.
  explicit PtclTr_PerlinCurve(SafePtrVector<ZOR_PtclTransform> octaves) : octaves(std::move(octaves)) {}
  bool Apply(float dt, PtclSysParticle& particle) override;

  SafePtrVector<ZOR_PtclTransform> octaves;
};

}  // namespace zor
