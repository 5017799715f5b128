/*
 * Makes a line wander by letting its points glide from one random walk between (0, 0, 0) and (1,
 * 0, 0) to the next. GenerateStripe places a chain on one walk and aims each point at a second;
 * Step gives the points new targets each time the walk clock has run past one more unit. The first
 * point's life holds that deadline for the whole chain.
 */
#include "particles/tree/random_curve.h"

#include <algorithm>
#include <cmath>

#include "core/io/archive.h"
#include "core/math/vector.h"
#include "core/random.h"
#include "particles/tree/motion_transforms.h"

namespace zor {

ZOR_PtclSysPhys_RandomCurv::ZOR_PtclSysPhys_RandomCurv() {
  lineLength.jitter.base.SetValue(1);
  lineOpacity.jitter.base.SetValue(1);
}

std::vector<Vec3> ZOR_PtclSysPhys_RandomCurv::MakeWalk() const {
  const uint32_t n = std::clamp(walkPoints.value, 1u, kMaxChainPoints - 1);
  const float a = walkAmplitude.result;
  std::vector<Vec3> walk;
  walk.reserve(n + 1);
  Vec3 p{0, 0, 0};
  const Vec3 end{1, 0, 0};
  walk.push_back(p);
  for (uint32_t i = 0; i + 1 < n; ++i) {
    const Vec3 d = end - p;
    // The remaining distance is shared over the remaining segments: with n 4 and no amplitude, the
    // points fall at 0.25, 0.5 and 0.75.
    const float step = Vec3Length(d) / float(n - i);
    const float r1 = RandUnit() * 2 * a - a;
    const float r2 = RandUnit() * 2 * a - a;
    // Bends the heading by random shares of the other axis: on the first step d is (1, 0, 0), so
    // an amplitude of 0.5 shifts y by up to 0.5.
    const Vec3 v{d.x + r1 * d.y, d.y + r2 * d.x, d.z};
    const float length = Vec3Length(v);
    if (length > 0) p = p + v * (step / length);
    walk.push_back(p);
  }
  walk.push_back(end);
  return walk;
}

TQ_SafePtr<ZOR_PtclSysPhys_Points> ZOR_PtclSysPhys_RandomCurv::GenerateStripe(PtclSysParticle&) {
  const std::vector<Vec3> from = MakeWalk(), to = MakeWalk();
  TQ_SafePtr<ZOR_PtclSysPhys_Points> chain(new ZOR_PtclSysPhys_Points);
  chain->particles.reserve(from.size());
  for (size_t i = 0; i < from.size(); ++i) {
    TQ_SafePtr<PtclSysParticle> p(new PtclSysParticle(from[i]));
    p->velocity = to[i] - from[i];
    AttachTransform<PtclTr_Kinematic>(*p);
    chain->particles.push_back(p);
  }
  chain->particles.front()->life = clock.total + 1;
  return chain;
}

ParticleList ZOR_PtclSysPhys_RandomCurv::Step(const ParticleList*, float dt, ParticleBudget& budget) {
  clock.Advance(walkSpeed.result, dt);
  StepOwners(dt);
  for (StripeEntry& s : stripes) {
    if (!s.chain || s.chain->particles.empty()) continue;
    ParticleList& points = s.chain->particles;
    if (clock.total > points.front()->life) {
      const std::vector<Vec3> walk = MakeWalk();
      // Both bounds are needed, as walkPoints may have changed since the chain was made; measuring
      // from the present position keeps a lag from adding up.
      for (size_t i = 0; i < points.size() && i < walk.size(); ++i) points[i]->velocity = walk[i] - points[i]->position;
      points.front()->life = clock.total + 1;
    }
    // Stepped by the walk's own time, so the points arrive when the next walk is made.
    s.chain->Step(nullptr, clock.delta, budget);
  }
  return {};
}

bool ZOR_PtclSysPhys_RandomCurv::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  walkPoints.Save(archive);
  walkAmplitude.Save(archive);
  walkSpeed.Save(archive);
  return SaveCurvesLevel(archive);
}

void ZOR_PtclSysPhys_RandomCurv::Load(TQ_IOF_Archive& archive, uint32_t) {
  walkPoints.LoadRaw(archive);
  walkAmplitude.LoadNotifying(archive);
  walkSpeed.LoadNotifying(archive);
  ZOR_PtclSysPhys_Curves::Load(archive, archive.ReadLevelHeader());
}

}  // namespace zor
