// The baseline the particle benchmarks measure against: a bare loop moving
// points under constant acceleration, with no records, routines or nodes.
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

#include "tests/support/cpu_time.h"

namespace zor::bench {

// Runs the loop over `particles` points for every iteration of `state`, each
// a step of `step` seconds; returns the CPU seconds of one iteration.
inline double PlainKinematics(benchmark::State& state, size_t particles, float step) {
  struct Record {
    float p[3], v[3], a[3];
  };
  std::vector<Record> records(particles, Record{{0, 0, 0}, {10, 5, 0}, {0, 9.8f, 0}});
  const double start = test::CpuSeconds();
  for (auto _ : state) {
    for (Record& r : records)
      for (int i = 0; i < 3; ++i) {
        r.p[i] += r.v[i] * step + r.a[i] * step * step / 2;
        r.v[i] += r.a[i] * step;
      }
    benchmark::DoNotOptimize(records.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * int64_t(particles));
  return (test::CpuSeconds() - start) / double(state.iterations());
}

}  // namespace zor::bench
