#include "particles/tree/trace_line.h"

#include <algorithm>

#include "core/io/archive.h"
#include "core/math/vector.h"
#include "particles/tree/curve_physics.h"
#include "particles/tree/life_transforms.h"
#include "particles/tree/value_transforms.h"

namespace zor {
namespace {

// A head closer than this to the point before it is moved, not pinned.
constexpr float kPinDistanceSquared = 9.0f;

float DistanceSquared(const Vec3& a, const Vec3& b) {
  const float x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
  return x * x + y * y + z * z;
}

}  // namespace

ZOR_PtclSysPhys_TraceLine::ZOR_PtclSysPhys_TraceLine() {
  lifetime.jitter.base.scale = 0.1f;
  lifetime.jitter.base.SetValue(10);
  width.jitter.base.SetValue(20);
  opacity.jitter.base.scale = 0.01f;
  opacity.jitter.base.SetValue(100);
}

void ZOR_PtclSysPhys_TraceLine::AddStripe(const TQ_SafePtr<PtclSysParticle>& owner) {
  ZOR_PtclSysPhys_PntStripes::AddStripe(owner, TQ_SafePtr<ZOR_PtclSysPhys_Points>(new ZOR_PtclSysPhys_Points));
}

ParticleList ZOR_PtclSysPhys_TraceLine::Step(const ParticleList*, float dt, ParticleBudget& budget) {
  // By index: a trail started during the step is visited in the same step.
  for (size_t i = 0; i < stripes.size();) {
    StripeEntry& s = stripes[i];
    if (s.chain) s.chain->Step(nullptr, dt, budget);
    const bool chainEmpty = !s.chain || s.chain->particles.empty();
    if (!s.owner || s.owner->IsDead()) {
      if (chainEmpty) {
        stripes.erase(stripes.begin() + ptrdiff_t(i));
        continue;
      }
    } else if (s.owner->JumpedInChain() && !chainEmpty) {
      const TQ_SafePtr<PtclSysParticle> owner = s.owner;
      stripes[i].owner = TQ_SafePtr<PtclSysParticle>::Null();
      AddStripe(owner);
    } else {
      AppendTracePoint(stripes[i]);
    }
    ++i;
  }
  return {};
}

void ZOR_PtclSysPhys_TraceLine::AppendTracePoint(StripeEntry& stripe) {
  if (!stripe.chain) return;
  ParticleList& points = stripe.chain->particles;
  const Vec3 at = stripe.owner->GetWorldOrigin();
  if (points.size() >= 2) {
    points.back() = MakeTracePoint(at, *stripe.owner);
    if (DistanceSquared(points[points.size() - 2]->GetWorldPosition(), at) < kPinDistanceSquared) return;
  }
  points.push_back(MakeTracePoint(at, *stripe.owner));
}

TQ_SafePtr<PtclSysParticle> ZOR_PtclSysPhys_TraceLine::MakeTracePoint(const Vec3& at,
                                                                       const PtclSysParticle& owner) const {
  TQ_SafePtr<PtclSysParticle> p(new PtclSysParticle(at));
  const PtclSysParticle* parent = owner.Parent();
  const float scale = parent ? owner.scale * parent->GetWorldScale() : owner.scale;
  const float alpha = std::min(1.0f, parent ? owner.alpha * parent->GetWorldAlpha() : owner.alpha);
  AttachTransform<PtclTr_MaxAge>(*p, LowEndGraphed(lifetime, 0));
  AttachTransform<PtclTr_TimePrm>(*p, 1, width);
  AttachTransform<PtclTr_TimePrm>(*p, 2, opacity);
  AttachTransform<PtclTr_PrmMultiplicator>(*p, 1, scale);
  AttachTransform<PtclTr_PrmMultiplicator>(*p, 2, alpha);
  p->Step(0);
  return p;
}

bool ZOR_PtclSysPhys_TraceLine::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  lifetime.Save(archive);
  width.Save(archive);
  opacity.Save(archive);
  return ZOR_PtclSysPhys_PntStripes::Save(archive);
}

void ZOR_PtclSysPhys_TraceLine::Load(TQ_IOF_Archive& archive, uint32_t) {
  lifetime.Load(archive);
  width.Load(archive);
  opacity.Load(archive);
  ZOR_PtclSysPhys_PntStripes::Load(archive, archive.ReadLevelHeader());
}

}  // namespace zor
