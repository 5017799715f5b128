#pragma once
// Where the glass ball sits and what it shows: the backdrop fitted into the
// view, the ball's distance and scale that follow from it, its camera and the
// texture matrix that turns camera-space positions into picture coordinates,
// and the spin that moves the picture inside it. Plain functions of their
// inputs; a size of 0 (a zero view, a missing picture) divides as 1.
#include <array>
#include <cstdint>

#include "core/math/types.h"
#include "player/device/quad_rect.h"

namespace zor {

// The backdrop fitted into the view, in back-buffer pixels (view pixels while a
// view is pushed), and the shares of the view it covers.
struct BackdropFit {
  float ratioX = 1, ratioY = 1;   // share of the view's width and height
  float scaleX = 1, scaleY = 1;   // of the backdrop's placing matrix
  float offsetX = 0, offsetY = 0;
  RectF rect;                     // where the backdrop quad lies
  RectF bars[4];                  // the view left, right, above and below it
};

// `backdrop` contain-fitted into a view of `view` pixels, scaled to the back
// buffer `backBuffer` unless `viewPushed`, then scaled and moved by
// `pictureView`: the matrix that placed the backdrop in the view (a cover fit
// scales it about the view's centre) times the view matrix.
BackdropFit FitBackdrop(Vec2 backdrop, Vec2 view, Vec2 backBuffer, bool viewPushed, const Matrix& pictureView);

struct BallMetrics {
  float distance = -600;  // eye distance of the ball camera (negative: in front)
  float scale = 1;        // how much of the picture the ball shows
  float swing = 0.125f;   // texture-space reach of the swing
};

// For a ball of `size` percent and lens strength `lens` over `fit`.
BallMetrics MeasureBall(uint32_t size, uint32_t lens, const BackdropFit& fit);

// What the ball camera is worked out from.
struct BallView {
  Vec2 frame;          // back-buffer size, or the pushed view's size (truncated)
  Vec2 view;           // the view record's size
  Vec2 picture;        // the slide picture's size
  Vec2 backdrop;       // the backdrop picture's size
  int32_t backdropMode = 0;
  int32_t ballX = 0, ballY = 0;
  uint32_t lens = 0;
  float spinValue = 0;
};

struct BallCamera {
  Matrix world, view, projection;
  Matrix texture;  // camera-space position to stage-1 coordinates (COUNT2)
};

// The transforms of the ball pass: `ballItself` for the ball (the picture,
// swung and moved with the ball), clear for the layers over it (the backdrop's
// coordinates).
BallCamera MakeBallCamera(const BallView& v, const BackdropFit& fit, const BallMetrics& m, bool ballItself);

// The mask layer reads the backdrop quad: the layers' texture matrix undone by
// the backdrop's own scale and offset in a frame of `frame` pixels.
Matrix BackdropTextureMatrix(const Matrix& layers, const BackdropFit& fit, Vec2 frame);

// ---- spin ----

// The spin phase every glass ball shares, stepped by the unclamped time since
// the previous step (the first step takes its own time as the previous one).
struct GlassBallSpin {
  float phase = 0;
  float last = 0;
  bool started = false;

  void Advance(float t, float speedFactor);
};
GlassBallSpin& SharedGlassBallSpin();

// Swing mode: a triangle wave over -1..1.
float SwingValue(float phase);
// Scroll modes 1 (left) and 2 (right): the x ranges of the two quads that
// wrap the composed slide around a target `width` pixels wide.
std::array<Vec2, 2> ScrollSpans(int32_t mode, float phase, float width);

}  // namespace zor
