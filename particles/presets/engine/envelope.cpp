#include "particles/presets/engine/envelope.h"

namespace zor {

float Envelope(float c, float a, float b, float s, float e, float base) {
  // A fade-in that ends at 0 has no rise: a position before it is at the
  // start value.
  if (a > c) return a > 0 ? (c / a * (1 - s) + s) * base : s * base;
  if (c > b) {
    const float span = 1 - b;
    if (span == 0) return e * base;
    return ((1 - c) / span * (1 - e) + e) * base;
  }
  return base;
}

}  // namespace zor
