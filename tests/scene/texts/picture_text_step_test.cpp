// How the picture text lays out and moves its text, how the 3D text moves
// its letters, and the light it shines on them: tables of cases computed
// without a device.
#include <gtest/gtest.h>

#include <cmath>

#include "core/math/matrix.h"
#include "core/math/transform.h"
#include "scene/texts/picture_text.h"
#include "scene/texts/text_3d.h"

namespace zor::test {
namespace {

// Turns the radians that atan2 gives into the degrees of the case table.
constexpr float kPi = 3.14159265f;

// A text picture 200 x 40 pixels on a 256 x 64 surface.
FrameTextureSet TextPicture() {
  // The picture fills only the top left of its surface, so its texture coordinates end at 200 /
  // 256 = 0.78125 and 40 / 64 = 0.625, not at 1.
  FrameTextureSet set;
  set.width = 200;
  set.height = 40;
  set.textureWidth = 256;
  set.textureHeight = 64;
  set.uScale = 200.0f / 256;
  set.vScale = 40.0f / 64;
  return set;
}

// A quad of 100 x 20 pixels at (10, 20).
void Place(MediaQuad& quad) {
  // The corners run down the left edge and then down the right one: top left, bottom left, top
  // right, bottom right.
  quad.corners[0].value = {10, 20, 0};
  quad.corners[1].value = {10, 40, 0};
  quad.corners[2].value = {110, 20, 0};
  quad.corners[3].value = {110, 40, 0};
}

TEST(TextStep, PictureTextQuadShowsTheAlignedPartOfAWiderPicture) {
  MediaQuad placement;
  Place(placement);
  const FrameTextureSet text = TextPicture();
  const struct {
    int32_t align;
    float left;  // the picture's first pixel shown
  } cases[] = {{0, 0}, {1, 50}, {2, 100}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.align);
    // One alignment serves both axes. The part of the picture that does not fit is split by align
    // / 2: for 1, (200 - 100) / 2 = 50 pixels are cut at the left and (40 - 20) / 2 = 10 at the
    // top, which is why the vertical check below divides by 5.
    const PictureTextLayout l = LayOutPictureText(placement, text, nullptr, c.align, c.align);
    EXPECT_FLOAT_EQ(l.qw, 100.0f / 256);
    EXPECT_FLOAT_EQ(l.qh, 20.0f / 64);
    EXPECT_FLOAT_EQ(l.ox * 256, c.left);
    EXPECT_FLOAT_EQ(l.oy * 64, c.left / 5) << "40 - 20 pixels, aligned the same way";
    // One texel per pixel: the quad spans 100 pixels of the picture.
    EXPECT_FLOAT_EQ((l.text[1].u - l.text[0].u) * 256, 100.0f);
    // The layout's vertices run row by row, unlike the corners of the quad: index 1 is the top
    // right, index 2 the bottom left. Code that copies corners across has to swap those two.
    EXPECT_EQ(l.text[3].x, 110.0f);
    EXPECT_EQ(l.text[2].y, 40.0f);
    EXPECT_FLOAT_EQ(l.text[3].v, l.oy + l.qh);
  }
  FrameTextureSet background = TextPicture();
  background.uScale = 0.5f;
  background.vScale = 0.25f;
  // The background is not cropped to the quad as the text is: its coordinates run from 0 to its
  // own uScale and vScale, so the whole picture is stretched over the quad.
  const PictureTextLayout l = LayOutPictureText(placement, text, &background, 0, 0);
  EXPECT_EQ(l.background[3].u, 0.5f);
  EXPECT_EQ(l.background[3].v, 0.25f);
  EXPECT_EQ(l.background[0].u, 0.0f);
}

TEST(TextStep, PictureTextTransitionEnds) {
  MediaQuad placement;
  Place(placement);
  const FrameTextureSet text = TextPicture();
  const PictureTextLayout l = LayOutPictureText(placement, text, nullptr, 1, 1);
  // Each shift is just long enough to take the picture out of the quad. Centred, the quad shows
  // pixels 50 to 150 of 200, so 150 pixels either way clear it: ox - uScale = (50 - 200) / 256 and
  // qw + ox = (100 + 50) / 256. Vertically it is 30 of 64. The results are compared exactly, so a
  // change in how the layout rounds shows up here.
  const Vec2 left{l.ox - text.uScale, 0}, right{l.qw + l.ox, 0}, top{0, l.oy + l.qh}, bottom{0, l.oy - text.vScale};
  // In modes 2 to 5 the two shifts are opposite ends, so the text leaves on the far side from
  // where it came in. Mode 1 blends alpha, 6 to 8 fade along one or both axes, and 0 and the
  // unknown 9 change nothing.
  const struct {
    int32_t mode;
    float alpha;
    Vec2 appearShift, disappearShift, fade;
  } cases[] = {
      {0, 1, {}, {}, {}},           {1, 0, {}, {}, {}},         {2, 1, left, right, {}},
      {3, 1, right, left, {}},      {4, 1, top, bottom, {}},    {5, 1, bottom, top, {}},
      {6, 1, {}, {}, {0, 1}},       {7, 1, {}, {}, {1, 0}},     {8, 1, {}, {}, {1, 1}},
      {9, 1, {}, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    const TextTransition in = AppearTransition(c.mode, l, text);
    const TextTransition out = DisappearTransition(c.mode, l, text);
    EXPECT_EQ(in.alphaFrom, c.alpha);
    EXPECT_EQ(out.alphaFrom, c.alpha);
    EXPECT_EQ(in.shiftFrom, c.appearShift);
    EXPECT_EQ(out.shiftFrom, c.disappearShift);
    EXPECT_EQ(in.fadeFrom, c.fade);
    EXPECT_EQ(out.fadeFrom, c.fade);
    // The "to" end is the text at rest.
    EXPECT_EQ(in.alphaTo, 1.0f);
    EXPECT_EQ(out.shiftTo, Vec2{});
  }
}

TEST(TextStep, PictureTextLooksByTimelineState) {
  ZOR_2DTex text;
  text.appear.alphaFrom = 0;
  text.appear.shiftFrom = {0.4f, 0};
  text.disappear.alphaFrom = 0;
  text.disappear.fadeFrom = {1, 1};
  // In both moving states v = 0 is the "from" end and v = 1 the text at rest. Appearing at 0.25
  // leaves 0.4 x 0.75 = 0.3 of the shift; disappearing at 0.25 leaves 0.75 of the fade. The
  // visible state ignores v.
  const struct {
    int32_t state;
    float v, alpha, shiftX, fade;
  } cases[] = {
      {kStateAppearing, 0.25f, 0.25f, 0.3f, 0},
      {kStateDisappearing, 0.25f, 0.25f, 0, 0.75f},
      {kStateVisible, 0.25f, 1, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    const TextTransitionState look = text.TransitionAt(c.state, c.v);
    EXPECT_FLOAT_EQ(look.alpha, c.alpha);
    EXPECT_FLOAT_EQ(look.shift.x, c.shiftX);
    EXPECT_FLOAT_EQ(look.fade.y, c.fade);
  }
}

TEST(TextStep, PictureTextFillChangesAtMostOneFramePerUpdate) {
  ZOR_2DTex text;
  text.speed.SetValue(100);  // the object's clock at the frame clock's pace
  text.fill.textures.resize(3);
  text.fill.delays = {0.1f, 0.1f, 0.1f};
  // The times are absolute. The second update at 0.5 still finds a frame overdue and advances, the
  // third does not, and 0.6 wraps from the last frame to 0. The numbers agree with a clock that
  // counts the long step as 0.2 s, as the 3D text does: it then stands at 0.25, past the frame
  // ends at 0.1 and 0.2 but short of 0.3.
  const struct {
    float t;
    uint32_t frame;
  } steps[] = {{0, 0}, {0.05f, 0}, {0.5f, 1}, {0.5f, 2}, {0.5f, 2}, {0.6f, 0}};
  for (const auto& s : steps) {
    text.Update(s.t);
    EXPECT_EQ(text.fill.frameIndex, s.frame) << "at " << s.t;
  }
}

// ---- 3D text ----

// Three letters 8 units wide, 10 apart, in a text 30 wide and 10 high; font
// size 2 at (320, 240).
void ThreeLetters(ZOR_3DTex& text) {
  text.style.font.size.value = 2;
  text.position.value = {320, 240, 0};
  // Corners 0 and 3 are opposite ends of the box, which puts the text's centre at (15, 5), the
  // point the world matrix and the whole-text motions work about.
  text.textBounds.corners[0].value = {0, 0, 0};
  text.textBounds.corners[3].value = {30, 10, 0};
  for (int i = 0; i < 3; ++i) {
    const float x = float(i) * 10;
    text.letterBounds.push_back({Vec3{x, 0, 0}, Vec3{x, 10, 0}, Vec3{x + 8, 0, 0}, Vec3{x + 8, 10, 0}});
  }
  // One matrix for each entry of letterBounds; the animation writes them by the letter's index, so
  // the two lists need the same length.
  text.letterMatrices.assign(3, Matrix{});
}

void ExpectNear(const Vec3& a, const Vec3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-3f);
  EXPECT_NEAR(a.y, b.y, 1e-3f);
  EXPECT_NEAR(a.z, b.z, 1e-3f);
}

TEST(TextStep, Text3DWorldPutsTheTextCentreAtItsPositionUpsideDown) {
  ZOR_3DTex text;
  ThreeLetters(text);
  text.Update(0);
  // Font size 2 doubles the distances from the centre and y changes sign: (0, 0) lies 15 left and
  // 5 below in letter units, so it lands at 320 - 30 and 240 + 10.
  ExpectNear(Vec3TransformCoord({15, 5, 0}, text.textWorld), {320, 240, 0});
  ExpectNear(Vec3TransformCoord({0, 0, 0}, text.textWorld), {290, 250, 0});
  ExpectNear(Vec3TransformCoord({0, 10, 0}, text.textWorld), {290, 230, 0});
}

TEST(TextStep, Text3DWholeTextMotions) {
  // A speed of 90 gives 9 degrees after the first 0.1 s and 18 for the capped 0.2 s, 27 in all.
  // The swing and the pulse take that same 27 as their phase: sin(2.7) = 0.427 makes a swing of
  // 8.5 degrees at amplitude 20 and a scale of 1.21 at amplitude 50. The unknown motion 7 leaves
  // the text still.
  const struct {
    int32_t motion;
    uint32_t amplitude;
    float degrees;  // turn of a point beside the pivot after 0.1 s and 1.0 s
    float scale;
  } cases[] = {
      {ZOR_3DTex::kTurn, 0, 9 + 18, 1},
      {ZOR_3DTex::kTurnBack, 0, -(9 + 18), 1},
      {ZOR_3DTex::kSwing, 20, std::sin(0.1f * 27) * 20, 1},
      {ZOR_3DTex::kPulse, 50, 0, std::sin(0.1f * 27) * 50 * 0.01f + 1},
      {7, 0, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.motion);
    ZOR_3DTex text;
    ThreeLetters(text);
    text.textMotion.value = c.motion;
    // Axis 2 is z, so the turn stays in the xy plane, where the angle is measured below.
    text.turnAxis.value = 2;
    text.textSpeed.SetValue(90);
    text.textAmplitude.SetValue(c.amplitude);
    text.Restart();
    text.Update(0.1f);
    text.Update(1.0f);  // a frame step past 0.2 s counts as 0.2 s
    const Matrix motion = text.TextTransform(1.0f);  // no time passes
    // The motion applies after the world matrix, so its pivot is given in world space: the centre
    // of the text, half its depth in. A turn or a pulse about any other point would move it.
    const Vec3 pivot = Vec3TransformCoord({15, 5, -text.depth.result / 2}, text.textWorld);
    ExpectNear(Vec3TransformCoord(pivot, motion), pivot);
    const Vec3 beside = Vec3TransformCoord({pivot.x + 10, pivot.y, pivot.z}, motion);
    const float dx = beside.x - pivot.x, dy = beside.y - pivot.y;
    EXPECT_NEAR(std::hypot(dx, dy), 10 * c.scale, 1e-3f);
    EXPECT_NEAR(std::atan2(std::abs(dy), dx) * 180 / kPi, std::abs(c.degrees), 1e-2f);
  }
}

TEST(TextStep, Text3DLetterMotionsRestAtKOne) {
  // The middle letter spans x 10 to 18 and is 10 high, so amplitude 50 lifts a hop by 5 units at k
  // = 0 and by 5 x (1 - 0.5²) = 3.75 at k = 0.5. The wave instead peaks at k = 0.5.
  const struct {
    int32_t motion;
    float k;
    Vec3 leftEdge;  // where the middle letter's point (10, 5, z) goes
  } cases[] = {
      {ZOR_3DTex::kHop, 0, {10, 5 + 10 * 0.01f * 50, 0}},
      {ZOR_3DTex::kHop, 0.5f, {10, 5 + 10 * 0.01f * 50 * 0.75f, 0}},
      {ZOR_3DTex::kSpin, 0, {18, 5, 0}},  // half a turn about the letter centre (14, 5)
      {ZOR_3DTex::kWave, 0.5f, {10, 5 + 10 * 0.01f * 50, 0}},
      {ZOR_3DTex::kGrow, 0, {14 - 4 * 1.25f, 5, 0}},
      {ZOR_3DTex::kShrink, 0, {14 - 4 * 0.75f, 5, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "motion " << c.motion << " k " << c.k);
    ZOR_3DTex text;
    ThreeLetters(text);
    text.depth.SetValue(0);
    text.letterMotion.value = c.motion;
    text.letterAmplitude.value = 50;
    // Taken at half the derived depth, the plane the letter turns in, so z stays put; the
    // comparison uses this z and not the 0 in the table.
    const Vec3 point{10, 5, -text.depth.result / 2};
    text.AnimateGlyph(c.k, 1);
    ExpectNear(Vec3TransformCoord(point, text.letterMatrices[1]), {c.leftEdge.x, c.leftEdge.y, point.z});
    // The second call works on the same letter without a reset, so the matrix has to be built anew
    // each time and not multiplied onto the last one.
    text.AnimateGlyph(1, 1);
    ExpectNear(Vec3TransformCoord(point, text.letterMatrices[1]), point);
  }
}

TEST(TextStep, Text3DLettersLagByTheirDelayAndRestWithAPauseOfPeriodZero) {
  ZOR_3DTex text;
  ThreeLetters(text);
  text.letterMotion.value = ZOR_3DTex::kHop;
  text.letterAmplitude.value = 100;
  text.letterSpeed.SetValue(100);
  text.letterDelay.SetValue(250);
  text.Restart();
  text.Update(0.2f);
  text.Update(0.4f);  // letter clock 0.4: letter 0 at f = 0.4, 1 at 0.15, 2 at -0.1
  // With k = 2f - 1 a hop is 1 - k²: 0.96, 0.51 and -0.44. The last letter has not reached its
  // start, and its f below 0 is not clamped, so it sits below the line. The updates come 0.2 s
  // apart to stay within the step cap.
  const float hops[3] = {1 - 0.2f * 0.2f, 1 - 0.7f * 0.7f, 1 - 1.2f * 1.2f};
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(text.letterMatrices[size_t(i)].m[3][1], 10 * hops[i], 1e-4f) << i;

  text.letterPause.value = 1;
  text.letterPeriod.SetValue(0);
  text.Update(0.6f);
  for (const Matrix& m : text.letterMatrices) EXPECT_EQ(m, Matrix{}) << "k = 1: every letter rests";
}

TEST(TextStep, Text3DArcRadiusAndTheOutermostLettersTurn) {
  // The radius is the width over the angle in radians, 100 / π = 31.831, and the side sets its
  // sign. A zero angle or a zero width gives 0, meaning no arc.
  const struct {
    uint32_t angle;
    float width;
    int32_t side;
    float radius;
  } cases[] = {{180, 100, 1, 31.831f}, {180, 100, 0, -31.831f}, {0, 100, 1, 0}, {90, 0, 1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.angle << " degrees over " << c.width);
    ZOR_3DTex text;
    text.textBounds.corners[3].value = {c.width, 10, 0};
    text.arcAngle.SetValue(c.angle);
    text.arcSide.value = c.side;
    EXPECT_NEAR(text.ArcRadius(), c.radius, 1e-3f);
  }
  ZOR_3DTex text;
  text.textBounds.corners[3].value = {100, 10, 0};
  // Letters without width put their centres exactly on the left edge and in the middle of the
  // text. The first is 50 units along an arc of radius 31.831, which is π / 2.
  text.letterBounds = {{Vec3{0, 0, 0}, Vec3{0, 10, 0}, Vec3{0, 0, 0}, Vec3{0, 10, 0}},
                       {Vec3{50, 0, 0}, Vec3{50, 10, 0}, Vec3{50, 0, 0}, Vec3{50, 10, 0}}};
  text.letterMatrices.assign(2, Matrix{});
  text.arcAngle.SetValue(180);
  text.arcSide.value = 1;
  text.LayoutGlyphOnArc(0);
  text.LayoutGlyphOnArc(1);
  EXPECT_NEAR(text.letterMatrices[0].m[0][0], 0, 1e-3f) << "the first letter stands at 90 degrees";
  EXPECT_NEAR(std::abs(text.letterMatrices[0].m[0][1]), 1, 1e-3f);
  EXPECT_EQ(text.letterMatrices[1], Matrix{}) << "the middle letter stays";
}

TEST(TextStep, Text3DLightDirectionIsAUnitVector) {
  // x is the cosine of the elevation, y its sine times the cosine of the azimuth, and z the root
  // of what is left: 60 and 90 give 0.5, 0 and √0.75 = 0.866.
  const struct {
    uint32_t elevation, azimuth;
    Vec3 direction;
  } cases[] = {
      {90, 90, {0, 0, 1}},
      {0, 0, {1, 0, 0}},
      {90, 0, {0, 1, 0}},  // 1 - x² - y² a hair below 0
      {45, 0, {0.70710678f, 0.70710678f, 0}},
      {60, 90, {0.5f, 0, 0.8660254f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.elevation << ", " << c.azimuth);
    const Vec3 d = TextLightDirection(c.elevation, c.azimuth);
    // The root of a remainder rounded below 0 would be NaN, so it has to be held at 0 first.
    EXPECT_TRUE(std::isfinite(d.z));
    ExpectNear(d, c.direction);
  }
}

}  // namespace
}  // namespace zor::test
