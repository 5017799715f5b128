/*
 * Computes pictures pixel by pixel from formulas, so equal arguments give equal images. Hash gives
 * each lattice point a value, ValueNoise blends the four around a position, and Fractal layers
 * octaves of that for Noise and FogPuff. Landscape uses only gradients and sines.
 */
#include "tools/picture_draw.h"

namespace zor::tools {

float Hash(int x, int y, int seed) {
  // Unsigned arithmetic lets negative coordinates and large products wrap, where signed overflow
  // would be undefined.
  uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return float((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}
float ValueNoise(float x, float y, int period, int seed) {
  const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
  const float fx = Smooth(0, 1, x - x0), fy = Smooth(0, 1, y - y0);
  // The second modulo handles negative indices: with period 4, -1 becomes 3 and 4 becomes 0, so
  // opposite edges match.
  const auto h = [&](int i, int j) { return Hash(((i % period) + period) % period, ((j % period) + period) % period, seed); };
  return Mix(Mix(h(x0, y0), h(x0 + 1, y0), fx), Mix(h(x0, y0 + 1), h(x0 + 1, y0 + 1), fx), fy);
}
float Fractal(int px, int py, int size, int cells, int octaves, int seed) {
  float sum = 0, amp = 0.5f, norm = 0;
  for (int o = 0; o < octaves; ++o, cells *= 2, amp *= 0.5f) {
    // Passing the doubled cells as the period too keeps each octave repeating every `size` pixels.
    sum += amp * ValueNoise(float(px) * cells / size, float(py) * cells / size, cells, seed + o);
    norm += amp;
  }
  // Four octaves weigh 0.9375 together; dividing restores the 0..1 range.
  return sum / norm;
}

Image Noise(int size, int cells, int octaves, int seed) {
  Image img(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) img.At(x, y) = Grey(Fractal(x, y, size, cells, octaves, seed));
  return img;
}

Image FogPuff() {
  Image img(128, 128);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) {
      const float d = std::hypot(x - 63.5f, y - 63.5f) / 64;
      // Alpha is zero from 64 pixels off centre, leaving the corners transparent.
      img.At(x, y) = Argb(Clamp01(1 - d) * Fractal(x, y, 128, 4, 4, 57), 0.9f, 0.92f, 0.95f);
    }
  return img;
}

Image Landscape() {
  Image img(512, 256);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 512; ++x) {
      const float t = y / 255.0f;
      const float dx = (x - 340) / 40.0f, dy = (y - 120) / 40.0f;
      const float sun = std::exp(-(dx * dx + dy * dy) * 1.5f);
      float r = Mix(0.18f, 0.98f, t) + sun, g = Mix(0.2f, 0.55f, t) + 0.8f * sun, b = Mix(0.45f, 0.35f, t) + 0.3f * sun;
      const float far = 130 - 18 * std::sin(x * 0.02f) - 10 * std::sin(x * 0.051f + 1);
      const float near = 150 - 14 * std::sin(x * 0.013f + 2) - 6 * std::sin(x * 0.07f);
      // Later layers overwrite earlier ones, so far hills, near hills and lake must stay in this
      // order.
      if (y > far) r = 0.35f, g = 0.25f, b = 0.4f;
      if (y > near) r = 0.12f, g = 0.12f, b = 0.2f;
      if (y > 165) {  // the lake mirrors the sky with ripples
        // Reflects about row 165: row 200 takes the sky colour of row 130, give or take 2.
        const float m = 330 - y + 2 * std::sin(y * 0.9f + x * 0.03f);
        const float mt = Clamp01(m / 255.0f);
        r = 0.7f * Mix(0.18f, 0.98f, mt), g = 0.7f * Mix(0.2f, 0.55f, mt), b = 0.2f + 0.6f * Mix(0.45f, 0.35f, mt);
      }
      img.At(x, y) = Argb(1, r, g, b);
    }
  return img;
}

}  // namespace zor::tools
