#pragma once
// Small numeric helpers the picture renderers share.
#include <cmath>
#include <cstdint>

namespace zor {

// v truncated toward zero as an int: out-of-range values stop at the int's
// limits and NaN gives 0, where a plain conversion would be undefined (stored
// sizes can make any float here).
inline int32_t TruncToInt(float v) {
  if (!(v == v)) return 0;
  if (v >= 2147483648.0f) return INT32_MAX;
  if (v <= -2147483648.0f) return INT32_MIN;
  return int32_t(v);
}

// A stored COLORREF (0x00BBGGRR) as the device's 0x00RRGGBB.
inline uint32_t RgbOfColorref(uint32_t colorref) {
  return (colorref & 0xFFu) << 16 | (colorref & 0xFF00u) | (colorref >> 16 & 0xFFu);
}

}  // namespace zor
