// Rain on glass: one emit step (the drops stepped, stably sorted, the merge
// pass and the births) on glasses of 500 and 8 000 resting drops spread at
// the same density. BM_RainEmitTimed/500 is the baseline; BM_RainEmitTimed/8000
// reports "x_per_drop", its time per drop over the baseline's (n log n
// work gives about 1.45, the goal is at most 2). Every iteration times the
// same frames of a glass built afresh from the same seed, so a run that makes
// more iterations does not time a glass that has slid and merged further.
// BM_RainPreRun times the 15 s warm-up of a glass that fills to about 1 000
// drops.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "bench/support/recording_stage.h"
#include "core/random.h"
#include "particles/presets/engine/particle_system_mech.h"
#include "particles/presets/kinds/rain_on_glass.h"
#include "platform/device/recording/recording_device.h"
#include "player/device/device_record.h"
#include "player/render/render_context.h"
#include "tests/support/cpu_time.h"

namespace {

using namespace zor;

constexpr float kFrame = 1.0f / 60;
// The frames timed on each fresh glass.
constexpr int kTimedFrames = 8;
double baseline_per_drop = 0;

using Stage = bench::RecordingStage;

// A glass of `drops` resting drops of size 10, about 20 x 20 pixels each.
std::unique_ptr<ZOR_ParticleSystemMech> Glass(int drops) {
  auto rain = std::make_unique<TQ_RainOnGlass>();
  rain->keepGuid = true;
  rain->settings.particleSize.value = 10;
  const float side = std::sqrt(float(drops)) * 20;
  rain->glass.rect.SetCentredRect(side, side, side / 2, side / 2, 0);
  rain->births.rate.SetValue(0);
  rain->fallDirection.SetValue(270);
  TQ_RainOnGlass& system = *rain;
  auto mech = std::make_unique<ZOR_ParticleSystemMech>(std::move(rain));
  system.Attach(*mech);
  SRand(7);
  CtrlParticleList born = system.glass.Emit(drops);
  for (const auto& p : born) system.InitDrop(*p);
  system.particles.AppendShared(born);
  for (int i = 0; i < 30; ++i) system.Emit(kFrame);  // landed, touching ones merged
  return mech;
}

// The per-drop time of a frame, kept for the ratio.
void Report(benchmark::State& state, double seconds, double drops) {
  const double perDrop = seconds / double(state.iterations() * kTimedFrames) / drops;
  if (state.range(0) == 500) baseline_per_drop = perDrop;
  else if (baseline_per_drop > 0) state.counters["x_per_drop"] = perDrop / baseline_per_drop;
  state.counters["ns_per_drop"] = perDrop * 1e9;
}

void BM_RainEmitTimed(benchmark::State& state) {
  Stage stage;
  double seconds = 0, drops = 0;
  for (auto _ : state) {
    auto mech = Glass(int(state.range(0)));
    auto& rain = static_cast<TQ_RainOnGlass&>(mech->Owner());
    drops = double(rain.particles.Count());
    // The thread's CPU time: on a shared machine wall time mostly measures
    // the other processes.
    const double start = test::CpuSeconds();
    for (int i = 0; i < kTimedFrames; ++i) rain.Emit(kFrame);
    const double frames = test::CpuSeconds() - start;
    state.SetIterationTime(frames);
    seconds += frames;
  }
  state.counters["drops"] = drops;
  Report(state, seconds, drops);
}

void BM_RainPreRun(benchmark::State& state) {
  Stage stage;
  for (auto _ : state) {
    auto rain = std::make_unique<TQ_RainOnGlass>();
    rain->keepGuid = true;
    rain->settings.particleSize.value = 10;
    rain->glass.rect.SetCentredRect(640, 640, 320, 320, 0);
    rain->births.rate.SetValue(333);  // about 67 a second: 1 000 in 15 s
    rain->fallDirection.SetValue(270);
    TQ_RainOnGlass& system = *rain;
    ZOR_ParticleSystemMech mech(std::move(rain));
    system.Attach(mech);
    SRand(7);
    system.PreRun();
    state.counters["drops"] = double(system.particles.Count());
  }
}

}  // namespace

BENCHMARK(BM_RainEmitTimed)->Arg(500)->Arg(8000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RainPreRun)->Unit(benchmark::kMillisecond)->Iterations(3);
