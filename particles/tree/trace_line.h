#pragma once
// Trails: each particle handed over gets a chain of short-lived points
// dropped along its path, at least 3 pixels apart, with a head that follows it.
// A trail's points are plain values in one array, oldest first, kept across
// frames: stepping a thousand trails of a hundred points allocates nothing.
#include <vector>

#include "core/jitter/jitter_values.h"
#include "particles/tree/stripe_physics.h"

namespace zor {

// One point of a trail: where it was dropped, its life so far and what it
// took from its owner then; its width and opacity follow the trail's
// settings over its life.
struct TracePoint {
  Vec3 position;
  float life = 0;        // 0 when dropped, 1 at the end of its lifetime
  float lifetime = 0;    // seconds; 0 or less (or no number): gone at the next step
  float randomA = 0;     // its own random number for the width
  float randomB = 0;     // and for the opacity
  float ownerScale = 1;  // the owner's world scale and alpha when it was dropped
  float ownerAlpha = 1;
  float scale = 0;  // the width now
  float alpha = 0;  // the opacity now
};

// The trail of one owner (null once a jump left the trail behind), its
// points oldest first; the last is the head, which follows the owner.
struct TraceTrail {
  TQ_SafePtr<PtclSysParticle> owner;
  std::vector<TracePoint> points;
};

class ZOR_PtclSysPhys_TraceLine final : public ZOR_PtclSysPhys_PntStripes {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PtclSysPhys_TraceLine";
  static constexpr uint32_t kVersion = 1;

  ZOR_PtclSysPhys_TraceLine();

  // Trails are started by AddStripe, never generated.
  TQ_SafePtr<ZOR_PtclSysPhys_Points> GenerateStripe(PtclSysParticle&) override { return {}; }
  // Ages every trail; trails of gone owners fade, then go; a jump starts a
  // new trail; otherwise the head moves. Each point pinned takes one live
  // particle from `budget`.
  ParticleList Step(const ParticleList* parents, float dt, ParticleBudget& budget) override;
  // Drops every trail; their point arrays are kept for the next ones.
  void KillAll() override;
  // The owners and every trail's points.
  uint64_t LiveCount() const override;
  // Starts an empty trail for `owner`.
  void AddStripe(const TQ_SafePtr<PtclSysParticle>& owner);
  // A trail point at `at` (drawing its two random numbers, B then A) whose
  // width and opacity follow the settings over its life, scaled by the
  // owner's as they are now.
  TracePoint MakeTracePoint(const Vec3& at, const PtclSysParticle& owner) const;

  bool Save(TQ_IOF_Archive& archive) const override;
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  GraphedJitterValue lifetime;
  GraphedJitterValue width;
  GraphedJitterValue opacity;
  std::vector<TraceTrail> trails;

 private:
  // Ages the point by dt and sets its width and opacity; false once its life is over.
  bool StepPoint(TracePoint& point, float dt) const;
  // Ages the trail's points, dropping the ones whose life is over.
  void StepPoints(std::vector<TracePoint>& points, float dt) const;
  void AppendTracePoint(TraceTrail& trail, ParticleBudget& budget);

  // Point arrays of trails gone, handed to new trails.
  std::vector<std::vector<TracePoint>> spare_points_;
};

}  // namespace zor
