#pragma once
// Stripe physics that generate one line per parent particle: an owner
// particle sitting on the parent, and a chain of points running from x = 0 to
// x = 1 in the owner's line space. The kinds differ in how the chain is made
// and moved; the straight kind is here, the others beside it.
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/groups/jitter_groups.h"
#include "core/jitter/jitter_values.h"
#include "particles/tree/stripe_physics.h"
#include "particles/tree/transform.h"

namespace zor {

// Points a generated chain may hold: a fractal line of depth 16.
inline constexpr uint32_t kMaxChainPoints = 65537;

// base x (rand/32767 x (1 - spread) + spread) x graph(x), a fresh draw each call.
float DrawGraphed(const GraphedJitterValue& value, float x);
// The low end: base x spread x graph(x).
float LowEndGraphed(const GraphedJitterValue& value, float x);

// Gives `value` a new graph of line kind G through `points` (a default shape).
template <class G>
void InstallLineGraph(GraphedJitterValue& value, const std::vector<GraphPoint>& points) {
  auto* line = new G;
  line->SetPoints(points);
  value.graph.InstallGraph(TQ_SafePtr<ZOR_VGraph>(line));
}

// A drift clock of the generated kinds: delta = speed x dt, total its sum.
struct CurveClock {
  void Advance(float speed, float dt) {
    delta = speed * dt;
    total += delta;
    lastDt = dt;
  }
  float delta = 0, total = 0, lastDt = 0;
};

class ZOR_PtclSysPhys_Curves : public ZOR_PtclSysPhys_PntStripes {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PtclSysPhys_Curves";
  static constexpr uint32_t kVersion = 2;

  ZOR_PtclSysPhys_Curves();

  // One owner and its stripe per parent particle, within the budget.
  ParticleList CreateParticles(const ParticleList* parents, ParticleBudget& budget) override;
  // Steps the owners; a stripe whose owner dies goes at once.
  ParticleList Step(const ParticleList* parents, float dt, ParticleBudget& budget) override;
  // The owner's inherited age, line values, opacity over life and spin.
  void InitLinePoint(PtclSysParticle& particle);

  bool Save(TQ_IOF_Archive& archive) const override;
  // Version 1 stops after the opacity.
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  PairedJitterParams lineSpin;
  GraphedJitterValue lineLength;
  GraphedJitterValue lineWidth;
  GraphedJitterValue lineOpacity;
  GraphedJitterValue visibleFrom;
  GraphedJitterValue visibleTo;

 protected:
  // Steps the owners and drops the stripes of the dead ones.
  void StepOwners(float dt);
  // The kind's level: its header and fields, then this level.
  bool SaveCurvesLevel(TQ_IOF_Archive& archive) const;
};

// The straight line: SegmentCount + 1 still points.
class ZOR_PtclSysPhys_LineCurv final : public ZOR_PtclSysPhys_Curves {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PtclSysPhys_LineCurv";
  static constexpr uint32_t kVersion = 1;

  TQ_SafePtr<ZOR_PtclSysPhys_Points> GenerateStripe(PtclSysParticle& owner) override;

  bool Save(TQ_IOF_Archive& archive) const override;
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  MediaParamT<uint32_t> segmentCount{10};
};

// Each step writes the owner's width, length and visible window, drawn at its life.
class PtclTr_LineGeom final : public ZOR_PtclTransform {
 public:
  explicit PtclTr_LineGeom(const ZOR_PtclSysPhys_Curves& physics) : physics(&physics) {}
  bool Apply(float dt, PtclSysParticle& particle) override;

  const ZOR_PtclSysPhys_Curves* physics;
};

}  // namespace zor
