#include "platform/framework/large_blocks.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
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

// Past a block at the heap's top, about the block's size and 2 MiB more
// become resident, and no more; past a block outside the heap, or past
// nothing, none.
TEST(LargeBlocks, FillingPastABlockFillsAboutOneMoreBlock) {
  if (kAddressSanitizer) GTEST_SKIP() << "the sanitizer's blocks lie outside the heap";
  constexpr size_t kMiB = size_t{1} << 20;
  constexpr size_t kBlock = 3 * kMiB;
  KeepLargeBlocksForReuse();  // as the player does, so that the block comes from the heap
  PrepareHeapForLargeBlocks(64 * kMiB);
  void* const block = std::malloc(kBlock);
  ASSERT_TRUE(block);
  uint64_t before = ResidentBytes();
  FaultInHeapPast(block, kBlock);
  const uint64_t filled = ResidentBytes() - before;
  EXPECT_GE(filled, kBlock);
  EXPECT_LE(filled, kBlock + 3 * 2 * kMiB);  // and the slack; huge pages given unasked round either end
  void* const mapping = mmap(nullptr, 8 * kMiB, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(mapping, MAP_FAILED);
  before = ResidentBytes();
  FaultInHeapPast(mapping, kMiB);
  FaultInHeapPast(nullptr, kBlock);
  FaultInHeapPast(block, 0);
  EXPECT_LT(ResidentBytes(), before + kMiB);
  munmap(mapping, 8 * kMiB);
  std::free(block);
}

}  // namespace
}  // namespace zor
