/*
 * Checks how a picture is placed in a view and how points travel between the two, in the render
 * context and in its view object. Most cases set up a projection, then send known points through
 * the resulting matrices or read the factors directly. Expected numbers are worked out by hand
 * from the picture and view sizes, and the context and recording device come fresh from the
 * fixture for each case.
 */
#include <gtest/gtest.h>

#include "core/math/matrix.h"
#include "core/math/vector.h"
#include "player/device/texture_maker.h"
#include "tests/player/render_fixture.h"

namespace zor::test {
namespace {

using RenderContextTest = RecordingRenderTest;

// Treats the point as a row vector, with the translation in the fourth row. There is no division
// by w, so it suits affine matrices only.
Vec3 Apply(const Vec3& p, const Matrix& m) {
  return {p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0],
          p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1],
          p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2]};
}

TEST_F(RenderContextTest, FitModesPlaceTheSourceInTheView) {
  // fw and fh are the size of the placed picture, ox and oy its offset from the view's corner.
  struct Case {
    FitMode mode;
    RectF view;
    Vec2 source;
    float fw, fh, ox, oy;
  };
  // Contain takes the smaller ratio and cover the larger. For 400 x 200 in 400 x 400 the ratios
  // are 1 and 2: contain leaves (400 - 200) / 2 = 100 above, cover gives 800 x 400 and starts at
  // (400 - 800) / 2 = -200. In the last case 1.075 wins over 1.15, giving 430 x 215 with 15 at
  // each side.
  const Case cases[] = {
      {FitContain, {0, 0, 400, 400}, {400, 200}, 400, 200, 0, 100},
      {FitCover, {0, 0, 400, 400}, {400, 200}, 800, 400, -200, 0},
      {FitContain, {0, 0, 800, 400}, {400, 200}, 800, 400, 0, 0},
      {FitCover, {0, 0, 800, 400}, {400, 200}, 800, 400, 0, 0},
      {FitStretch, {10, 20, 300, 100}, {400, 200}, 300, 100, 0, 0},
      {FitContain, {0, 0, 460, 215}, {400, 200}, 430, 215, 15, 0},
  };
  for (const Case& c : cases) {
    context_.SetupPictureProjection(c.view, c.source, c.mode);
    const Vec3 origin = Apply({0, 0, 0}, context_.pictureToTarget);
    const Vec3 corner = Apply({c.source.x, c.source.y, 0}, context_.pictureToTarget);
    EXPECT_FLOAT_EQ(origin.x, c.view.x + c.ox) << c.mode;
    EXPECT_FLOAT_EQ(origin.y, c.view.y + c.oy) << c.mode;
    EXPECT_FLOAT_EQ(corner.x - origin.x, c.fw) << c.mode;
    EXPECT_FLOAT_EQ(corner.y - origin.y, c.fh) << c.mode;
    const Vec3 back = Apply(corner, context_.targetToPicture);
    EXPECT_NEAR(back.x, c.source.x, 1e-3);
    EXPECT_NEAR(back.y, c.source.y, 1e-3);
  }
  // The context keeps the values of the last setup, here the last case.
  EXPECT_EQ(context_.viewSize.x, 460);
  EXPECT_EQ(context_.fitMode, FitContain);
}

TEST_F(RenderContextTest, BorderBarsSurroundTheSource) {
  context_.CreateBorderQuads();
  context_.SetupPictureProjection({0, 0, 400, 400}, {400, 200}, FitContain);
  // The bars lie above, left of, below and right of the picture, in picture units. They reach 1000
  // units beyond its edges, so 400 becomes 1400 and 200 becomes 1200, and they overlap at the
  // corners.
  const float expected[4][4][2] = {
      {{1400, -1000}, {1400, 0}, {-1000, -1000}, {-1000, 0}},
      {{-1000, -1000}, {0, -1000}, {-1000, 1200}, {0, 1200}},
      {{-1000, 1200}, {-1000, 200}, {1400, 1200}, {1400, 200}},
      {{1400, 1200}, {400, 1200}, {1400, -1000}, {400, -1000}},
  };
  for (int b = 0; b < 4; ++b) {
    auto* v = context_.borderBars[b].vertices.Lock<WorldColoredVertex>();
    ASSERT_NE(v, nullptr);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(v[i].x, expected[b][i][0]) << b << " " << i;
      EXPECT_EQ(v[i].y, expected[b][i][1]) << b << " " << i;
      EXPECT_EQ(v[i].colour, 0xFF000000u);
    }
    context_.borderBars[b].vertices.Unlock();
  }
}

TEST_F(RenderContextTest, WorldTransformPassesThroughCameraOnlyWhileItMoves) {
  const Matrix object = MatrixTranslation(1, 2, 3);
  // A scale and a shift make the order visible: x = 1 becomes 1 x 2 + 10 = 12, while the reverse
  // order would give 22.
  context_.cameraWorld = MatrixScaling(2, 2, 1);
  context_.parallax = MatrixTranslation(10, 0, 0);
  context_.fitMode = FitContain;
  EXPECT_EQ(context_.WorldOf(object), object);  // still: parallax has no effect
  context_.cameraMoving = true;
  EXPECT_EQ(context_.WorldOf(object), object * context_.cameraWorld * context_.parallax);
  // This mode leaves the camera out even while it moves.
  context_.fitMode = FitTarget;
  EXPECT_EQ(context_.WorldOf(object), object);
  context_.SetWorldTransform(object);
  EXPECT_EQ(Device().GetTransform(gfx::D3DTS_WORLD), object);
}

TEST_F(RenderContextTest, ScreenPointsMapBackIntoThePicture) {
  context_.MapViewport(QuadRect::FromSize(800, 600), {nullptr, 400, 200, 0.5f}, {nullptr, 400, 200, 0.5f},
                       FitContain, false);
  DocViewSettings s;
  // The picture doubles to 800 x 400 and is centred from y = 100 to 500. Corner 1 is the upper
  // left, corner 0 the lower left, so the two points below must map to (0, 0) and (400, 200). The
  // depth passes through unchanged.
  s.fitted = FitRectToAspect(400, 200, 800, 600);
  s.pictureWidth = 400;
  s.pictureHeight = 200;
  const Vec3 corner = ScreenToScenePoint(s, s.fitted.c[1].x, s.fitted.c[1].y, 7);
  EXPECT_FLOAT_EQ(corner.x, 0);
  EXPECT_FLOAT_EQ(corner.y, 0);
  EXPECT_EQ(corner.z, 7);
  const Vec3 far = ScreenToScenePoint(s, s.fitted.c[3].x, s.fitted.c[0].y, 0);
  EXPECT_FLOAT_EQ(far.x, 400);
  EXPECT_FLOAT_EQ(far.y, 200);
  // Nothing fitted yet: the point lies outside every picture, and is a number.
  const Vec3 none = ScreenToScenePoint(DocViewSettings{}, 10, 10, 0);
  EXPECT_TRUE(std::isfinite(none.x));
  EXPECT_LT(none.x, -1e30f);
}

TEST_F(RenderContextTest, ViewFillFactorsPerMode) {
  RenderContextView& v = *context_.view;
  v.SetupPictureProjection(400, 400, 400, 200, FitContain, true);
  EXPECT_EQ(v.invScaleX, 1.0f);
  EXPECT_EQ(v.fitRect[1], 100);
  EXPECT_EQ(v.fitRect[3], 300);
  EXPECT_FLOAT_EQ(v.pictureScale, 1.0f);
  v.SetupPictureProjection(400, 400, 400, 200, FitCover, true);
  EXPECT_FLOAT_EQ(v.invScaleX, 0.5f);  // (2 x 100 + 200) / 200 = 2
  // At scale 2 only 200 of the 400 picture units fit across, so 100 are hidden on the left.
  EXPECT_FLOAT_EQ(v.offsetX, -100.0f);
  v.SetupPictureProjection(400, 400, 400, 200, FitStretch, true);
  EXPECT_FLOAT_EQ(v.invScaleX, 1.0f);
  // The factors are inverse scales: a height of 200 stretched to 400 gives 0.5.
  EXPECT_FLOAT_EQ(v.invScaleY, 0.5f);
  EXPECT_EQ(Device().GetTransform(gfx::D3DTS_PROJECTION), v.projection);
}

// View and picture sizes act as divisors in the fit, so a zero in either must not let infinities
// or NaN into the matrices. Both ways of setting up the projection are tried in each mode.
TEST_F(RenderContextTest, ZeroSizesGiveFiniteMatrices) {
  for (const auto& [view, source] : {std::pair<RectF, Vec2>{{0, 0, 0, 0}, {400, 200}},
                                     std::pair<RectF, Vec2>{{0, 0, 400, 300}, {0, 0}},
                                     std::pair<RectF, Vec2>{{0, 0, 400, 0}, {0, 200}}})
    for (FitMode mode : {FitStretch, FitContain, FitCover, FitTarget}) {
      context_.SetupPictureProjection(view, source, mode);
      EXPECT_TRUE(Finite(context_.pictureToTarget));
      EXPECT_TRUE(Finite(context_.targetToPicture));
      EXPECT_TRUE(std::isfinite(context_.visibleExtent.x));
      context_.MapViewport(QuadRect::FromSize(view.width, view.height), {}, {}, mode, false);
      EXPECT_TRUE(Finite(context_.view->pictureToView));
      EXPECT_TRUE(Finite(context_.view->fillAdjust));
    }
}

TEST(QuadRectTest, FitAndRound) {
  const QuadRect q = FitRectToAspect(400, 200, 460, 215);
  EXPECT_FLOAT_EQ(q.c[0].x, 15);
  EXPECT_FLOAT_EQ(q.c[3].x, 445);
  EXPECT_FLOAT_EQ(q.c[1].y, 0);
  EXPECT_FLOAT_EQ(q.c[0].y, 215);
  EXPECT_EQ(q.c[2].u, 1);
  EXPECT_EQ(q.c[2].v, 1);
  // Halves go to the even neighbour, so 2.5 goes down and 3.5 goes up.
  EXPECT_EQ(RoundToInt(2.5f), 2);
  EXPECT_EQ(RoundToInt(3.5f), 4);
  EXPECT_EQ(RoundToInt(-1.5f), -2);
}

}  // namespace
}  // namespace zor::test
