#pragma once
// A walk over a node's particle list in order meets one cache miss after
// another for each particle: its record, then its transform list, then each
// transform, every address read from the memory the hop before brought in.
// The walk asks for them early instead, one stage per hop at a shrinking
// distance ahead, so that each stage finds the address it reads already in
// the cache.
//
// Everything here is forced inline: the compiler takes a function that only
// prefetches for one without effects and drops its calls before inlining it.
#include <cstddef>
#include <cstdint>

#include "particles/tree/particle.h"

namespace zor {
namespace detail {

[[gnu::always_inline]] inline void PrefetchBytes(const void* at, size_t size) {
  const uintptr_t first = reinterpret_cast<uintptr_t>(at);
  for (uintptr_t line = first & ~uintptr_t(63); line < first + size; line += 64)
    __builtin_prefetch(reinterpret_cast<const void*>(line));
}

}  // namespace detail

// A record follows its holder; a pass asks for the lines from the holder to
// the end of the last member it reads, and no further.
template <size_t kBytes>
[[gnu::always_inline]] inline void PrefetchLeadingAhead(const ParticleList& list, size_t i) {
  constexpr size_t kAhead = 8;
  if (i + kAhead < list.size()) detail::PrefetchBytes(list[i + kAhead].HolderAddress(), kBytes);
}

// The bytes of a joined block a pass reads: the sprite writer's end with the
// rotation, a step's with the size matrix.
inline constexpr size_t kRecordStart = ParticleList::value_type::JoinedBytes() - sizeof(PtclSysParticle);
inline constexpr size_t kDrawnBytes = kRecordStart + offsetof(PtclSysParticle, rotation) + sizeof(Matrix);
inline constexpr size_t kSteppedBytes = kRecordStart + offsetof(PtclSysParticle, sizeMatrix) + sizeof(Matrix);

// Call at place i of an in-order walk of `list` that writes the sprites.
[[gnu::always_inline]] inline void PrefetchDrawnAhead(const ParticleList& list, size_t i) {
  PrefetchLeadingAhead<kDrawnBytes>(list, i);
}

// A transform made by Make lies right behind its holder, and the ones each
// particle has its own of (a flow's, a picture's turn) take one 64-byte
// block with it: asking for more would mostly fetch another allocation's
// line, and a step is bound by the lines it asks the memory for.
inline constexpr size_t kTransformBytes = 64;

// Call at place i of an in-order walk of `list` that steps the particles.
[[gnu::always_inline]] inline void PrefetchStepAhead(const ParticleList& list, size_t i) {
  constexpr size_t kTransformListAhead = 4, kTransformsAhead = 2;
  PrefetchLeadingAhead<kSteppedBytes>(list, i);
  if (i + kTransformListAhead < list.size())
    if (const PtclSysParticle* p = list[i + kTransformListAhead].Get())
      detail::PrefetchBytes(p->transforms.data(), p->transforms.size() * sizeof(p->transforms[0]));
  if (i + kTransformsAhead < list.size())
    if (const PtclSysParticle* p = list[i + kTransformsAhead].Get())
      for (const TQ_SafePtr<ZOR_PtclTransform>& t : p->transforms)
        detail::PrefetchBytes(t.HolderAddress(), kTransformBytes);
}

}  // namespace zor
