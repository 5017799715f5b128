#pragma once
// The pulses of the light effects at effect time t, each 0 to 1.
#include <cmath>

#include "core/noise/noise.h"

namespace zor {

// (sin(0.2 t) + 1) / 2.
inline float SinePulse(float t) { return (std::sin(0.2f * t) + 1.0f) * 0.5f; }
// A sine pulse switched on above one half.
inline float SquarePulse(float sine) { return sine > 0.5f ? 1.0f : 0.0f; }
// Two octaves of value noise at 10 t, moved into 0..1.
inline float NoisePulse(float t) { return (float(ValueNoise1D(2, 10.0 * double(t), 75.0, 0.5)) + 1.0f) * 0.5f; }

}  // namespace zor
