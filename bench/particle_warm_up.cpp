// The warm-up before a system's first frame, for the kinds whose particle
// steps cost the most, each at the dearest values a file can give it: every
// oscillation and wobble a noise, and a warm-up that runs until its work
// bound cuts it. Each benchmark reports "seconds" (the whole warm-up, CPU
// time), "work" (in the bound's units), "ns_per_work" and "filled" (the share
// of the warm-up's seconds that ran before the bound cut it).
// BM_WarmUpWorstKind, run last, reports the largest "seconds" of the warm-ups
// the work bound holds and names that kind. The bound is counted in work,
// never in time, so a file warms up to the same frames on every machine;
// these figures show what that work costs here (the bound aims at about one
// second on one core). The field is no warm-up loop: it fills its share of
// places at once, as it does again at every frame, bounded by the live
// particles alone; BM_WarmUpField shows what a million places cost.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "bench/support/recording_stage.h"
#include "core/random.h"
#include "particles/presets/engine/particle_system_mech.h"
#include "particles/presets/kinds/vortex_ptcl_sys.h"
#include "particles/presets/lines/field_ptcl_sys.h"
#include "particles/presets/lines/particle_path.h"
#include "particles/presets/lines/particle_trace.h"
#include "particles/presets/systems/fountain_ptcl_sys.h"
#include "tests/support/cpu_time.h"

namespace {

using namespace zor;

double worst_seconds = 0;
std::string worst_kind;

// Every oscillation and wobble of the settings a noise.
void NoiseEverywhere(PtclSysSettings& settings) {
  for (HarmonicParams* h : {&settings.sizeOscillation, &settings.opacityOscillation, &settings.forwardWobble,
                            &settings.sideWobble})
    h->kind.value = HarmonicParams::kNoise;
}

// A straight path from (0, 0) to (length, 0).
void StraightPath(SplinePath& path, float length) {
  path.nodes.clear();
  auto* first = new DX_BSplinePnt(0, 0);
  first->forwardHandle.value = {length / 3, 0, 0};
  auto* second = new DX_BSplinePnt(length, 0);
  second->backwardHandle.value = {-length / 3, 0, 0};
  path.nodes.push_back(TQ_SafePtr<DX_BSplinePnt>(first));
  path.nodes.push_back(TQ_SafePtr<DX_BSplinePnt>(second));
}

// Warms up the system `make` gives (a render object made from it) once per
// iteration and reports the figures of one warm-up.
void RunWarmUp(benchmark::State& state, const char* kind,
               const std::function<std::unique_ptr<ZOR_ParticleSystemCtrl>()>& make, bool bounded = true) {
  bench::RecordingStage stage;
  double seconds = 0, filled = 0;
  uint64_t work = 0;
  for (auto _ : state) {
    const std::unique_ptr<ZOR_ParticleSystemCtrl> stored = make();
    SRand(1);
    const double start = test::CpuSeconds();
    std::unique_ptr<TQ_ABObj> mech = stored->CreateRenderObject();
    seconds += test::CpuSeconds() - start;
    const ZOR_ParticleSystemCtrl& system = static_cast<ZOR_ParticleSystemMech&>(*mech).Owner();
    work += system.preRunWork;
    const float asked = system.PreRunSeconds();
    filled += asked > 0 ? std::min(1.0, double(system.preRunSteps) * ZOR_ParticleSystemCtrl::kPreRunStep / asked) : 1.0;
  }
  const double runs = double(state.iterations());
  state.counters["seconds"] = seconds / runs;
  state.counters["work"] = double(work) / runs;
  state.counters["filled"] = filled / runs;
  if (work > 0) state.counters["ns_per_work"] = seconds / double(work) * 1e9;
  if (bounded && seconds / runs > worst_seconds) {
    worst_seconds = seconds / runs;
    worst_kind = kind;
  }
}

// A path of `length` pixels walked at 1 px/s with `birthsPerSecond` (the
// rate's value is five times it), its wobble a noise or a cosine.
std::unique_ptr<ZOR_ParticleSystemCtrl> Path(float length, double birthsPerSecond, bool noise) {
  auto path = std::make_unique<ZOR_ParticlePath>();
  StraightPath(path->path, length);
  path->counter.rate.SetValue(uint32_t(birthsPerSecond * 5));
  path->amplitude.value = 20;
  path->noiseWobble.value = noise ? 1 : 0;
  if (noise) NoiseEverywhere(path->settings);
  return path;
}

void BM_WarmUpPathDefault(benchmark::State& state) {
  RunWarmUp(state, "path, default speed and births", [] { return Path(1000, 20, false); });
}
void BM_WarmUpPathNoise(benchmark::State& state) {
  RunWarmUp(state, "path with noise wobble", [] { return Path(1000, 20, true); });
}
void BM_WarmUpPathNoiseEndless(benchmark::State& state) {
  RunWarmUp(state, "endless path with noise wobble", [] { return Path(1e7f, 20, true); });
}
void BM_WarmUpPathNoiseChurn(benchmark::State& state) {
  RunWarmUp(state, "endless path with noise wobble, many births", [] { return Path(1e7f, 20000, true); });
}

// A vortex with noise everywhere, births a second, travel (100 px/s).
std::unique_ptr<ZOR_ParticleSystemCtrl> Vortex(double birthsPerSecond, uint32_t travel) {
  auto vortex = std::make_unique<ZOR_VortexPtclSys>();
  vortex->births.rate.SetValue(uint32_t(std::min(birthsPerSecond * 5, 4e9)));
  vortex->radialSpeed.SetValue(50);
  vortex->travelDistance.value = travel;
  NoiseEverywhere(vortex->settings);
  return vortex;
}

void BM_WarmUpVortexChurn(benchmark::State& state) {
  RunWarmUp(state, "vortex, particles dying as born", [] { return Vortex(2e6, 0); });
}
void BM_WarmUpVortexSteady(benchmark::State& state) {
  RunWarmUp(state, "vortex, 100 000 living 5 s", [] { return Vortex(20000, 500); });
}
void BM_WarmUpVortexFull(benchmark::State& state) {
  RunWarmUp(state, "vortex, the live bound at once", [] { return Vortex(1e8, 1000000); });
}

void BM_WarmUpFountain(benchmark::State& state) {
  RunWarmUp(state, "fountain with noise wobble", [] {
    auto fountain = std::make_unique<ZOR_FontainPtclSys>();
    fountain->births.rate.SetValue(100000);  // 20 000 a second
    fountain->travelDistance.value = 100000;
    NoiseEverywhere(fountain->settings);
    return fountain;
  });
}

// A field of a million places, all filled at once.
void BM_WarmUpField(benchmark::State& state) {
  RunWarmUp(state, "field, a million places", [] {
    auto field = std::make_unique<ZOR_FieldPtclSys>();
    field->emitter.slots->positions.resize(size_t(1) << 20);
    field->emitter.slots->free.clear();
    for (int32_t i = 0; i < int32_t(field->emitter.slots->positions.size()); ++i)
      field->emitter.slots->free.push_back(i);
    field->occupancy.SetValue(100);
    field->lifetime.SetValue(500);
    NoiseEverywhere(field->settings);
    return field;
  }, false);
}

// A trace warms up nothing: its drops follow the cursor from the first frame.
void BM_WarmUpTrace(benchmark::State& state) {
  RunWarmUp(state, "trace", [] {
    auto trace = std::make_unique<ZOR_ParticleTrace>();
    StraightPath(trace->path, 1e6f);
    trace->count.value = 100000;
    NoiseEverywhere(trace->settings);
    return trace;
  });
}

void BM_WarmUpWorstKind(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(worst_seconds);
  state.counters["seconds"] = worst_seconds;
  state.SetLabel(worst_kind);
}

BENCHMARK(BM_WarmUpPathDefault)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_WarmUpPathNoise)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_WarmUpPathNoiseEndless)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_WarmUpPathNoiseChurn)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_WarmUpVortexChurn)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_WarmUpVortexSteady)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_WarmUpVortexFull)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_WarmUpFountain)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_WarmUpField)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_WarmUpTrace)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_WarmUpWorstKind)->Iterations(1);

}  // namespace
