#include "platform/framework/large_blocks.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <limits>

namespace zor {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
constexpr bool kAddressSanitizer = __has_feature(address_sanitizer);
#else
constexpr bool kAddressSanitizer = false;
#endif

uint64_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  uint64_t size = 0, resident = 0;
  statm >> size >> resident;
  return resident * uint64_t(sysconf(_SC_PAGESIZE));
}

// Preparing the heap is asked for with the size of a project, that is, of
// outside input: whatever the size, the call must not make memory resident,
// or a load's peak would grow by it.
TEST(LargeBlocks, PreparingTheHeapMakesNothingResident) {
  if (kAddressSanitizer) GTEST_SKIP() << "the sanitizer writes its own shadow of every block";
  constexpr uint64_t kMiB = uint64_t{1} << 20;
  for (const uint64_t asked : {uint64_t{0}, 3 * kMiB, 40 * kMiB, 300 * kMiB, std::numeric_limits<uint64_t>::max()}) {
    const uint64_t before = ResidentBytes();
    PrepareHeapForLargeBlocks(asked);
    EXPECT_LT(ResidentBytes(), before + 4 * kMiB) << asked;
  }
}

}  // namespace
}  // namespace zor
