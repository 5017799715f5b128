// What a shared host gives a run, measured beside the work, so that a ratio
// can be read against it: when the host withholds processors or memory
// bandwidth from this guest, a parallel load or a memory-bound frame measures
// the host as much as the code.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "tests/support/cpu_time.h"

namespace zor::bench {

namespace detail {

// Wall seconds of `threads` threads each running the same fixed integer
// computation at once; it touches no memory.
inline double SpinSeconds(unsigned threads) {
  constexpr uint64_t kRounds = uint64_t(1) << 25;
  const auto spin = [] {
    uint64_t x = 88172645463325252u;
    for (uint64_t i = 0; i < kRounds; ++i) {
      x ^= x << 13;
      x ^= x >> 7;
      x ^= x << 17;
    }
    benchmark::DoNotOptimize(x);
  };
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> others;
  for (unsigned t = 1; t < threads; ++t) others.emplace_back(spin);
  spin();
  for (std::thread& thread : others) thread.join();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace detail

// The same computation on `threads` threads at once over one thread alone:
// 1 when every thread had a processor of its own, about threads / n when the
// host gave n.
inline double ComputeShare(unsigned threads) { return detail::SpinSeconds(threads) / detail::SpinSeconds(1); }

// CPU nanoseconds per 64-byte line to read and write back, in order, a block
// far larger than the caches, on the calling thread: what the memory gives a
// core just now.
inline double MemoryNsPerLine() {
  constexpr size_t kBytes = size_t(64) << 20, kLines = kBytes / 64;
  static const std::unique_ptr<uint64_t[]> block(new uint64_t[kBytes / 8]());
  const double start = test::CpuSeconds();
  for (size_t line = 0; line < kLines; ++line) ++block[line * 8];
  benchmark::ClobberMemory();
  return (test::CpuSeconds() - start) * 1e9 / double(kLines);
}

}  // namespace zor::bench
