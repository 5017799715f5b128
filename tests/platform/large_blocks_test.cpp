#include "platform/framework/large_blocks.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <thread>
#include <vector>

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

// What a child process found, as its exit code.
enum FaultedIn : int { kAsExpected = 0, kContentsLost = 1, kTooMuchResident = 2, kNothingAhead = 3 };

// In a child, whose heap is set up as the player's is: blocks handed out one
// by one from a prepared room while it is faulted in ahead.
FaultedIn HandOutBlocksWhileFaultingIn() {
  constexpr uint64_t kMiB = uint64_t{1} << 20, kBlock = 2 * kMiB, kBlocks = 24, kTouched = kBlocks * kBlock;
  KeepLargeBlocksForReuse();
  HeapRoom room = PrepareHeapForLargeBlocks(200 * kMiB);
  const uint64_t before = ResidentBytes();
  HeapFaultedInAhead faulting(std::move(room));
  std::vector<uint8_t*> blocks;
  for (size_t i = 0; i < kBlocks; ++i) {
    blocks.push_back(static_cast<uint8_t*>(std::malloc(kBlock)));
    std::memset(blocks.back(), int(i + 1), kBlock);
  }
  // On a busy machine the thread may take a while to catch up; had it no
  // pace, it would go on to fill the room meanwhile.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (ResidentBytes() - before <= kTouched + 4 * kMiB && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const uint64_t grown = ResidentBytes() - before;
  for (size_t i = 0; i < kBlocks; ++i)
    for (size_t at = 0; at < kBlock; at += 4096)
      if (blocks[i][at] != uint8_t(i + 1)) return kContentsLost;
  if (grown > kTouched + 24 * kMiB) return kTooMuchResident;
  return grown > kTouched + 4 * kMiB ? kAsExpected : kNothingAhead;
}

// The room is faulted in a little ahead of the heap's use, never far ahead,
// and blocks written meanwhile keep what was written in them.
TEST(LargeBlocks, FaultingInKeepsAheadOfTheHeapButNotFar) {
  if (kAddressSanitizer) GTEST_SKIP() << "the sanitizer has a heap of its own";
  alignas(4096) char page[4096];
  if (madvise(page, sizeof page, MADV_POPULATE_WRITE) != 0) GTEST_SKIP() << "the kernel cannot fault in ahead";
  const pid_t child = fork();
  if (child == 0) _exit(HandOutBlocksWhileFaultingIn());
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), kAsExpected);
}

}  // namespace
}  // namespace zor
