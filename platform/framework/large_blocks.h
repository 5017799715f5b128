#pragma once

namespace zor {

// Called once at start-up, before any thread starts. Pictures pass through
// blocks of megabytes: the decoder's buffers, decoded pictures, resampled
// levels and texture contents. By default glibc maps each such block afresh
// and unmaps it when freed, so that every picture faults its pages in again;
// and each decoding thread gets an arena of its own, which keeps the blocks
// it freed out of reach of the loading thread's next texture (a large
// project's peak grew by a third). With one arena, blocks below 32 MiB taken
// from the heap and the heap trimmed only beyond 256 MiB free, a freed block
// serves the next picture.
void KeepLargeBlocksForReuse();

}  // namespace zor
