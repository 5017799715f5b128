/*
 * Turns sizes, positions and the spin into the matrices of the ball pass. FitBackdrop comes first;
 * MeasureBall derives the eye distance and texture scale from its result, and MakeBallCamera needs
 * both. BackdropTextureMatrix then adapts the layers' texture matrix to the backdrop. Apart from
 * the shared spin phase, results depend on the arguments alone.
 */
#include "fx/renderers/glass_ball_view.h"

#include <algorithm>
#include <cmath>

#include "core/math/matrix.h"
#include "fx/renderers/renderer_math.h"

namespace zor {
namespace {

constexpr float kQuarterPi = 0.7853982f;
constexpr float kNear = 1, kFar = 3000;

float Frac(float v) { return v - std::floor(v); }

}  // namespace

BackdropFit FitBackdrop(Vec2 backdrop, Vec2 view, Vec2 backBuffer, bool viewPushed, const Matrix& pictureView) {
  const int a = TruncToInt(view.x), b = TruncToInt(view.y);
  QuadRect q = FitRectToAspect(uint32_t(std::max(backdrop.x, 0.0f)), uint32_t(std::max(backdrop.y, 0.0f)), a, b);
  float sx = 1, sy = 1;
  if (!viewPushed) {
    sx = backBuffer.x / DivisorSize(float(a));
    sy = backBuffer.y / DivisorSize(float(b));
  }
  const RectF fitted = q.Rect();
  BackdropFit fit;
  const float left = fitted.x * sx, top = fitted.y * sy, width = fitted.width * sx, height = fitted.height * sy;
  fit.scaleX = pictureView.m[0][0];
  fit.scaleY = pictureView.m[1][1];
  // The matrix moves in backdrop pixels, so the move is rescaled to the fitted size: 100 pixels on
  // a 1000 wide backdrop fitted to 500 become 50.
  fit.offsetX = pictureView.m[3][0] * width / DivisorSize(backdrop.x);
  fit.offsetY = pictureView.m[3][1] * height / DivisorSize(backdrop.y);
  fit.rect = {left + fit.offsetX, top + fit.offsetY, width * fit.scaleX, height * fit.scaleY};

  // The share of the view the backdrop covers, each margin counted as whole
  // pixels plus one.
  const float x = left * fit.scaleX, y = top * fit.scaleY;
  const float w = width * fit.scaleX, h = height * fit.scaleY;
  // With scale 1, a 600 wide fit at left 100 gives 600 / (2 * 101 + 600), about 0.75.
  fit.ratioX = w / DivisorSize(2 * float(TruncToInt(x) + 1) + w);
  fit.ratioY = h / DivisorSize(2 * float(TruncToInt(y) + 1) + h);

  const float vw = float(a) * sx, vh = float(b) * sy;
  const RectF& r = fit.rect;
  const float right = r.x + r.width, bottom = r.y + r.height;
  // The side bars take the full height and the other two only the backdrop's width, so they don't
  // overlap at the corners. The clamps leave an empty bar where the backdrop overhangs the view.
  fit.bars[0] = {0, 0, std::max(r.x, 0.0f), vh};
  fit.bars[1] = {right, 0, std::max(vw - right, 0.0f), vh};
  fit.bars[2] = {r.x, 0, r.width, std::max(r.y, 0.0f)};
  fit.bars[3] = {r.x, bottom, r.width, std::max(vh - bottom, 0.0f)};
  return fit;
}

// With a default fit, size 100 and lens 0 give distance -600, scale 1.49 * 1.05 and swing 0.125.
// Size 50 moves the eye back to -960, so the ball looks smaller; lens 100 multiplies the scale by
// 1.5.
BallMetrics MeasureBall(uint32_t size, uint32_t lens, const BackdropFit& fit) {
  const float s = float(size), e = float(lens) * 0.5f;
  BallMetrics m;
  m.distance = -600.0f / (s * 0.75f / 100.0f + 0.25f) / DivisorSize(fit.ratioY * fit.scaleX);
  m.scale = (fit.ratioY * s * fit.scaleX / 100.0f * 1.105f + 0.385f) * 1.05f * (e / 100.0f + 1.0f);
  m.swing = e * 0.125f / 100.0f + 0.125f;
  return m;
}

BallCamera MakeBallCamera(const BallView& v, const BackdropFit& fit, const BallMetrics& m, bool ballItself) {
  const float W = DivisorSize(v.frame.x), H = DivisorSize(v.frame.y);
  const float rx = DivisorSize(fit.ratioX), ry = DivisorSize(fit.ratioY);
  // Offsets grow with the eye distance so that the ball keeps its place on screen when its size
  // changes: x 100 at distance -960 becomes 160. Dividing by +600 for y flips it, as the distance
  // is negative.
  float bx = ((float(v.ballX) + 250) * fit.scaleX - 250 + fit.offsetX * 500 / W / rx) * (m.distance / -600);
  float by = ((float(v.ballY) + 250) * fit.scaleY - 250 + fit.offsetY * 500 / H / ry) * (m.distance / 600);
  if (v.backdropMode == 1) {
    by *= fit.ratioY;
    bx *= v.view.x / DivisorSize(v.view.y) * fit.ratioX;
  }
  const float pictureAspect = v.picture.x / DivisorSize(v.picture.y);
  float ox = 0, oy = 0;
  if (ballItself) {
    // The lens is halved as an integer here, unlike in MeasureBall: 51 counts as 25.
    const float d = 1.5f - float(v.lens / 2) * 0.02f * 0.5f;
    ox = m.swing * v.spinValue - bx / W * d / DivisorSize(pictureAspect);
    oy = by / H * d;
  }

  BallCamera c;
  c.world = MatrixTranslation(bx, by, 0);
  c.view = MatrixLookAtLH({0, 0, m.distance}, {0, 0, 0}, {0, 1, 0});
  c.projection = MatrixPerspectiveFovLH(kQuarterPi, DivisorSize(v.view.x / DivisorSize(v.view.y)), kNear, kFar);

  const float aspect =
      !ballItself && v.backdropMode != 0 ? v.backdrop.x / DivisorSize(v.backdrop.y) : pictureAspect;
  const Matrix p = MatrixPerspectiveFovLH(kQuarterPi, DivisorSize(aspect), kNear, kFar);
  const float* eye = c.view.m[3];
  // The length of the view's translation row is the eye distance. A larger m.scale raises l and so
  // shrinks the span of texture coordinates across the ball.
  const float k = std::sqrt(eye[0] * eye[0] + eye[1] * eye[1] + eye[2] * eye[2]);
  const float l = p.m[2][2] * (k * (ballItself ? m.scale : fit.ratioY)) + p.m[2][3];
  c.texture.m[0][0] = p.m[0][0] / l * 0.5f;
  c.texture.m[1][1] = p.m[1][1] / l * -0.5f;
  // Only the fraction of ox is kept, so the u shift stays bounded however far the spin runs.
  c.texture.m[3][0] = Frac(ox) + 0.5f;
  c.texture.m[3][1] = oy + 0.5f;
  return c;
}

Matrix BackdropTextureMatrix(const Matrix& layers, const BackdropFit& fit, Vec2 frame) {
  const float W = DivisorSize(frame.x), H = DivisorSize(frame.y);
  Matrix t = layers;
  t.m[0][0] /= fit.scaleX;
  t.m[1][1] /= fit.scaleY;
  t.m[3][0] = (t.m[3][0] - fit.offsetX / W / DivisorSize(fit.ratioX)) / fit.scaleX;
  t.m[3][1] = (t.m[3][1] - fit.offsetY / H / DivisorSize(fit.ratioY)) / fit.scaleY;
  return t;
}

// Several balls may step the shared phase in one frame: a second call with the same t adds
// nothing.
void GlassBallSpin::Advance(float t, float speedFactor) {
  if (!started) {
    last = t;
    started = true;
  }
  phase += (t - last) * speedFactor * 0.0625f;
  last = t;
}

GlassBallSpin& SharedGlassBallSpin() {
  static GlassBallSpin spin;
  return spin;
}

// Phase 0 gives 1, 0.5 gives 0, 1 gives -1, and 2 is back at 1.
float SwingValue(float phase) { return std::fabs(Frac(0.5f * phase) * 2 - 1) * 2 - 1; }

// The two spans meet at `at`, so they cover the target without a gap. Phase 0.5 and width 800 give
// 200..1000 and -600..200 in mode 2, but 600..1400 and -200..600 in mode 1.
std::array<Vec2, 2> ScrollSpans(int32_t mode, float phase, float width) {
  const float f = Frac(mode == 1 ? -0.5f * phase : 0.5f * phase);
  const float at = width * f;
  return {Vec2{at, width + at}, Vec2{at - width, at}};
}

}  // namespace zor
