#pragma once
// CPU time for benchmark counters.
#include <time.h>

namespace zor::test {

// Seconds of CPU time on `clock`: the calling thread's unless another is named.
inline double CpuSeconds(clockid_t clock = CLOCK_THREAD_CPUTIME_ID) {
  timespec t{};
  clock_gettime(clock, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

}  // namespace zor::test
