#include "core/colour/colour_math.h"

#include <algorithm>
#include <cmath>

namespace zor {
namespace {

float Percent(uint32_t v) { return static_cast<float>(static_cast<double>(v)) * 0.01f; }

uint32_t Channel(uint32_t colour, int shift) { return (colour >> shift) & 0xFFu; }

// The low byte of c truncated toward zero. From 2^31 on a float is a multiple
// of 256, so its low byte is 0; infinities and NaN count the same. That keeps
// the conversion defined for every blend the stops can ask for.
uint32_t TruncatedLowByte(float c) {
  if (!(std::fabs(c) < 2147483648.0f)) return 0;
  return static_cast<uint32_t>(static_cast<int32_t>(c)) & 0xFFu;
}

}  // namespace

RgbaF HsbToRgba(uint32_t hue, uint32_t saturation, uint32_t brightness) {
  const float s = Percent(saturation);
  const float v = Percent(brightness);
  if (s == 0.0f) return {v, v, v, 1.0f};
  const float h = static_cast<float>(static_cast<double>(hue)) / 60.0f;
  const int sector = static_cast<int>(std::floor(h));
  const float f = h - static_cast<float>(sector);
  const float p = (1.0f - s) * v;
  const float q = (1.0f - f * s) * v;
  const float t = (1.0f - (1.0f - f) * s) * v;
  switch (sector) {
    case 0: return {v, t, p, 1.0f};
    case 1: return {q, v, p, 1.0f};
    case 2: return {p, v, t, 1.0f};
    case 3: return {p, q, v, 1.0f};
    case 4: return {t, p, v, 1.0f};
    default: return {v, p, q, 1.0f};
  }
}

uint32_t GradientColorAt(std::span<const GradientStop> stops, float x) {
  if (x < 0.0f || x > 1.0f || stops.size() < 2) return 0;
  size_t i = 1;
  while (i < stops.size() && !(stops[i].position > x)) ++i;
  if (i == stops.size()) return 0;
  const GradientStop& a = stops[i - 1];
  const GradientStop& b = stops[i];
  // Below the first stop sorted stops extend their first blend, as stored
  // gradients expect. Stops out of order or sharing a position have no blend to
  // extend; there t is kept within [0, 1].
  float t = (x - a.position) / (b.position - a.position);
  if (!(a.position < b.position)) t = std::isnan(t) ? 0.0f : std::clamp(t, 0.0f, 1.0f);
  uint32_t result = 0;
  for (int shift : {0, 8, 16}) {
    const float ca = static_cast<float>(Channel(a.colour, shift));
    const float cb = static_cast<float>(Channel(b.colour, shift));
    result |= TruncatedLowByte((cb - ca) * t + ca) << shift;
  }
  return result;
}

uint32_t ListColorAt(std::span<const uint32_t> colours, float x) {
  if (colours.empty()) return 0;
  const double k = std::floor(static_cast<double>(static_cast<float>(colours.size() - 1) * x) + 0.5);
  if (!(k > 0.0)) return colours.front();
  if (k >= static_cast<double>(colours.size() - 1)) return colours.back();
  return colours[static_cast<size_t>(k)];
}

}  // namespace zor
