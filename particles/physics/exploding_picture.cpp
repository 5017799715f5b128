/*
 * Alternates between two phases on a timer that Step advances. When the assembled phase runs out,
 * the picture's particles are killed and every parent gets fragments, each with its own size,
 * direction, speed, life and spin. When the burst phase runs out, the constant-group creation
 * makes the picture again. Each change draws a new random length for the phase that follows.
 */
#include "particles/physics/exploding_picture.h"

#include "core/groups/group_io.h"
#include "core/io/archive.h"
#include "core/math/vector.h"
#include "core/random.h"
#include "particles/tree/life_transforms.h"
#include "particles/tree/value_transforms.h"
#include "player/render/vector_helpers.h"

namespace zor {

namespace {
constexpr int32_t kScaleFloat = 1;

void SetJitter(JitterValue& jitter, float scale, uint32_t base, uint32_t spread) {
  // The scale is set before the value, and Recompute then refreshes the result derived from both.
  // A scale of 0.01 with base 50 stands for 0.5.
  jitter.base.scale = scale;
  jitter.base.SetValue(base);
  jitter.base.Recompute();
  jitter.spread.SetValue(spread);
}
}  // namespace

ZOR_PtclSysPhys_ExplodingPic::ZOR_PtclSysPhys_ExplodingPic()
    : spinner(std::make_unique<ZOR_PtclSysEffect<ZOR_PtclSysEffect_Spiner>>()) {
  SetJitter(fragmentSize, 0.01f, 8, 50);
  SetJitter(fragmentLife, 0.01f, 50, 50);
  SetJitter(fragmentSpeed, 10.0f, 60, 50);
  spinner->speed->base.scale = 10.0f;
  spinner->speed->base.Recompute();
  spinner->speed->spread.SetValue(100);
  spinner->direction.mode->value = 2;
  phaseLength = DrawLength(assembledMin, assembledMax);
}

float ZOR_PtclSysPhys_ExplodingPic::DrawLength(const TimeParam& min, const TimeParam& max) const {
  // Blends linearly from min to max, so equal limits, as in the defaults, give a fixed length.
  return RandUnit() * (max.result - min.result) + min.result;
}

ParticleList ZOR_PtclSysPhys_ExplodingPic::Step(const ParticleList* parents, float dt, ParticleBudget& budget) {
  ZOR_PtclSysPhys_Points::Step(parents, dt, budget);
  phaseTime += dt;
  if (!(phaseTime > phaseLength)) return {};
  // The overshoot carries into the next phase: a length of 1.0 passed at 1.05 leaves 0.05. At most
  // one phase change happens per step, however large dt is.
  phaseTime -= phaseLength;
  if (phase == kAssembled) {
    phase = kBurst;
    phaseLength = DrawLength(burstMin, burstMax);
    // The call names the base version because this class's own KillAll would reset the phase and
    // timer just set.
    ZOR_PtclSysPhys_Points::KillAll();
    return Burst(parents, budget);
  }
  // Nothing is killed on this side; fragments still flying end by their own timers.
  phase = kAssembled;
  phaseLength = DrawLength(assembledMin, assembledMax);
  return ZOR_PtclSysPhys_ConstPntGroup::CreateParticles(parents, budget);
}

void ZOR_PtclSysPhys_ExplodingPic::KillAll() {
  ZOR_PtclSysPhys_Points::KillAll();
  phaseTime = 0;
  phase = kAssembled;
  phaseLength = DrawLength(assembledMin, assembledMax);
}

ParticleList ZOR_PtclSysPhys_ExplodingPic::Burst(const ParticleList* parents, ParticleBudget& budget) {
  ParticleList made;
  if (!parents) return made;
  for (const TQ_SafePtr<PtclSysParticle>& parent : *parents) {
    for (uint64_t i = 0; i < fragmentCount.value; ++i) {
      // An exhausted budget ends the whole burst, so later parents may get no fragments, but those
      // already made are kept and returned.
      if (!budget.Take()) return made;
      TQ_SafePtr<PtclSysParticle> p = NewChildParticle(parent);
      SetUpFragment(*p);
      particles.push_back(p);
      made.push_back(std::move(p));
    }
  }
  return made;
}

void ZOR_PtclSysPhys_ExplodingPic::SetUpFragment(PtclSysParticle& p) const {
  AttachTransform<PtclTr_PrmMultiplicator>(p, kScaleFloat, JitterRef(fragmentSize).At(RandUnit()));
  p.direction = RandomDirectionInSector3D(1, 0, 360);
  // Fragments start away from the centre along the same direction they fly, so they spread outward
  // from the first step.
  p.position = p.direction * 0.5f;
  p.velocity = p.direction * JitterRef(fragmentSpeed).At(RandUnit());
  AttachTransform<PtclTr_DieOnTimer>(p, JitterRef(fragmentLife).At(RandUnit()));
  // Each fragment owns a separate copy of the spinner; release hands that copy over to the
  // transform list.
  p.transforms.emplace_back(spinner->Copy().release());
}

bool ZOR_PtclSysPhys_ExplodingPic::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  SaveAll(archive, assembledMin, assembledMax, burstMin, burstMax, fragmentCount);
  SaveAll(archive, fragmentSize, fragmentLife, fragmentSpeed);
  spinner->Save(archive);
  return ZOR_PtclSysPhys_ConstPntGroup::Save(archive);
}

void ZOR_PtclSysPhys_ExplodingPic::Load(TQ_IOF_Archive& archive, uint32_t) {
  assembledMin.LoadAlwaysNotifying(archive);
  assembledMax.LoadAlwaysNotifying(archive);
  burstMin.LoadAlwaysNotifying(archive);
  burstMax.LoadAlwaysNotifying(archive);
  fragmentCount.LoadRaw(archive);
  fragmentSize.Load(archive);
  fragmentLife.Load(archive);
  fragmentSpeed.Load(archive);
  // The spinner is stored in place as a Spin level, not looked up by name.
  spinner->Load(archive, archive.ReadLevelHeader());
  ZOR_PtclSysPhys_ConstPntGroup::Load(archive, archive.ReadLevelHeader());
}

}  // namespace zor
