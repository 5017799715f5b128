#pragma once
// Rectangles as four strip corners, and the fitting of a picture into a view.
#include <cstdint>

namespace zor {

struct QuadCorner {
  float x = 0, y = 0, z = 0, u = 0, v = 0;
};

struct RectF {
  float x = 0, y = 0, width = 0, height = 0;
};

// Texture coordinates (u, v) of the strip corners c[0] to c[3] over the unit square.
inline constexpr float kStripUv[4][2] = {{0, 1}, {0, 0}, {1, 1}, {1, 0}};

// Corners in strip order: c[0] lower left, c[1] upper left, c[2] lower right,
// c[3] upper right ("lower" is the larger y).
struct QuadRect {
  QuadCorner c[4];

  QuadRect() { SetIdentity(); }
  // Positions 0, z 1, texture coordinates spanning the unit square.
  void SetIdentity();
  // Identity, then positions over the whole back buffer.
  void SetFullBackBuffer();
  // Positions in an a x b space scaled into back-buffer pixels.
  void ScaleToBackBuffer(int a, int b);
  // The identity with positions over (0, 0, w, h).
  static QuadRect FromSize(float w, float h);

  RectF Rect() const { return {c[0].x, c[1].y, c[3].x - c[0].x, c[2].y - c[1].y}; }
};

// The picture (width x height) contain-fitted and centred in (0, 0, a, b). A
// picture or view without area counts as 1 x 1 there, so nothing divides by 0.
QuadRect FitRectToAspect(uint32_t pictureWidth, uint32_t pictureHeight, int a, int b);

// Nearest integer, ties to even.
int RoundToInt(float f);

// The positive size to divide by: v itself, or 1 for a size that is not positive.
inline float DivisorSize(float v) { return v > 0.0f ? v : 1.0f; }

}  // namespace zor
