// One step of 100 000 particles of a particle source (a sector emitter on 20
// parent particles, with gravity and drag and all four oscillators running),
// stepped by UpdateParticleList at 1/60 s, against a plain kinematics loop
// over as many records. Sources write no buffers (their owner draws them), so
// the step is the whole frame here.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/support/plain_kinematics.h"
#include "core/random.h"
#include "particles/physics/sector_emitter.h"
#include "tests/support/cpu_time.h"

namespace zor {
namespace {

constexpr size_t kParticles = 100000;
constexpr int kParents = 20;
constexpr float kStep = 1.0f / 60;

double plain_seconds = 0;

void BM_PlainKinematics(benchmark::State& state) { plain_seconds = bench::PlainKinematics(state, kParticles, kStep); }

void SetScaled(UINTSclaleTo<float>& p, uint32_t value) {
  p.SetValue(value);
  p.Recompute();
}

// A sector emitter filled to kParticles living particles, emitting no more.
void Fill(ZOR_PSGeomEmit_Sector& e) {
  e.count.value = 5000;
  e.lifetime.value = 1e6f;
  SetScaled(e.speed.base, 80);
  SetScaled(e.size.base, 100);
  e.sector.halfWidth.value = 90;
  e.forces.gravityMode.value = 1;
  SetScaled(e.forces.gravity, 10);
  e.forces.dragMode.value = 1;
  for (HarmonicParams* o : {&e.scaleOscillator, &e.alphaOscillator, &e.alongOscillator, &e.acrossOscillator})
    o->kind.value = HarmonicParams::kCosine;
  e.acrossOscillator.kind.value = HarmonicParams::kNoise;
  ParticleList parents;
  for (int i = 0; i < kParents; ++i) parents.emplace_back(new PtclSysParticle(Vec3{float(i) * 40, 0, 0}));
  SRand(1);
  while (e.particles.size() < kParticles) {
    for (auto& p : parents) {
      p->Step(kStep);
      e.Emit(kStep, p);
    }
  }
  while (e.particles.size() > kParticles) e.particles.pop_back();
  e.count.value = 0;
}

void BM_SourceStep(benchmark::State& state) {
  ZOR_PSGeomEmit_Sector emitter;
  Fill(emitter);
  const double start = test::CpuSeconds();
  for (auto _ : state) {
    UpdateParticleList(emitter, kStep);
    benchmark::DoNotOptimize(emitter.particles.data());
  }
  const double seconds = (test::CpuSeconds() - start) / double(state.iterations());
  state.SetItemsProcessed(state.iterations() * kParticles);
  state.counters["ms_per_step"] = seconds * 1000;
  state.counters["live"] = double(emitter.particles.size());
  if (plain_seconds > 0) state.counters["x_plain"] = seconds / plain_seconds;
}

BENCHMARK(BM_PlainKinematics)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SourceStep)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zor
