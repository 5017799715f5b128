/*
 * Builds a line for a parent particle as an owner particle plus a chain of points, and keeps the
 * pair in `stripes`. CreateParticles makes the owner, InitLinePoint hangs its transforms on it,
 * and then GenerateStripe, which each kind supplies, makes the chain. Later steps here run only
 * the owners, whose transforms rewrite the line values.
 */
#include "particles/tree/curve_physics.h"

#include <algorithm>

#include "core/io/archive.h"
#include "core/random.h"
#include "particles/tree/life_transforms.h"
#include "particles/tree/spin_transforms.h"
#include "particles/tree/value_transforms.h"

namespace zor {

// The spread is the lowest fraction of the base that can come out: base 10, spread 0.25 and a
// graph value of 1 give 2.5 to 10, and a spread of 1 removes the randomness.
float DrawGraphed(const GraphedJitterValue& value, float x) {
  const float spread = value.jitter.spread.result;
  return value.jitter.base.result * (RandUnit() * (1 - spread) + spread) * value.graph.EvaluateFresh(x);
}

// Equals DrawGraphed with a random draw of 0: 2.5 for base 10, spread 0.25 and graph value 1.
float LowEndGraphed(const GraphedJitterValue& value, float x) {
  return value.jitter.base.result * value.jitter.spread.result * value.graph.EvaluateFresh(x);
}

namespace {
void SetBase(GraphedJitterValue& value, uint32_t base) { value.jitter.base.SetValue(base); }
}  // namespace

ZOR_PtclSysPhys_Curves::ZOR_PtclSysPhys_Curves() {
  SetBase(lineWidth, 1);
  SetBase(visibleFrom, 1);
  // A line at 0 all along: the visible window starts at the line's start.
  InstallLineGraph<ZOR_VGraph_Line>(visibleFrom, {{0, 0}, {0.25f, 0}, {0.75f, 0}, {1, 0}});
  SetBase(visibleTo, 1);
}

ParticleList ZOR_PtclSysPhys_Curves::CreateParticles(const ParticleList* parents, ParticleBudget& budget) {
  ParticleList made;
  if (!parents) return made;
  for (const TQ_SafePtr<PtclSysParticle>& parent : *parents) {
    // Once the budget refuses, the remaining parents get no line, but the owners already made are
    // still returned.
    if (!budget.Take()) break;
    TQ_SafePtr<PtclSysParticle> owner = NewChildParticle(parent);
    InitLinePoint(*owner);
    owner->flags |= PtclSysParticle::kRelative | PtclSysParticle::kDiesWithParent;
    AddStripe(owner, GenerateStripe(*owner));
    made.push_back(owner);
  }
  return made;
}

// Compacts the list in place and keeps its order: if the second of three owners dies, the third
// stripe moves to index 1 and the size becomes 2.
void ZOR_PtclSysPhys_Curves::StepOwners(float dt) {
  size_t kept = 0;
  for (size_t i = 0; i < stripes.size(); ++i) {
    if (!stripes[i].owner || !stripes[i].owner->Step(dt)) continue;
    // The test keeps a stripe from being moved onto itself.
    if (kept != i) stripes[kept] = std::move(stripes[i]);
    ++kept;
  }
  stripes.resize(kept);
}

// Lines are made in CreateParticles alone, so a step reports no births and needs neither parents
// nor budget.
ParticleList ZOR_PtclSysPhys_Curves::Step(const ParticleList*, float dt, ParticleBudget&) {
  StepOwners(dt);
  return {};
}

void ZOR_PtclSysPhys_Curves::InitLinePoint(PtclSysParticle& particle) {
  AttachTransform<PtclTr_InheritAge>(particle);
  AttachTransform<PtclTr_LineGeom>(particle, *this);
  AttachTransform<PtclTr_TimePrm>(particle, 2, lineOpacity);
  // A draw of 0.25 gives an angle seed of -0.5, within -1 to 1; the speed seed stays in 0 to 1,
  // and the lowest bit of Rand picks the direction.
  const float angleSeed = RandUnit() * 2 - 1;
  const float speedSeed = RandUnit();
  const float way = (Rand() & 1) ? 1.0f : -1.0f;
  AttachTransform<PtclTr_StandardSpin>(particle, lineSpin, angleSeed, speedSeed, way);
}

bool ZOR_PtclSysPhys_Curves::SaveCurvesLevel(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  lineSpin.Save(archive);
  for (const GraphedJitterValue* v : {&lineLength, &lineWidth, &lineOpacity, &visibleFrom, &visibleTo})
    v->Save(archive);
  return ZOR_PtclSysPhys_PntStripes::Save(archive);
}

bool ZOR_PtclSysPhys_Curves::Save(TQ_IOF_Archive& archive) const { return SaveCurvesLevel(archive); }

void ZOR_PtclSysPhys_Curves::Load(TQ_IOF_Archive& archive, uint32_t version) {
  lineSpin.Load(archive);
  lineLength.Load(archive);
  lineWidth.Load(archive);
  lineOpacity.Load(archive);
  // A version 1 level lacks these two, so they keep what they held; reading them anyway would
  // consume the next level's header.
  if (version >= 2) {
    visibleFrom.Load(archive);
    visibleTo.Load(archive);
  }
  ZOR_PtclSysPhys_PntStripes::Load(archive, archive.ReadLevelHeader());
}

bool PtclTr_LineGeom::Apply(float, PtclSysParticle& particle) {
  const float at = particle.life;
  // Each value is a separate draw, so with a spread below 1 it varies from step to step, even
  // under a flat graph.
  particle.lineValues[0] = DrawGraphed(physics->lineWidth, at);
  particle.lineValues[1] = DrawGraphed(physics->lineLength, at);
  particle.lineValues[2] = DrawGraphed(physics->visibleFrom, at);
  particle.lineValues[3] = DrawGraphed(physics->visibleTo, at);
  return true;
}

TQ_SafePtr<ZOR_PtclSysPhys_Points> ZOR_PtclSysPhys_LineCurv::GenerateStripe(PtclSysParticle&) {
  TQ_SafePtr<ZOR_PtclSysPhys_Points> chain(new ZOR_PtclSysPhys_Points);
  // All bits set stands for no line at all; so does 0, whose one point would
  // stand at 0 / 0, in no window.
  if (segmentCount.value == 0 || segmentCount.value == UINT32_MAX) return chain;
  // The cap leaves room for the extra end point: 100000 segments become 65536, which makes 65537
  // points. The default 10 gives 11 points, at x = 0, 0.1 and so on up to 1.
  const uint32_t n = std::min(segmentCount.value, kMaxChainPoints - 1);
  chain->particles.reserve(n + 1);
  for (uint32_t i = 0; i <= n; ++i)
    chain->particles.emplace_back(new PtclSysParticle(Vec3{float(i) / float(n), 0, 0}));
  return chain;
}

bool ZOR_PtclSysPhys_LineCurv::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  segmentCount.Save(archive);
  return SaveCurvesLevel(archive);
}

void ZOR_PtclSysPhys_LineCurv::Load(TQ_IOF_Archive& archive, uint32_t) {
  segmentCount.LoadRaw(archive);
  ZOR_PtclSysPhys_Curves::Load(archive, archive.ReadLevelHeader());
}

}  // namespace zor
