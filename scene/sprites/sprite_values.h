#pragma once
// Small values every sprite field works with: uniform draws of the program's
// generator, vertex colours from a field's colour and alpha, conversions of
// stored floats that never leave the target's range, and the view size.
#include <cmath>
#include <cstdint>

#include "core/random.h"
#include "player/document/view_settings.h"

namespace zor::sprites {

// At most this many sprites live in one field; a larger stored count is kept
// and written back, the surplus is not made.
inline constexpr uint32_t kMaxLiveSprites = 1u << 20;

// A unit draw scaled into [lo, hi].
inline float Between(float unit, float lo, float hi) { return unit * (hi - lo) + lo; }
// One draw, r / 32767 scaled into [lo, hi].
inline float RandBetween(float lo, float hi) { return Between(RandUnit(), lo, hi); }
// One draw: true when it is odd.
inline bool RandOdd() { return (Rand() & 1) != 0; }

// The float truncated toward zero into a byte; NaN and everything below 1 give
// 0, everything from 255 on gives 255.
inline uint32_t ByteOf(float f) { return !(f >= 1.0f) ? 0u : f >= 255.0f ? 255u : uint32_t(f); }
// The float truncated toward zero as an unsigned value; NaN and negatives
// give 0, values past the range its largest value.
inline uint32_t UnsignedOf(float f) {
  return !(f > 0.0f) ? 0u : f >= 4294967295.0f ? 0xFFFFFFFFu : uint32_t(f);
}
// The float truncated toward zero as an int; NaN gives 0, values past the
// range the nearest end.
inline int32_t IntOf(float f) {
  if (std::isnan(f)) return 0;
  if (f >= 2147483647.0f) return INT32_MAX;
  if (f <= -2147483648.0f) return INT32_MIN;
  return int32_t(f);
}

// ARGB: the alpha byte times `fade` (truncated) over the red, green and blue
// of a COLORREF (red in its low byte).
inline uint32_t SpriteColour(uint32_t alphaByte, float fade, uint32_t colorref) {
  const uint32_t a = ByteOf(float(alphaByte) * fade);
  return a << 24 | (colorref & 0xFF) << 16 | (colorref & 0xFF00) | (colorref >> 16 & 0xFF);
}
// The same colour with its alpha byte times `factor`, truncated.
inline uint32_t ScaleAlpha(uint32_t argb, float factor) {
  return ByteOf(float(argb >> 24) * factor) << 24 | (argb & 0x00FFFFFF);
}

// The current document's view: the picture of the slide, in pixels; 0 x 0
// without a document.
struct ViewSize {
  float width, height;
};
inline ViewSize CurrentViewSize() {
  const DocViewSettings& settings = CurrentViewSettings();
  return {float(settings.pictureWidth), float(settings.pictureHeight)};
}

}  // namespace zor::sprites
