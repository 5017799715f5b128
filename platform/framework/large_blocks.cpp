#include "platform/framework/large_blocks.h"

#include <malloc.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace zor {

namespace {

constexpr size_t kMmapThreshold = size_t{32} << 20;
// Above the heap a large load is prepared with (three times a store of 100 MB
// and more), so that the prepared heap is not given back before the load.
constexpr size_t kTrimThreshold = size_t{512} << 20;
// Just below the mmap threshold, so that every piece comes from the heap.
constexpr size_t kPiece = kMmapThreshold - (size_t{2} << 20);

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

void ReturnFreePagesToSystem() { malloc_trim(0); }

}  // namespace zor
