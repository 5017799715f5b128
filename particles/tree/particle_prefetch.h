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
#include <cstring>

#include "particles/tree/particle.h"

namespace zor {
namespace detail {

[[gnu::always_inline]] inline void PrefetchBytes(const void* at, size_t size) {
  const uintptr_t first = reinterpret_cast<uintptr_t>(at);
  for (uintptr_t line = first & ~uintptr_t(63); line < first + size; line += 64)
    __builtin_prefetch(reinterpret_cast<const void*>(line));
}

// The address a safe pointer keeps, read without following it: its holder,
// which has the object right behind it when the object was made by Make
// (records and transforms are).
template <class T>
[[gnu::always_inline]] inline const void* HolderAddress(const TQ_SafePtr<T>& p) {
  static_assert(sizeof p == sizeof(const void*));
  const void* holder;
  std::memcpy(&holder, static_cast<const void*>(&p), sizeof holder);
  return holder;
}

// The holder in front of an object made by Make, rounded up.
constexpr size_t kHolderBytes = 32;

}  // namespace detail

// Call at place i of an in-order walk of `list` that reads the records only.
[[gnu::always_inline]] inline void PrefetchRecordAhead(const ParticleList& list, size_t i) {
  constexpr size_t kAhead = 8;
  if (i + kAhead < list.size())
    detail::PrefetchBytes(detail::HolderAddress(list[i + kAhead]), detail::kHolderBytes + sizeof(PtclSysParticle));
}

// Call at place i of an in-order walk of `list` that steps the particles.
[[gnu::always_inline]] inline void PrefetchStepAhead(const ParticleList& list, size_t i) {
  constexpr size_t kTransformListAhead = 4, kTransformsAhead = 2;
  PrefetchRecordAhead(list, i);
  if (i + kTransformListAhead < list.size())
    if (const PtclSysParticle* p = list[i + kTransformListAhead].Get())
      detail::PrefetchBytes(p->transforms.data(), p->transforms.size() * sizeof(p->transforms[0]));
  if (i + kTransformsAhead < list.size())
    if (const PtclSysParticle* p = list[i + kTransformsAhead].Get())
      for (const TQ_SafePtr<ZOR_PtclTransform>& t : p->transforms)
        detail::PrefetchBytes(detail::HolderAddress(t), detail::kHolderBytes + 64);
}

}  // namespace zor
