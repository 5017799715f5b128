#include "platform/framework/large_blocks.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace zor {

namespace {

constexpr size_t kSmallPage = size_t{4} << 10;
constexpr size_t kHugePage = size_t{2} << 20;
constexpr size_t kMmapThreshold = size_t{32} << 20;
// Above the heap a large load is prepared with (three times a store of 100 MB
// and more), so that the prepared heap is not given back before the load.
constexpr size_t kTrimThreshold = size_t{512} << 20;
// Below the mmap threshold, so that every piece comes from the heap, and as
// large as that allows: growing the heap writes a malloc header at the seam
// between two pieces, so the huge page there is not marked and later faults
// in 512 small pages, each about as dear as a huge page on a virtual machine.
constexpr size_t kPiece = kMmapThreshold - kHugePage;

// The huge pages wholly inside [begin, begin + size), marked for the kernel.
void AdviseHugePages(void* begin, size_t size) {
  const uintptr_t first = (uintptr_t(begin) + kHugePage - 1) & ~(kHugePage - 1);
  const uintptr_t end = (uintptr_t(begin) + size) & ~(kHugePage - 1);
  if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

}  // namespace

void KeepLargeBlocksForReuse() {
  mallopt(M_ARENA_MAX, 1);
  mallopt(M_MMAP_THRESHOLD, int(kMmapThreshold));
  mallopt(M_TRIM_THRESHOLD, int(kTrimThreshold));
}

void PrepareHeapForLargeBlocks(uint64_t bytes) {
  // Freed pieces must stay in the heap: beyond the trim threshold they would
  // go back to the system, and the advice with them.
  const size_t wanted = size_t(std::min<uint64_t>(bytes, kTrimThreshold * 3 / 4));
  if (wanted < kPiece) return;
  std::vector<void*> pieces;
  pieces.reserve(wanted / kPiece + 1);
  for (size_t held = 0; held < wanted; held += kPiece) {
    void* piece = std::malloc(kPiece);
    if (!piece) break;
    pieces.push_back(piece);
    AdviseHugePages(piece, kPiece);
  }
  for (void* piece : pieces) std::free(piece);
}

void FaultInHeapPast(const void* block, size_t size) {
  // The block's own size again and a huge page: far enough that the blocks
  // the other threads take meanwhile find theirs filled, and little enough
  // that what the load leaves unused beyond its last block stays small.
  if (!block || size == 0) return;
  const uintptr_t end = uintptr_t(block) + size;
  const uintptr_t first = (end + kSmallPage - 1) & ~(kSmallPage - 1);
  const uintptr_t last = (end + size + kHugePage) & ~(kSmallPage - 1);
  const uintptr_t top = uintptr_t(sbrk(0));
  if (last > top || first >= last) return;
  madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
}

}  // namespace zor
