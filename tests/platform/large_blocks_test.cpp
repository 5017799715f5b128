#include "platform/framework/large_blocks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "tests/support/resident_memory.h"

namespace zor {
namespace {

using test::kAddressSanitizer;
using test::ResidentBytes;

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

// Blocks freed between live ones stay the heap's, resident, until their
// pages are given back.
TEST(LargeBlocks, FreePagesBetweenLiveBlocksGoBackToTheSystem) {
  if (kAddressSanitizer) GTEST_SKIP() << "the sanitizer keeps freed blocks in quarantine";
  // Below any mmap threshold, so the blocks come from the heap: 24 MiB.
  constexpr size_t kBlock = size_t{96} << 10;
  constexpr size_t kBlocks = 256;
  std::vector<void*> freed, kept;
  for (size_t i = 0; i < kBlocks; ++i) {
    freed.push_back(std::malloc(kBlock));
    kept.push_back(std::malloc(64));  // keeps the block before it from joining the next
    std::memset(freed.back(), 1, kBlock);
  }
  for (void* block : freed) std::free(block);
  const uint64_t before = ResidentBytes();
  ReturnFreePagesToSystem();
  EXPECT_LT(ResidentBytes() + kBlocks * kBlock / 2, before);
  for (void* block : kept) std::free(block);
}

}  // namespace
}  // namespace zor
