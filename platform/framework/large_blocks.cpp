#include "platform/framework/large_blocks.h"

#include <malloc.h>

namespace zor {

void KeepLargeBlocksForReuse() {
  mallopt(M_ARENA_MAX, 1);
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
}

}  // namespace zor
