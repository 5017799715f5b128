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
// A float in [lo, hi]: RandUnit() * (hi - lo) + lo.
inline float RandUniform(float lo, float hi) { return RandUnit() * (hi - lo) + lo; }

// The sequence one state at a time, for a loop that keeps the state in a
// register rather than in memory behind a call: it reads it with RandState,
// hands it back with SRand before anything else draws, and may then pick
// between draws without branching on them.
constexpr uint32_t RandNext(uint32_t state) { return state * 214013u + 2531011u; }
constexpr int RandDrawOf(uint32_t state) { return static_cast<int>((state >> 16) & 0x7FFFu); }
constexpr float RandUnitOf(int draw) { return static_cast<float>(draw) / static_cast<float>(kRandMax); }

// An integer in [lo, hi]: lo + rand mod (hi - lo + 1).
int RandRange(int lo, int hi);

}  // namespace zor
