// The heap allocations a benchmark program made so far: every benchmark links
// the replaced global operator new that counts them.
#pragma once

#include <cstdint>

namespace zor::bench {

uint64_t AllocationCount();

}  // namespace zor::bench
