// Rain on glass: one emit step (the drops stepped, stably sorted, the merge
// pass and the births) on glasses of 500 and 8 000 resting drops spread at
// the same density. BM_RainEmitTimed gives each glass's time per drop;
// BM_RainPerDropRatio times the two glasses in turns and reports "x_per_drop",
// the median over the turns of the large glass's time per drop over the
// small one's (n log n work gives about 1.45, the goal is at most 2): taken
// turn by turn, both sides see the same load on a shared machine. Every turn
// times the same frames of a glass built afresh from the same seed, so a run
// that makes more iterations does not time a glass that has slid and merged
// further.
// BM_RainPreRun times the 15 s warm-up of a glass that fills to about 1 000
// drops.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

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

// The CPU time of the timed frames on a fresh glass of `drops`, and the
// number of drops it held. The thread's CPU time: on a shared machine wall
// time mostly measures the other processes.
struct TimedFrames {
  double seconds;
  double drops;
};

TimedFrames TimeFrames(int drops) {
  auto mech = Glass(drops);
  auto& rain = static_cast<TQ_RainOnGlass&>(mech->Owner());
  const double held = double(rain.particles.Count());
  const double start = test::CpuSeconds();
  for (int i = 0; i < kTimedFrames; ++i) rain.Emit(kFrame);
  return {test::CpuSeconds() - start, held};
}

void BM_RainEmitTimed(benchmark::State& state) {
  Stage stage;
  double seconds = 0, drops = 0;
  for (auto _ : state) {
    const TimedFrames timed = TimeFrames(int(state.range(0)));
    state.SetIterationTime(timed.seconds);
    seconds += timed.seconds;
    drops = timed.drops;
  }
  state.counters["drops"] = drops;
  state.counters["ns_per_drop"] = seconds / double(state.iterations() * kTimedFrames) / drops * 1e9;
}

void BM_RainPerDropRatio(benchmark::State& state) {
  Stage stage;
  std::vector<double> ratios;
  double smallNs = 0, largeNs = 0;
  for (auto _ : state) {
    const TimedFrames small = TimeFrames(500);
    const TimedFrames large = TimeFrames(8000);
    state.SetIterationTime(small.seconds + large.seconds);
    smallNs += small.seconds / small.drops / kTimedFrames * 1e9;
    largeNs += large.seconds / large.drops / kTimedFrames * 1e9;
    if (small.seconds > 0) ratios.push_back((large.seconds / large.drops) / (small.seconds / small.drops));
  }
  state.counters["ns_per_drop_500"] = smallNs / double(state.iterations());
  state.counters["ns_per_drop_8000"] = largeNs / double(state.iterations());
  if (!ratios.empty()) {
    std::nth_element(ratios.begin(), ratios.begin() + ptrdiff_t(ratios.size() / 2), ratios.end());
    state.counters["x_per_drop"] = ratios[ratios.size() / 2];
  }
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
BENCHMARK(BM_RainPerDropRatio)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RainPreRun)->Unit(benchmark::kMillisecond)->Iterations(3);
