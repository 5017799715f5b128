#pragma once
#include <cstdint>
#include <span>

namespace zor {

// A channel nominally in 0..1 as a byte: 255 from 1 up, 0 from 0 down and for
// NaN, otherwise rounded to nearest. Inline: quads by the thousand use it each
// frame.
inline uint8_t UnitToByte(float x) {
  if (x >= 1.0f) return 255;
  if (!(x > 0.0f)) return 0;
  return uint8_t(x * 255.0f + 0.5f);
}

// Colours are 0x00BBGGRR: red in the lowest byte, the top byte 0.
struct RgbaF {
  float r = 0, g = 0, b = 0, a = 1;
  friend bool operator==(const RgbaF&, const RgbaF&) = default;
};

struct GradientStop {
  float position = 0.0f;  // 0..1
  uint32_t colour = 0;
  friend bool operator==(const GradientStop&, const GradientStop&) = default;
};

// Hue in whole degrees (not wrapped: 360 and above take the last sector),
// saturation and brightness in percent; alpha is 1.
RgbaF HsbToRgba(uint32_t hue, uint32_t saturation, uint32_t brightness);

// Linear blend between the stops around x, which are expected in ascending
// order of position. 0 outside 0..1, at or beyond the last stop, and for
// fewer than two stops. x before the first stop takes the first colour.
uint32_t GradientColorAt(std::span<const GradientStop> stops, float x);

// The list entry nearest to x spread over the list; x outside 0..1 takes the
// nearest end, an empty list gives 0.
uint32_t ListColorAt(std::span<const uint32_t> colours, float x);

}  // namespace zor
