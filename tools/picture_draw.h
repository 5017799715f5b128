#pragma once
// Pictures drawn in code for the build tools: a pixel buffer, colour and
// blending helpers, tileable value noise and the default landscape.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace zor::tools {

inline constexpr float kPi = 3.14159265f;

struct Image {
  int w, h;
  std::vector<uint32_t> argb;
  Image(int width, int height, uint32_t fill = 0) : w(width), h(height), argb(size_t(width) * height, fill) {}
  uint32_t& At(int x, int y) { return argb[size_t(y) * w + x]; }
};

inline float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
inline uint8_t Byte(float v) { return uint8_t(std::lround(Clamp01(v) * 255.0f)); }
inline uint32_t Argb(float a, float r, float g, float b) {
  return uint32_t(Byte(a)) << 24 | uint32_t(Byte(r)) << 16 | uint32_t(Byte(g)) << 8 | Byte(b);
}
inline uint32_t Grey(float v) { return Argb(1, v, v, v); }
inline float Smooth(float e0, float e1, float x) {
  const float t = Clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}
inline float Mix(float a, float b, float t) { return a + (b - a) * t; }

// Deterministic lattice noise, 0..1.
float Hash(int x, int y, int seed);
// Value noise tileable with period `period` cells.
float ValueNoise(float x, float y, int period, int seed);
// Octaves of value noise over a tile of `size` pixels, 0..1.
float Fractal(int px, int py, int size, int cells, int octaves, int seed);

// A grey square of fractal noise.
Image Noise(int size, int cells, int octaves, int seed);
// A puff of fog (128 x 128): grainy, soft towards its edge.
Image FogPuff();
// Default slide picture: dusk sky, a low sun, two ranges of hills and a lake (512 x 256).
Image Landscape();

}  // namespace zor::tools
