/*
 * Checks small composite parameters: a scaled clock, angles that keep derived vectors and
 * matrices, a quad, and a rectangle hit test. Setting an angle refreshes its derived values at
 * once, so the tests read them straight after SetValue. Random spread depends on the shared
 * generator's seed, and hit testing on the current render view, so tests that need either set it
 * up themselves.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/composite/media_direction.h"
#include "core/composite/media_quad.h"
#include "core/composite/media_rectangle.h"
#include "core/composite/media_speed_param.h"
#include "core/composite/rotation_z.h"
#include "core/composite/smart_angle.h"
#include "core/random.h"
#include "core/render_view.h"
#include "tests/support/object_fixture.h"

namespace zor {
namespace {

using test::ByteFixture;

TEST(SpeedClock, StepsAreClampedAndNeverBackwards) {
  MediaSpeedParam clock;
  clock.scale = 0.5f;  // half speed
  // The scale was written directly to the field, so Recompute is needed before the clock advances.
  clock.Recompute();
  struct Row {
    float t, delta, total;
  };
  // A raw step is cut to 0.2 s before scaling: 0 to 0.5 gives 0.2 x 0.5 = 0.1. Going back to 0.3
  // adds nothing but moves the time base, so 0.4 then adds 0.1 x 0.5 = 0.05.
  const Row rows[] = {{0.0f, 0, 0}, {0.5f, 0.1f, 0.1f}, {0.6f, 0.05f, 0.15f}, {0.3f, 0, 0.15f}, {0.4f, 0.05f, 0.2f}};
  for (const Row& r : rows) {
    clock.Advance(r.t);
    EXPECT_NEAR(clock.frameDelta, r.delta, 1e-6) << r.t;
    EXPECT_NEAR(clock.totalTime, r.total, 1e-6) << r.t;
  }
  // Times that are not finite must leave the time base at 0.4, or the later step to 0.5 could not
  // add its 0.05.
  clock.Advance(NAN);
  clock.Advance(INFINITY);
  EXPECT_EQ(clock.frameDelta, 0.0f);
  EXPECT_NEAR(clock.totalTime, 0.2f, 1e-6);
  clock.Advance(0.5f);
  EXPECT_NEAR(clock.totalTime, 0.25f, 1e-6);
}

TEST(Direction, VectorsFollowTheAngle) {
  MediaDirection d;
  EXPECT_EQ(d.direction.x, 1.0f);
  d.SetValue(90);
  EXPECT_NEAR(d.direction.x, 0.0f, 1e-6);
  EXPECT_NEAR(d.direction.y, 1.0f, 1e-6);
  // The normal is the direction turned a further 90 degrees: (0, 1) becomes (-1, 0).
  EXPECT_NEAR(d.normal.x, -1.0f, 1e-6);
  EXPECT_NEAR(d.normal.y, 0.0f, 1e-6);
  MediaDirection copy;
  copy.CopyFrom(d);
  EXPECT_EQ(copy.direction, d.direction);
}

TEST(Direction, SectorTurnsTheOtherWayAndSpreadsByOneDraw) {
  MediaSector sector;
  sector.SetValue(90);
  const Vec3 v = sector.RandomDirection();  // half width 0: always the same
  EXPECT_NEAR(v.x, 0.0f, 1e-6);
  EXPECT_NEAR(v.y, -1.0f, 1e-6);
  sector.halfWidth.value = 30;
  SRand(1);
  // After SRand(1) the first draw is 41, which maps into the range from -30 to 30 as about
  // -29.925. The mirrored angle is then 360 - 60.075 = 299.925 degrees.
  const float offset = 41.0f / 32767.0f * 60.0f - 30.0f;
  const Vec3 w = sector.RandomDirection();
  const float a = (360.0f - (90.0f + offset)) * 3.1415927f / 180.0f;
  EXPECT_FLOAT_EQ(w.x, std::cos(a));
  EXPECT_FLOAT_EQ(w.y, std::sin(a));
  EXPECT_EQ(Rand(), 18467);  // exactly one draw
}

TEST(SmartAngle, TurnsClockwiseOnScreen) {
  ZOR_SmartAngle angle;
  EXPECT_EQ(angle.direction, (Vec4{1, 0, 0, 0}));
  angle.SetValue(90);
  EXPECT_FLOAT_EQ(angle.radians, 1.5707964f);
  EXPECT_NEAR(angle.direction.x, 0.0f, 1e-6);
  EXPECT_NEAR(angle.direction.y, -1.0f, 1e-6);
  // Transposing a rotation reverses it, so a transposed matrix equal to a turn of +90 degrees
  // means the rotation itself is -90, in line with the direction (0, -1).
  const Matrix plus90 = RotationAboutZ(angle.radians);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(angle.rotationTransposed.m[r][c], plus90.m[r][c], 1e-7);
  const ZOR_SmartAngle copy(angle);
  EXPECT_EQ(copy.direction, angle.direction);
}

TEST(Quad, CentredRectAndRecord) {
  MediaQuad quad;
  // A rectangle of zero size puts all four corners on its centre.
  quad.SetCentredRect(0, 0, 3, 4, 5);
  for (const auto& c : quad.corners) EXPECT_EQ(c.value, (Vec3{3, 4, 5}));
  // Width 2 and height 4 around the origin reach 1 sideways and 2 up or down; y grows upwards, so
  // corner 1 is the upper left one.
  quad.SetCentredRect(2, 4, 0, 0, 1);
  EXPECT_EQ(quad.corners[1].value, (Vec3{-1, 2, 1}));
  EXPECT_EQ(quad.corners[2].value, (Vec3{1, -2, 1}));
  ByteFixture f;
  // Four corners of three floats each, so corner 3 starts at value 9.
  for (int i = 0; i < 12; ++i) f.F32(static_cast<float>(i));
  MediaQuad read;
  test::MemoryArchive in(f.Str());
  read.Load(in.archive);
  EXPECT_EQ(read.corners[3].value, (Vec3{9, 10, 11}));
  EXPECT_EQ(test::WrittenBytes([&](TQ_IOF_Archive& a) { read.Save(a); }), f.Str());
}

// Makes itself the current render view for its lifetime and clears that on destruction, so no
// pointer to a dead view stays behind.
class ShiftedView : public RenderView {
 public:
  ShiftedView() { SetCurrentRenderView(this); }
  ~ShiftedView() override { SetCurrentRenderView(nullptr); }
  Matrix InverseView() const override {
    Matrix m;
    m.m[3][0] = 100;  // screen x + 100 is picture x
    return m;
  }
};

TEST(Rectangle, HitTestIsInclusiveInPictureSpace) {
  ByteFixture f;
  f.I32(100).I32(200).I32(10).I32(20).I32(7).I32(8);
  MediaRectangle rect;
  test::MemoryArchive in(f.Str());
  rect.Load(in.archive);
  EXPECT_EQ(rect.anchorY.value, 8);
  EXPECT_EQ(test::WrittenBytes([&](TQ_IOF_Archive& a) { rect.Save(a); }), f.Str());
  EXPECT_FALSE(rect.HitTest(0, 10));  // no render view
  // The picture rectangle spans x from 100 to 200 and y from 10 to 20, both ends included. Screen
  // x 100 maps to 200 and hits, while 100.5 maps to 200.5 and misses.
  ShiftedView view;
  EXPECT_TRUE(rect.HitTest(0, 10));
  EXPECT_TRUE(rect.HitTest(100, 20));
  EXPECT_FALSE(rect.HitTest(100.5f, 20));
  EXPECT_FALSE(rect.HitTest(50, 21));
}

}  // namespace
}  // namespace zor
