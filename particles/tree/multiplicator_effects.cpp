/*
 * Scales fields of the particle record in place by a factor that the derived effect supplies. The
 * family's Apply picks the field from target and mode and calls the virtual GetValue; the graph
 * and gradient effects put a check before it and leave the particle alone when their source is
 * missing. The product is written back, so factors compound on a field that is not set anew
 * between calls. Each Save writes its own level and then the base's, and Load follows the same
 * order.
 */
#include "particles/tree/multiplicator_effects.h"

#include "core/io/archive.h"
#include "core/random.h"

namespace zor {

// ---- the family ----

bool ZOR_PtclSysEff_Multiplicator::Apply(EffectClock& clock, PtclSysParticle& particle) {
  if (mode == kScalar) {
    if (float* f = particle.FloatAt(target)) *f *= GetValue(clock.total, particle.life, particle);
  } else if (mode == kPair) {
    if (Vec3* v = particle.VectorAt(target)) {
      // The blend fades the factor towards 1: 0 leaves the component as it is and 1 applies the
      // factor in full. A factor of 0.5 with blendA 0.4 multiplies by 0.8.
      v->x *= GetValue(clock.total, particle.life, particle) * blendA + 1 - blendA;
      v->y *= GetValue(clock.total, particle.life, particle) * blendB + 1 - blendB;
    }
  }
  return true;
}

bool ZOR_PtclSysEff_Multiplicator::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  archive.Write(target);
  archive.Write(mode);
  archive.Write(blendA);
  archive.Write(blendB);
  archive.Write(thirdBlend);
  return ZOR_ParticlSystem_Effect::Save(archive);
}

void ZOR_PtclSysEff_Multiplicator::Load(TQ_IOF_Archive& archive, uint32_t version) {
  archive.Read(target);
  // Set before the version test, so a version 1 level loads as a plain scalar even into an object
  // that held other values.
  mode = kScalar;
  blendA = blendB = thirdBlend = 0;
  if (version >= 2) {
    archive.Read(mode);
    archive.Read(blendA);
    archive.Read(blendB);
    archive.Read(thirdBlend);
  }
  ZOR_ParticlSystem_Effect::Load(archive, archive.ReadLevelHeader());
}

// ---- a jittered constant ----

ZOR_PtclSysEff_VariatorMF::ZOR_PtclSysEff_VariatorMF() : factor(std::make_unique<JitterValue>()), r(RandUnit()) {
  factor->base.scale = 0.01f;
  factor->base.SetValue(100);
  factor->base.Recompute();
}

// A copy draws an r of its own instead of taking the source's, so copies of one effect get
// different factors within the range.
ZOR_PtclSysEff_VariatorMF::ZOR_PtclSysEff_VariatorMF(const ZOR_PtclSysEff_VariatorMF& source)
    : ZOR_PtclSysEff_Multiplicator(source), factor(source.factor), r(RandUnit()) {}

float ZOR_PtclSysEff_VariatorMF::GetValue(float, float, const PtclSysParticle&) const {
  // r 0 gives spread x base and r 1 gives base: with spread 0.5, base 2 and r 0.25 the factor is
  // 1.25.
  return ((1 - r) * factor->spread.result + r) * factor->base.result;
}

bool ZOR_PtclSysEff_VariatorMF::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  factor->Save(archive);
  return ZOR_PtclSysEff_Multiplicator::Save(archive);
}

void ZOR_PtclSysEff_VariatorMF::Load(TQ_IOF_Archive& archive, uint32_t) {
  factor->Load(archive);
  // The header of the level below is read first, as the argument, and its version tells the base
  // Load which fields follow.
  ZOR_PtclSysEff_Multiplicator::Load(archive, archive.ReadLevelHeader());
}

// ---- a graph of the life ----

bool ZOR_PtclSysEff_Graph::Apply(EffectClock& clock, PtclSysParticle& particle) {
  return graph.Graph() ? ZOR_PtclSysEff_Multiplicator::Apply(clock, particle) : true;
}

float ZOR_PtclSysEff_Graph::GetValue(float, float life, const PtclSysParticle&) const {
  return graph.EvaluateFresh(life);
}

bool ZOR_PtclSysEff_Graph::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  graph.Save(archive);
  return ZOR_PtclSysEff_Multiplicator::Save(archive);
}

void ZOR_PtclSysEff_Graph::Load(TQ_IOF_Archive& archive, uint32_t) {
  graph.Load(archive);
  ZOR_PtclSysEff_Multiplicator::Load(archive, archive.ReadLevelHeader());
}

// ---- a gradient where the parent stands ----

bool ZOR_PtclSysEff_Gradient::Apply(EffectClock& clock, PtclSysParticle& particle) {
  // GetValue follows both pointers without a check of its own, so this test has to come before the
  // family's Apply, and any direct caller of GetValue needs the same one.
  if (!gradient.Gradient() || !particle.Parent()) return true;
  return ZOR_PtclSysEff_Multiplicator::Apply(clock, particle);
}

float ZOR_PtclSysEff_Gradient::GetValue(float, float, const PtclSysParticle& particle) const {
  return gradient.Gradient()->ValueAt(particle.Parent()->position);
}

bool ZOR_PtclSysEff_Gradient::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  gradient.Save(archive);
  return ZOR_PtclSysEff_Multiplicator::Save(archive);
}

void ZOR_PtclSysEff_Gradient::Load(TQ_IOF_Archive& archive, uint32_t) {
  gradient.Load(archive);
  ZOR_PtclSysEff_Multiplicator::Load(archive, archive.ReadLevelHeader());
}

}  // namespace zor
