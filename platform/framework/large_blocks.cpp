#include "platform/framework/large_blocks.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <system_error>
#include <utility>
#include <vector>

namespace zor {

namespace {

constexpr size_t kMmapThreshold = size_t{32} << 20;
constexpr size_t kTrimThreshold = size_t{256} << 20;
// How far ahead of the heap's use pages are faulted in: what a load may hold
// resident beyond what it would have touched.
constexpr uintptr_t kFaultedInAhead = uintptr_t{16} << 20;
constexpr size_t kHugePage = size_t{2} << 20;
// Below the mmap threshold, so that every piece comes from the heap; large
// enough that a piece holds several huge pages whatever its alignment.
constexpr size_t kPiece = size_t{16} << 20;

// The huge pages wholly inside [begin, begin + size), marked for the kernel.
void AdviseHugePages(void* begin, size_t size) {
  const uintptr_t first = (uintptr_t(begin) + kHugePage - 1) & ~(kHugePage - 1);
  const uintptr_t end = (uintptr_t(begin) + size) & ~(kHugePage - 1);
  if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

// The start of the heap's top chunk: every block below it has been handed out
// at some time. Blocks of another allocator lie elsewhere, far above it, and
// are then never faulted in.
uintptr_t HandedOutEnd() { return uintptr_t(sbrk(0)) - mallinfo2().keepcost; }

}  // namespace

void KeepLargeBlocksForReuse() {
  mallopt(M_ARENA_MAX, 1);
  mallopt(M_MMAP_THRESHOLD, int(kMmapThreshold));
  mallopt(M_TRIM_THRESHOLD, int(kTrimThreshold));
}

HeapRoom PrepareHeapForLargeBlocks(uint64_t bytes) {
  // Freed pieces must stay in the heap: beyond the trim threshold they would
  // go back to the system, and the advice with them.
  const size_t wanted = size_t(std::min<uint64_t>(bytes, kTrimThreshold * 3 / 4));
  if (wanted < kPiece) return {};
  HeapRoom room;
  room.reserve(wanted / kPiece + 1);
  for (size_t held = 0; held < wanted; held += kPiece) {
    void* piece = std::malloc(kPiece);
    if (!piece) break;
    room.emplace_back(piece, kPiece);
    AdviseHugePages(piece, kPiece);
  }
  for (const auto& [piece, size] : room) std::free(piece);
  std::ranges::sort(room);
  return room;
}

HeapFaultedInAhead::HeapFaultedInAhead(HeapRoom room) {
  if (room.empty()) return;
  const auto fault_in = [this, room = std::move(room)] {
    const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    for (const auto& [begin, size] : room) {
      uintptr_t at = (uintptr_t(begin) + page - 1) & ~(page - 1);
      const uintptr_t end = (uintptr_t(begin) + size) & ~(page - 1);
      while (at < end) {
        if (stopping_.load(std::memory_order_relaxed)) return;
        if (at >= HandedOutEnd() + kFaultedInAhead) {
          std::this_thread::sleep_for(std::chrono::milliseconds(1));  // the heap takes 2 MB a millisecond at most
          continue;
        }
        // A huge page at a time, so that the thread keeps to the heap's pace.
        const uintptr_t next = std::min(end, (at & ~(kHugePage - 1)) + kHugePage);
        // MADV_POPULATE_WRITE: refused by kernels before 5.14, and then the
        // load takes its faults as before.
        if (madvise(reinterpret_cast<void*>(at), next - at, MADV_POPULATE_WRITE) != 0) return;
        at = next;
      }
    }
  };
  try {
    thread_ = std::thread(fault_in);
  } catch (const std::system_error&) {
  }  // without a thread the load takes its own faults
}

HeapFaultedInAhead::~HeapFaultedInAhead() {
  stopping_ = true;
  if (thread_.joinable()) thread_.join();
}

}  // namespace zor
