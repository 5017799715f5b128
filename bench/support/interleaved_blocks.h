#pragma once
// Measures a subject against its plain baseline in alternating blocks of
// frames, so that both see the same load on a shared machine: the iteration
// time is the subject's CPU time, and the counters give its time and
// allocations per frame and the median ratio of subject to baseline over the
// blocks ("x_plain").
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/support/allocation_count.h"
#include "bench/support/median.h"
#include "tests/support/cpu_time.h"

namespace zor::bench {

template <class Subject, class Baseline>
void RunInterleavedBlocks(benchmark::State& state, int blockFrames, Subject&& subjectFrame,
                          Baseline&& baselineFrame) {
  std::vector<double> ratios;
  ratios.reserve(1 << 16);  // reserved before timing, so that no block allocates
  uint64_t allocated = 0;
  int64_t frames = 0;
  double seconds = 0;
  for (auto _ : state) {
    const uint64_t allocations_before = AllocationCount();
    const double start = test::CpuSeconds();
    for (int i = 0; i < blockFrames; ++i) subjectFrame();
    const double middle = test::CpuSeconds();
    allocated += AllocationCount() - allocations_before;
    for (int i = 0; i < blockFrames; ++i) baselineFrame();
    const double end = test::CpuSeconds();
    state.SetIterationTime(middle - start);
    seconds += middle - start;
    if (ratios.size() < ratios.capacity() && end > middle) ratios.push_back((middle - start) / (end - middle));
    frames += blockFrames;
  }
  state.counters["frame_us"] = seconds * 1e6 / double(frames);
  state.counters["allocs_per_frame"] = double(allocated) / double(frames);
  if (!ratios.empty()) state.counters["x_plain"] = Median(ratios);
}

}  // namespace zor::bench
