#pragma once
#include <cstdint>

namespace zor {

// Called once at start-up, before any thread starts. Pictures pass through
// blocks of megabytes: the decoder's buffers, decoded pictures, resampled
// levels and texture contents. By default glibc maps each such block afresh
// and unmaps it when freed, so that every picture faults its pages in again;
// and each decoding thread gets an arena of its own, which keeps the blocks
// it freed out of reach of the loading thread's next texture (a large
// project's peak grew by a third). With one arena, blocks below 32 MiB taken
// from the heap and the heap trimmed only beyond 512 MiB free, a freed block
// serves the next picture.
void KeepLargeBlocksForReuse();

// Before a load that will fill about `bytes` of fresh blocks (carried files,
// decoded pictures): the heap is grown by that much, capped below the trim
// threshold, and given back to the heap untouched (only the heap's own
// headers are written), so next to nothing becomes resident here, and the
// heap does not grow, a block at a time, under malloc's one lock while the
// decoding threads queue for it. The room is not marked for huge pages: on a
// virtual machine that hands freed memory back to its host, a fresh huge page
// comes from memory the host must provide again, and with eight threads
// faulting at once a load took up to a second where it takes 80 ms in small
// pages. Harmless under any allocator.
void PrepareHeapForLargeBlocks(uint64_t bytes);

// Gives the whole pages of the heap's free blocks back to the system; the
// blocks stay the heap's, and a page is faulted in afresh when one is used
// again. The show calls it after a slide switch: the blocks the slide before
// it freed lie between live ones, where the heap's own trimming (its top
// only, and only beyond the threshold above) never reaches them, and a
// looping show's resident size otherwise grew a little on every pass.
void ReturnFreePagesToSystem();

}  // namespace zor
