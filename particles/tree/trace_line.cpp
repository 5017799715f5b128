/*
 * Draws a trail behind each owner from points that stay where they were dropped and age there.
 * Step ages the points of a trail, removes the expired ones and then, while the owner lives, moves
 * the head or pins it and adds another. The last point is the head, which follows the owner; the
 * ones before it are fixed. A trail outlives its dead owner until its last point is gone. Point
 * buffers go from finished trails through spare_points_ to new ones, which saves allocations.
 */
#include "particles/tree/trace_line.h"

#include <algorithm>
#include <utility>

#include "core/io/archive.h"
#include "core/math/vector.h"
#include "core/random.h"
#include "particles/tree/curve_physics.h"
#include "particles/tree/transform.h"

namespace zor {
namespace {

// A head closer than this to the point before it is moved, not pinned.
constexpr float kPinDistanceSquared = 9.0f;

// Left squared to spare the root: the limit of 9 stands for a distance of 3.
float DistanceSquared(const Vec3& a, const Vec3& b) {
  const float x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
  return x * x + y * y + z * z;
}

}  // namespace

ZOR_PtclSysPhys_TraceLine::ZOR_PtclSysPhys_TraceLine() {
  // The scale turns the setting into its result: a lifetime of 10 counts as 1, and an opacity of
  // 100 as 1.
  lifetime.jitter.base.scale = 0.1f;
  lifetime.jitter.base.SetValue(10);
  width.jitter.base.SetValue(20);
  opacity.jitter.base.scale = 0.01f;
  opacity.jitter.base.SetValue(100);
  // Full at the point's birth, gone after the first twentieth of its life.
  InstallLineGraph<ZOR_VGraph_QBezier>(opacity, {{0, 1}, {0.05f, 0}, {1, 0}});
}

void ZOR_PtclSysPhys_TraceLine::AddStripe(const TQ_SafePtr<PtclSysParticle>& owner) {
  TraceTrail& trail = trails.emplace_back(TraceTrail{owner, {}});
  if (spare_points_.empty()) return;
  trail.points = std::move(spare_points_.back());
  spare_points_.pop_back();
  // Empties the reused buffer of old points but keeps its capacity.
  trail.points.clear();
}

void ZOR_PtclSysPhys_TraceLine::KillAll() {
  for (TraceTrail& trail : trails) spare_points_.push_back(std::move(trail.points));
  trails.clear();
}

uint64_t ZOR_PtclSysPhys_TraceLine::LiveCount() const {
  uint64_t count = 0;
  for (const TraceTrail& trail : trails) count += 1 + trail.points.size();
  return count;
}

ParticleList ZOR_PtclSysPhys_TraceLine::Step(const ParticleList*, float dt, ParticleBudget& budget) {
  // By index: a trail started during the step is visited in the same step.
  for (size_t i = 0; i < trails.size();) {
    TraceTrail& trail = trails[i];
    StepPoints(trail.points, dt);
    if (!trail.owner || trail.owner->IsDead()) {
      // The erase moves the next trail into this index, so `i` must not advance.
      if (trail.points.empty()) {
        spare_points_.push_back(std::move(trail.points));
        trails.erase(trails.begin() + ptrdiff_t(i));
        continue;
      }
    } else if (trail.owner->JumpedInChain() && !trail.points.empty()) {
      // A jump must not be bridged by a band. The old trail loses its owner and fades out, while a
      // new one starts at the landing place. The owner is moved out first because AddStripe may
      // reallocate `trails`, after which `trail` is no longer valid.
      const TQ_SafePtr<PtclSysParticle> owner = std::exchange(trail.owner, TQ_SafePtr<PtclSysParticle>::Null());
      AddStripe(owner);
    } else {
      AppendTracePoint(trail, budget);
    }
    ++i;
  }
  // Trail points are not particles of the node, so none are handed back.
  return {};
}

// `life` runs from 0 to 1 as a share of the lifetime: a step of 0.1 with a lifetime of 0.5 adds
// 0.2. A lifetime of 0 or less reports the point as dead, yet its width and opacity are still set,
// which MakeTracePoint relies on.
bool ZOR_PtclSysPhys_TraceLine::StepPoint(TracePoint& point, float dt) const {
  bool alive = point.lifetime > 0;
  if (alive) {
    point.life += dt / point.lifetime;
    if (point.life >= 1) {
      point.life = 1;
      alive = false;
    }
  }
  point.scale = width.graph.EvaluateFresh(point.life) * JitterRef(width.jitter).At(point.randomA) * point.ownerScale;
  point.alpha =
      opacity.graph.EvaluateFresh(point.life) * JitterRef(opacity.jitter).At(point.randomB) * point.ownerAlpha;
  return alive;
}

// Closes the gaps in place and keeps the order, on which the head's position at the back depends.
void ZOR_PtclSysPhys_TraceLine::StepPoints(std::vector<TracePoint>& points, float dt) const {
  size_t kept = 0;
  for (size_t i = 0; i < points.size(); ++i) {
    if (!StepPoint(points[i], dt)) continue;
    if (kept != i) points[kept] = points[i];
    ++kept;
  }
  points.resize(kept);
}

void ZOR_PtclSysPhys_TraceLine::AppendTracePoint(TraceTrail& trail, ParticleBudget& budget) {
  std::vector<TracePoint>& points = trail.points;
  const Vec3 at = trail.owner->GetWorldOrigin();
  if (points.size() >= 2) {
    // The head is made anew on every step, so it does not age until it is pinned. With the point
    // before it at x = 0, a head at 2 just moves on (4 < 9); at 3 it stays there as a pinned point
    // and a new head is added on the same spot.
    points.back() = MakeTracePoint(at, *trail.owner);
    if (DistanceSquared(points[points.size() - 2].position, at) < kPinDistanceSquared) return;
  }
  // Trail points count as live particles: at the bound no more are pinned
  // (the head still follows), so a trail of any lifetime stays bounded.
  if (!budget.Take()) return;
  points.push_back(MakeTracePoint(at, *trail.owner));
}

TracePoint ZOR_PtclSysPhys_TraceLine::MakeTracePoint(const Vec3& at, const PtclSysParticle& owner) const {
  TracePoint p;
  // The order of the two draws decides which number goes to opacity (B) and which to width (A);
  // swapping them changes the look for a given random sequence.
  p.randomB = RandUnit();
  p.randomA = RandUnit();
  // Where a particle at rest at `at` stands: no offsets added, though adding
  // them turns a -0 into +0.
  p.position = {at.x + 0.0f, at.y + 0.0f, at.z};
  p.lifetime = LowEndGraphed(lifetime, 0);
  const PtclSysParticle* parent = owner.Parent();
  p.ownerScale = parent ? owner.scale * parent->GetWorldScale() : owner.scale;
  p.ownerAlpha = std::min(1.0f, parent ? owner.alpha * parent->GetWorldAlpha() : owner.alpha);
  // A step of no time fills in the width and opacity for the point's birth.
  StepPoint(p, 0);
  return p;
}

bool ZOR_PtclSysPhys_TraceLine::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  lifetime.Save(archive);
  width.Save(archive);
  opacity.Save(archive);
  return ZOR_PtclSysPhys_PntStripes::Save(archive);
}

// The three graphs carry no version of their own here and must be read in the order Save writes
// them, ahead of the stripe level's header.
void ZOR_PtclSysPhys_TraceLine::Load(TQ_IOF_Archive& archive, uint32_t) {
  lifetime.Load(archive);
  width.Load(archive);
  opacity.Load(archive);
  ZOR_PtclSysPhys_PntStripes::Load(archive, archive.ReadLevelHeader());
}

}  // namespace zor
