/*
 * Builds chains of points along x from 0 to 1 and shifts them by summed layers of smoothed random
 * values. The points of a stripe share one table per octave, while the owner particle gets the
 * transform that moves those tables on. A step therefore advances the clocks, then the owners, and
 * last the points, which only read the tables.
 */
#include "particles/tree/perlin_curve.h"

#include <algorithm>
#include <cmath>

#include "core/io/archive.h"
#include "core/random.h"

namespace zor {
namespace {

// Flat at both ends, so neighbouring values join without a kink; 0.25 gives 0.156.
float Smooth(float b) { return b * b * (3 - 2 * b); }

void DrawTarget(PerlinGradient& g) { g.to = RandUnit() * 2 - 1; }

}  // namespace

ZOR_PtclSysPhys_PerlinCurv::ZOR_PtclSysPhys_PerlinCurv() {
  lineLength.jitter.base.SetValue(1);
  lineOpacity.jitter.base.SetValue(1);
  perlinAmplitude.jitter.base.scale = 0.002f;
  perlinAmplitude.jitter.base.SetValue(50);
  perlinAmplitude.jitter.base.Recompute();
}

uint32_t ZOR_PtclSysPhys_PerlinCurv::OctaveCount() const { return std::clamp(octaves.value, 1u, kMaxOctaves); }

// With frequency 4, octaves 1, 2 and 3 get 8, 12 and 20 entries. The 64-bit product is capped
// before it is narrowed, so a large stored frequency cannot wrap round.
uint32_t ZOR_PtclSysPhys_PerlinCurv::TableSize(uint32_t k) const {
  const uint64_t base = k == 1 ? 2 : (uint64_t(1) << (k - 1)) + 1;
  return uint32_t(std::min<uint64_t>(std::max(frequency.value, 1u) * base, kMaxChainPoints));
}

TQ_SafePtr<ZOR_PtclSysPhys_Points> ZOR_PtclSysPhys_PerlinCurv::GenerateStripe(PtclSysParticle& owner) {
  SafePtrVector<ZOR_PtclTransform> tables;
  const uint32_t count = OctaveCount();
  for (uint32_t k = 1; k <= count; ++k)
    tables.emplace_back(new PtclTr_PerlinOctave(*this, TableSize(k), 1.0f / float(k)));
  const uint64_t c = TableSize(count);
  // detail adds points inside the intervals of the finest table: 20 entries and a detail of 2 give
  // 19 x 2 + 20 = 58 points.
  const uint64_t n = std::min<uint64_t>((c - 1) * detail.value + c, kMaxChainPoints);
  TQ_SafePtr<ZOR_PtclSysPhys_Points> chain(new ZOR_PtclSysPhys_Points);
  chain->particles.reserve(n);
  for (uint64_t i = 0; i < n; ++i) {
    TQ_SafePtr<PtclSysParticle> p(new PtclSysParticle(Vec3{n > 1 ? float(i) / float(n - 1) : 0.0f, 0, 0}));
    for (const auto& table : tables) p->transforms.push_back(table);
    chain->particles.push_back(p);
  }
  // Comes after the loop because the move empties the list the points copy from.
  owner.transforms.emplace_back(new PtclTr_PerlinCurve(std::move(tables)));
  return chain;
}

ParticleList ZOR_PtclSysPhys_PerlinCurv::Step(const ParticleList*, float dt, ParticleBudget&) {
  // StepTable reads change.delta and the points read scroll.total, so both advance first.
  change.Advance(changeSpeed.result, dt);
  scroll.Advance(scrollSpeed.result, dt);
  StepOwners(dt);
  for (StripeEntry& s : stripes)
    if (s.chain)
      for (TQ_SafePtr<PtclSysParticle>& p : s.chain->particles) p->Step(0);
  return {};
}

bool ZOR_PtclSysPhys_PerlinCurv::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  detail.Save(archive);
  perlinAmplitude.Save(archive);
  octaves.Save(archive);
  frequency.Save(archive);
  changeSpeed.Save(archive);
  scrollSpeed.Save(archive);
  return SaveCurvesLevel(archive);
}

// Version 1 data has no amplitude and gets 0, not the default 50. Version 2 holds only its base
// value, version 3 adds the octaves, frequency and change speed, and version 4 the scroll speed.
void ZOR_PtclSysPhys_PerlinCurv::Load(TQ_IOF_Archive& archive, uint32_t version) {
  detail.LoadRaw(archive);
  if (version <= 1) {
    perlinAmplitude.jitter.base.SetValue(0);
  } else if (version == 2) {
    perlinAmplitude.jitter.base.LoadNotifying(archive);
  } else {
    perlinAmplitude.Load(archive);
    octaves.LoadRaw(archive);
    frequency.LoadRaw(archive);
    changeSpeed.LoadNotifying(archive);
    if (version >= 4) scrollSpeed.LoadNotifying(archive);
  }
  ZOR_PtclSysPhys_Curves::Load(archive, archive.ReadLevelHeader());
}

PtclTr_PerlinOctave::PtclTr_PerlinOctave(const ZOR_PtclSysPhys_PerlinCurv& physics, uint32_t entries, float weight)
    : PtclTr_FloatPrm(3), physics(&physics), intervals(entries - 1), weight(weight), table(entries) {
  for (PerlinGradient& g : table) {
    g.phase = RandUnit();
    g.from = RandUnit() * 2 - 1;
    g.to = RandUnit() * 2 - 1;
    g.value = g.from;
  }
}

void PtclTr_PerlinOctave::StepTable() {
  for (PerlinGradient& g : table) {
    g.phase += physics->change.delta;
    // The old target becomes the new start, so the value does not jump, and the excess phase is
    // kept: 0.9 + 0.3 goes on at 0.2.
    if (g.phase > 1) {
      g.from = g.to;
      g.phase -= 1;
      DrawTarget(g);
    }
    g.value = g.from + (g.to - g.from) * Smooth(g.phase);
  }
}

// Runs once for a point, so it must not move the shared table on. With 20 entries, x = 0.5 and no
// scroll, d is 9.5: entries 9 and 10 mix in equal parts.
bool PtclTr_PerlinOctave::Apply(float, PtclSysParticle& particle) {
  const float g = LowEndGraphed(physics->perlinAmplitude, particle.position.x) * weight;
  const double d = (double(physics->scroll.total) + particle.position.x) * intervals;
  const double h = std::floor(d);
  // Converting an infinite or NaN place to an integer would be undefined, so the point is left
  // unshifted.
  if (!std::isfinite(h)) return true;
  const uint64_t size = table.size();
  // fmod keeps the sign, so the size is added before the last modulo: -1 in a table of 20 becomes
  // 19.
  const auto wrap = [size](double at) { return size_t(uint64_t(std::fmod(at, double(size)) + double(size)) % size); };
  float v = table[wrap(h)].value;
  const float f = float(d - h);
  if (f != 0) v += (table[wrap(h + 1)].value - v) * Smooth(f);
  // Added, not assigned, so that the octaves sum up.
  if (float* across = Target(particle)) *across += v * g;
  return true;
}

bool PtclTr_PerlinCurve::Apply(float, PtclSysParticle&) {
  // The cast holds because GenerateStripe fills this list with octaves only.
  for (TQ_SafePtr<ZOR_PtclTransform>& octave : octaves) static_cast<PtclTr_PerlinOctave&>(*octave).StepTable();
  return true;
}

}  // namespace zor
