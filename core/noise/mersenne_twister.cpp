/*
 * Generates 32-bit pseudo-random words in batches: Twist rewrites the whole state at once, and
 * Next hands its words out one by one with their bits mixed.
 */
#include "core/noise/mersenne_twister.h"

namespace zor {

MersenneTwister::MersenneTwister(uint32_t seed) {
  state_[0] = seed;
  for (int i = 1; i < kWords; ++i) {
    const uint32_t prev = state_[static_cast<std::size_t>(i - 1)];
    state_[static_cast<std::size_t>(i)] = 1812433253u * (prev ^ (prev >> 30)) + static_cast<uint32_t>(i);
  }
}

void MersenneTwister::Twist() {
  constexpr int kShift = 397;
  // Works in place and in ascending order: from i = 227 on, the word 397 ahead wraps round to one
  // already rewritten.
  for (int i = 0; i < kWords; ++i) {
    const uint32_t y = (state_[static_cast<std::size_t>(i)] & 0x80000000u) |
                       (state_[static_cast<std::size_t>((i + 1) % kWords)] & 0x7FFFFFFFu);
    uint32_t next = state_[static_cast<std::size_t>((i + kShift) % kWords)] ^ (y >> 1);
    if (y & 1u) next ^= 0x9908B0DFu;
    state_[static_cast<std::size_t>(i)] = next;
  }
  index_ = 0;
}

uint32_t MersenneTwister::Next() {
  if (index_ >= kWords) Twist();
  uint32_t y = state_[static_cast<std::size_t>(index_++)];
  y ^= y >> 11;
  y ^= (y << 7) & 0x9D2C5680u;
  y ^= (y << 15) & 0xEFC60000u;
  y ^= y >> 18;
  return y;
}

uint32_t MersenneTwister::Below(uint32_t bound) {
  // Reject the top partial block so every result is equally likely.
  const uint32_t limit = UINT32_MAX - UINT32_MAX % bound;
  // For bound 10 the limit is 4294967290, so the six highest draws are thrown away.
  uint32_t r = Next();
  while (r >= limit) r = Next();
  return r % bound;
}

}  // namespace zor
