#include "core/random.h"

namespace zor {
namespace {
uint32_t g_state = 1;
}

int Rand() {
  g_state = g_state * 214013u + 2531011u;
  return static_cast<int>((g_state >> 16) & 0x7FFFu);
}

void SRand(uint32_t seed) { g_state = seed; }

uint32_t RandState() { return g_state; }

float RandUnit() { return static_cast<float>(Rand()) / static_cast<float>(kRandMax); }

int RandRange(int lo, int hi) {
  // Computed in 64 bits so that a full-range span cannot overflow or divide by zero.
  const int64_t span = static_cast<int64_t>(hi) - lo + 1;
  if (span <= 0) return lo;
  return static_cast<int>(lo + Rand() % span);
}

}  // namespace zor
