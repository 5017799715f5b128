#include "core/random.h"

namespace zor {
namespace {
uint32_t g_state = 1;
}

int Rand() {
  g_state = RandNext(g_state);
  return RandDrawOf(g_state);
}

void SRand(uint32_t seed) { g_state = seed; }

uint32_t RandState() { return g_state; }

void RandSkip(uint64_t draws) {
  // The step x -> a x + c applied 2^k times is again such a step (A, C); the
  // set bits of `draws` pick which of those powers to apply.
  uint32_t a = 214013u, c = 2531011u;
  for (; draws != 0; draws >>= 1) {
    if (draws & 1) g_state = g_state * a + c;
    c = c * (a + 1u);
    a = a * a;
  }
}

float RandUnit() { return RandUnitOf(Rand()); }

int RandRange(int lo, int hi) {
  // Computed in 64 bits so that a full-range span cannot overflow or divide by zero.
  const int64_t span = static_cast<int64_t>(hi) - lo + 1;
  if (span <= 0) return lo;
  return static_cast<int>(lo + Rand() % span);
}

}  // namespace zor
