// The per-frame work of parameters: noise for flicker and flow, a frame of
// timelines, the chrono clock stepping its controls, and graph walks.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "core/chrono/chrono_clock.h"
#include "core/chrono/chrono_wrap.h"
#include "core/graphs/value_graph.h"
#include "core/noise/noise.h"
#include "core/timing/manual_timeline.h"
#include "core/timing/random_timeline.h"

namespace zor {
namespace {

void BM_ValueNoise1D(benchmark::State& state) {
  double t = 0.0;
  for (auto _ : state) {
    // The position moves by 50 * 0.016 = 0.8 each iteration, so successive calls don't repeat one
    // input.
    benchmark::DoNotOptimize(ValueNoise1D(3, 50.0 * t, 75.0, 0.5));
    t += 0.016;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ValueNoise1D);

void BM_PerlinNoise3D(benchmark::State& state) {
  // Built once before the loop, so the timing covers lookups and not the making of the table.
  const PerlinPermutation table(7);
  double t = 0.0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(PerlinNoise3D(table, t, t * 0.5, 1.25));
    t += 0.013;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PerlinNoise3D);

// One frame of 1000 objects' timelines, half random, half keyed.
void BM_TimelineFrame(benchmark::State& state) {
  std::vector<std::unique_ptr<ZOR_Timing>> timelines;
  for (int i = 0; i < 1000; ++i) {
    if (i % 2 == 0) {
      timelines.push_back(std::make_unique<ZOR_RandomTimeLine>());
    } else {
      auto keyed = std::make_unique<ZOR_ManualTimeLine>();
      // Keys start 1.2 apart and span 1.0, leaving gaps of 0.2: k = 1 gives 1.2, 2.2, 1.4 and 2.0.
      // The last key ends at 9.4, which t passes after about 588 frames.
      for (int k = 0; k < 8; ++k) keyed->keys.Insert({k * 1.2f, k * 1.2f + 1.0f, k * 1.2f + 0.2f, k * 1.2f + 0.8f});
      timelines.push_back(std::move(keyed));
    }
  }
  float t = 0.0f;
  for (auto _ : state) {
    t += 0.016f;
    for (auto& timeline : timelines) benchmark::DoNotOptimize(timeline->Step(t));
  }
  // An item is one timeline step, so a frame counts as 1000.
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(timelines.size()));
}
BENCHMARK(BM_TimelineFrame);

// The clock stepping 1000 enabled controls shaped by a line graph.
void BM_ChronoClockFrame(benchmark::State& state) {
  // Declared before the wraps, so it is destroyed after them.
  ScopedChronoClock clock;
  std::vector<std::unique_ptr<ChronoWrap<UINTSclaleTo<float>>>> wrapped;
  for (int i = 0; i < 1000; ++i) {
    wrapped.push_back(std::make_unique<ChronoWrap<UINTSclaleTo<float>>>(100u, 0.01f, 0.0f));
    // The cast is unchecked: it relies on the wrap's control being a ZOR_Chrono_Default.
    auto& control = static_cast<ZOR_Chrono_Default&>(*wrapped.back()->control.Control());
    control.enabled.value = 1;
    // Active lengths run from 0.5 to 1.499, so the controls don't all change phase on the same
    // frame.
    control.activeLength.value = 0.5f + 0.001f * static_cast<float>(i);
    control.idleLength.value = 0.25f;
    control.amplitude.graph.InstallGraph(TQ_SafePtr<ZOR_VGraph>(std::make_unique<ZOR_VGraph_StraightLine>()));
  }
  float t = 0.0f;
  for (auto _ : state) {
    t += 0.016f;
    clock.Get().Step(t);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(wrapped.size()));
}
BENCHMARK(BM_ChronoClockFrame);

// A particle's age walked through a 16-point graph over its life.
void BM_GraphWalk(benchmark::State& state) {
  ZOR_VGraph_Line graph;
  std::vector<GraphPoint> points;
  // Positions run evenly from 0 to 1 and values cycle through 0, 1, 2, so neighbouring points
  // always differ.
  for (int i = 0; i < 16; ++i) points.push_back({static_cast<float>(i) / 15.0f, static_cast<float>(i % 3)});
  graph.SetPoints(points);
  for (auto _ : state) {
    // Each walk starts again at position 0, so the cursor restarts too; within a walk the
    // positions only rise.
    uint32_t cursor = 1;
    for (int step = 0; step <= 100; ++step) benchmark::DoNotOptimize(graph.Evaluate(step * 0.01f, cursor));
  }
  // Steps 0 to 100 inclusive make 101 evaluations.
  state.SetItemsProcessed(state.iterations() * 101);
}
BENCHMARK(BM_GraphWalk);

}  // namespace
}  // namespace zor
