#pragma once
#include <cstdint>

namespace zor {

// The one random generator of the program. Every draw the engine makes goes
// through it, in a fixed order, so a seeded show replays identically.
// Sequence: state = state * 214013 + 2531011 (mod 2^32), draw = (state >> 16) & 0x7FFF.
inline constexpr int kRandMax = 32767;

int Rand();
void SRand(uint32_t seed);
uint32_t RandState();  // for tests that save and restore the sequence
// Moves the sequence on by `draws` draws without making them, in a time that
// grows with the number of bits of `draws`: the state is the one those draws
// would have left.
void RandSkip(uint64_t draws);

// A float in [0, 1], both ends possible: rand / 32767 in single precision.
float RandUnit();
// An integer in [lo, hi]: lo + rand mod (hi - lo + 1).
int RandRange(int lo, int hi);

}  // namespace zor
