/*
 * Builds a jagged line by repeated midpoint displacement and keeps it moving. GenerateStripe
 * halves every link once per level and gives each new point a transform bound to its two
 * neighbours; Step advances the shared clock and reapplies those transforms. A point's place
 * depends on where its neighbours are now, so coarse midpoints must be stepped before finer ones.
 */
#include "particles/tree/fractal_curve.h"

#include <algorithm>

#include "core/io/archive.h"
#include "core/random.h"

namespace zor {

ZOR_PtclSysPhys_FractalCurv::ZOR_PtclSysPhys_FractalCurv() {
  lineLength.jitter.base.SetValue(1);
  lineOpacity.jitter.base.SetValue(1);
}

TQ_SafePtr<ZOR_PtclSysPhys_Points> ZOR_PtclSysPhys_FractalCurv::GenerateStripe(PtclSysParticle&) {
  ParticleList points;
  points.emplace_back(new PtclSysParticle(Vec3{0, 0, 0}));
  points.emplace_back(new PtclSysParticle(Vec3{1, 0, 0}));
  const uint32_t levels = std::min(depth.value, kMaxDepth);
  for (uint32_t level = 0; level < levels; ++level) {
    ParticleList next;
    // n points gain n - 1 midpoints, so depth 5 grows the list 2, 3, 5, 9, 17, 33.
    next.reserve(points.size() * 2 - 1);
    for (size_t i = 0; i + 1 < points.size(); ++i) {
      next.push_back(points[i]);
      TQ_SafePtr<PtclSysParticle> mid(new PtclSysParticle(Vec3{}));
      const float phase = RandUnit();
      const float from = RandUnit() * 2 - 1;
      const float to = RandUnit() * 2 - 1;
      AttachTransform<PtclTr_FractalPnt>(*mid, *this, points[i], points[i + 1], phase, from, to);
      // Places the midpoint now, since the next level measures its chords from it.
      mid->Step(0);
      next.push_back(mid);
    }
    next.push_back(points.back());
    points = std::move(next);
  }
  TQ_SafePtr<ZOR_PtclSysPhys_Points> chain(new ZOR_PtclSysPhys_Points);
  chain->particles = std::move(points);
  return chain;
}

ParticleList ZOR_PtclSysPhys_FractalCurv::Step(const ParticleList*, float dt, ParticleBudget&) {
  // Must come before the points: each adds clock.delta to its phase, whatever dt its own step
  // gets.
  clock.Advance(speed.result, dt);
  StepOwners(dt);
  for (StripeEntry& s : stripes) {
    if (!s.chain || s.chain->particles.empty()) continue;
    ParticleList& points = s.chain->particles;
    const size_t n = points.size() - 1, m = n / 2;
    if (m == 0) continue;
    points[m]->Step(0);
    UpdateInMidpointOrder(points, 0, m);
    UpdateInMidpointOrder(points, m, n);
  }
  return {};
}

void ZOR_PtclSysPhys_FractalCurv::UpdateInMidpointOrder(ParticleList& points, size_t a, size_t b) {
  // Adjacent indices give k == a and end the recursion. With nine points the full order is 4, 2,
  // 1, 3, 6, 5, 7.
  const size_t k = a + (b - a) / 2;
  if (k <= a) return;
  points[k]->Step(0);
  UpdateInMidpointOrder(points, a, k);
  UpdateInMidpointOrder(points, k, b);
}

bool ZOR_PtclSysPhys_FractalCurv::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  depth.Save(archive);
  amplitude.Save(archive);
  speed.Save(archive);
  return SaveCurvesLevel(archive);
}

void ZOR_PtclSysPhys_FractalCurv::Load(TQ_IOF_Archive& archive, uint32_t version) {
  depth.LoadRaw(archive);
  amplitude.LoadNotifying(archive);
  if (version >= 2) speed.LoadNotifying(archive);
  ZOR_PtclSysPhys_Curves::Load(archive, archive.ReadLevelHeader());
}

bool PtclTr_FractalPnt::Apply(float, PtclSysParticle& particle) {
  phase += physics->clock.delta;
  if (phase > 1) {
    // The reached target becomes the new start, so the offset does not jump at the wrap.
    from = to;
    phase -= 1;
    to = RandUnit() * 2 - 1;
  }
  const float a = phase;
  const float c = from + (to - from) * (a * a * a * (a * (6 * a - 15) + 10));
  const Vec3& l = left->position;
  const Vec3& r = right->position;
  const float amp = physics->amplitude.result;
  // The offset is the chord turned by 90 degrees, so it shrinks with the chord: from (0, 0) to (1,
  // 0) with c = 0.5 and amp = 0.2 the point lands at (0.5, 0.1).
  particle.position = {(l.x + r.x) / 2 - (r.y - l.y) * c * amp, (l.y + r.y) / 2 + (r.x - l.x) * c * amp,
                       (l.z + r.z) / 2};
  return true;
}

}  // namespace zor
