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
constexpr size_t kMmapThreshold = size_t{32} << 20;
// Above the heap a large load is prepared with (three times a store of 100 MB
// and more), so that the prepared heap is not given back before the load.
constexpr size_t kTrimThreshold = size_t{512} << 20;
// Just below the mmap threshold, so that every piece comes from the heap.
constexpr size_t kPiece = kMmapThreshold - (size_t{2} << 20);
// How far past a block's end, beyond the block's own size again, its thread
// fills the heap's pages.
constexpr size_t kFillSlack = size_t{2} << 20;

}  // namespace

void KeepLargeBlocksForReuse() {
  mallopt(M_ARENA_MAX, 1);
  mallopt(M_MMAP_THRESHOLD, int(kMmapThreshold));
  mallopt(M_TRIM_THRESHOLD, int(kTrimThreshold));
}

void PrepareHeapForLargeBlocks(uint64_t bytes) {
  // Freed pieces must stay in the heap: beyond the trim threshold they would
  // go back to the system before the load.
  const size_t wanted = size_t(std::min<uint64_t>(bytes, kTrimThreshold * 3 / 4));
  if (wanted < kPiece) return;
  std::vector<void*> pieces;
  pieces.reserve(wanted / kPiece + 1);
  for (size_t held = 0; held < wanted; held += kPiece) {
    void* piece = std::malloc(kPiece);
    if (!piece) break;
    pieces.push_back(piece);
  }
  for (void* piece : pieces) std::free(piece);
}

void FaultInHeapPast(const void* block, size_t size) {
  // The block's own size again and a little more: far enough that the blocks
  // the other threads take meanwhile find theirs filled, and little enough
  // that what the load leaves unused beyond its last block stays small.
  if (!block || size == 0) return;
  const uintptr_t end = uintptr_t(block) + size;
  const uintptr_t first = (end + kSmallPage - 1) & ~(kSmallPage - 1);
  const uintptr_t last = (end + size + kFillSlack) & ~(kSmallPage - 1);
  const uintptr_t top = uintptr_t(sbrk(0));
  if (last > top || first >= last) return;
  madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
}

}  // namespace zor
