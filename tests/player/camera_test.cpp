/*
 * Tests the camera that tours a path of points or wanders over the picture, and its stored form. A
 * test sets the mode, applies a viewport so that the camera knows the picture's size, activates
 * it, then either steps it with Update and reads the render context, or calls NextTarget directly
 * to look at single segments. Wandering is made repeatable by seeding the generator. The store
 * tests load hand-built byte streams of older and current versions.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/random.h"
#include "player/device/texture_maker.h"
#include "player/render/camera.h"
#include "tests/player/render_fixture.h"
#include "tests/support/byte_fixture.h"

namespace zor::test {
namespace {

using CameraTest = RecordingRenderTest;

void AddPoint(TQM_Camera& camera, float x, float y, float duration, uint32_t zoom) {
  DX_CamPathPnt* p = camera.path.AddPoint(DX_SmartPnt(x, y), nullptr);
  p->duration.value = duration;
  p->zoomPercent.value = zoom;
}

// The texture itself is null: these tests need only the picture's size and aspect.
TextureInfo Picture(uint32_t w, uint32_t h) { return {nullptr, w, h, AspectOf(w, h)}; }

TEST_F(CameraTest, PathRunsThereAndBackWithEachSegmentsDuration) {
  TQM_Camera camera;
  camera.cameraMode.value = CameraAlongPath;
  AddPoint(camera, 0, 0, 2, 100);
  AddPoint(camera, 100, 0, 3, 150);
  AddPoint(camera, 200, 0, 4, 200);
  camera.Activate(true);
  struct Step {
    float toX, length, toZoom;
  };
  // A segment lasts as long as the duration of its lower-numbered point, in either direction: 2
  // between the first two points, 3 between the last two. The last point's own 4 is therefore
  // never used. After the way back the path starts over.
  const Step expected[] = {{100, 2, 1.5f}, {200, 3, 2.0f}, {100, 3, 1.5f}, {0, 2, 1.0f}, {100, 2, 1.5f}};
  float t = 0;
  for (const Step& step : expected) {
    camera.NextTarget(t);
    EXPECT_EQ(camera.to.x, step.toX);
    EXPECT_EQ(camera.segmentEnd - camera.segmentStart, step.length);
    EXPECT_FLOAT_EQ(camera.toZoom, step.toZoom);
    t = camera.segmentEnd;
  }
}

TEST_F(CameraTest, UpdateEasesBetweenPointsAndWritesTheContext) {
  TQM_Camera camera;
  camera.cameraMode.value = CameraAlongPath;
  AddPoint(camera, 100, 50, 2, 100);
  AddPoint(camera, 300, 50, 2, 200);
  camera.ApplyToViewport(QuadRect::FromSize(800, 600), Picture(400, 200), FitContain, false);
  camera.Activate(true);
  camera.Update(0);  // first frame: no step, first segment starts
  // Ten steps of 0.1. The bound lies between 1.0 and 1.1 so that rounding in the repeated addition
  // can neither drop the last step nor add one.
  for (float t = 0.1f; t < 1.05f; t += 0.1f) camera.Update(t);  // 1 s of local time at speed 1
  EXPECT_NEAR(camera.speed.totalTime, 1.0f, 1e-4);
  EXPECT_TRUE(context_.cameraMoving);
  // Half way through a 2 s segment: w = 0.5.
  EXPECT_NEAR(context_.cameraOffset.x, 200 - 200, 0.5f);
  EXPECT_NEAR(context_.cameraOffset.y, 100 - 50, 1e-4);
  // A frame gap of 1 s steps 0.2 only; time running back steps 0.
  camera.Update(2.0f);
  EXPECT_NEAR(camera.speed.totalTime, 1.2f, 1e-4);
  camera.Update(1.0f);
  EXPECT_NEAR(camera.speed.totalTime, 1.2f, 1e-4);
}

// The first target of a wandering camera at t = 0 from a seeded generator:
// one draw for the pause, then x, y and the length.
TEST_F(CameraTest, WanderTargetsFollowTheGenerator) {
  struct Row {
    uint32_t seed;
    Vec3 to;
    float end;
  };
  const Row rows[] = {
      {1, {293.641f, 165.335f, 0}, 6.61748f},
      {2, {260.837f, 138.076f, 0}, 6.08615f},
      {3, {300, 150, 0}, 0.5f},  // a pause at the centre
      {7, {296.831f, 151.783f, 0}, 5.4297f},
  };
  for (const Row& r : rows) {
    TQM_Camera camera;
    camera.cameraMode.value = CameraWander;
    camera.ApplyToViewport(QuadRect::FromSize(800, 600), Picture(600, 300), FitContain, false);
    camera.Activate(true);
    // Seeded right before the call, so that no earlier draw shifts the sequence the rows were
    // taken from.
    SRand(r.seed);
    camera.NextTarget(0);
    EXPECT_NEAR(camera.to.x, r.to.x, 1e-3f) << r.seed;
    EXPECT_NEAR(camera.to.y, r.to.y, 1e-3f) << r.seed;
    EXPECT_NEAR(camera.segmentEnd, r.end, 1e-4f) << r.seed;
  }
}

// A path point with a negative duration eases by the same formula: at the
// segment's start the camera is still at its first point.
TEST_F(CameraTest, NegativeDurationsEaseLikeAnyOther) {
  TQM_Camera camera;
  camera.cameraMode.value = CameraAlongPath;
  AddPoint(camera, 0, 0, -1, 100);
  AddPoint(camera, 100, 0, 2, 100);
  camera.ApplyToViewport(QuadRect::FromSize(800, 600), Picture(400, 200), FitContain, false);
  camera.Activate(true);
  camera.Update(0);
  EXPECT_EQ(camera.segmentEnd - camera.segmentStart, -1.0f);
  // Half the picture's width, 200, minus the first point's x of 0: no part of the way to x 100 has
  // been covered.
  EXPECT_EQ(context_.cameraOffset.x, 200);
  EXPECT_TRUE(Finite(context_.cameraWorld));
}

TEST_F(CameraTest, WanderStaysWhereTheZoomedWindowFits) {
  TQM_Camera camera;
  camera.cameraMode.value = CameraWander;
  camera.ApplyToViewport(QuadRect::FromSize(800, 600), Picture(600, 300), FitContain, false);
  camera.Activate(true);
  // Applied again now that the camera is active, so that the context takes the zoomed window
  // instead of the whole picture.
  camera.ApplyToViewport(QuadRect::FromSize(800, 600), Picture(600, 300), FitContain, false);
  EXPECT_FLOAT_EQ(context_.sourceSize.x, 500);  // 600 / 1.2
  SRand(7);
  int pauses = 0;
  float t = 0;
  for (int i = 0; i < 400; ++i) {
    const Vec3 before = camera.to;
    camera.NextTarget(t);
    // The clock runs past a thousand seconds over 400 targets, where a float resolves only about
    // 0.0001; the length, being a difference of two such times, needs the 0.001 tolerance.
    const float length = camera.segmentEnd - camera.segmentStart;
    // Pauses last 0.5 and moves 5 to 7 seconds, so any limit between tells them apart. A pause
    // keeps the previous target.
    if (length < 1.0f) {
      EXPECT_NEAR(length, 0.5f, 1e-3);
      ++pauses;
      EXPECT_EQ(camera.to, before);
    } else {
      EXPECT_GE(length, 5.0f - 1e-3);
      EXPECT_LE(length, 7.0f + 1e-3);
    }
    // At zoom 1.2 the window is 500 of 600 pixels wide, so its centre may stray 300 - 250 = 50 =
    // 300 / 6 from the middle before the window leaves the picture. The height works alike: 150 /
    // 6 = 25.
    EXPECT_NEAR(camera.to.x, 300, 300.0f / 6 + 1e-3);
    EXPECT_NEAR(camera.to.y, 150, 150.0f / 6 + 1e-3);
    t = camera.segmentEnd;
  }
  // About half of the 400 targets should be pauses. The fixed seed makes the count the same on
  // every run.
  EXPECT_GT(pauses, 150);
  EXPECT_LT(pauses, 250);
}

TEST_F(CameraTest, DegeneratePathsAndZoomsStayFinite) {
  for (int points : {0, 1, 2}) {
    TQM_Camera camera;
    camera.cameraMode.value = CameraAlongPath;
    // With zero durations a plain elapsed / length would divide by zero, and a path of no points
    // or one has no segment to run along.
    for (int i = 0; i < points; ++i) AddPoint(camera, 50.0f * i, 10, 0.0f, 100);  // zero durations
    camera.ApplyToViewport(QuadRect::FromSize(800, 600), Picture(400, 200), FitContain, false);
    camera.Activate(true);
    for (float t = 0; t < 1; t += 0.1f) camera.Update(t);
    EXPECT_TRUE(Finite(context_.cameraWorld)) << points;
    if (points == 1) {
      EXPECT_EQ(context_.cameraOffset.x, 200 - 0);  // rests on its one point
    }
  }
  TQM_Camera zero;
  zero.cameraMode.value = CameraWander;
  zero.zoom.SetValue(0);
  zero.ApplyToViewport(QuadRect::FromSize(800, 600), Picture(400, 200), FitContain, false);
  zero.Activate(true);
  zero.ApplyToViewport(QuadRect::FromSize(800, 600), Picture(400, 200), FitContain, false);
  // A zoom of 0 must not be divided by: the source stays the whole picture, 400 wide.
  EXPECT_EQ(context_.sourceSize.x, 400);
  // Moves last at most 7 seconds, so 20 seconds take the camera through several targets.
  for (float t = 0; t < 20; t += 0.1f) zero.Update(t);
  EXPECT_TRUE(Finite(context_.cameraWorld));
  // A path camera without a view size shows the whole picture.
  TQM_Camera path;
  path.cameraMode.value = CameraAlongPath;
  path.Activate(true);
  path.ApplyToViewport(QuadRect::FromSize(800, 600), Picture(400, 200), FitContain, false);
  EXPECT_EQ(context_.sourceSize.x, 400);
  EXPECT_TRUE(Finite(context_.pictureToTarget));
}

TEST_F(CameraTest, StillOrInactiveCameraDoesNotMove) {
  // A new camera is in a mode that holds still, so activating it alone moves nothing. Further down
  // the mode is one that moves, but the camera is inactive.
  TQM_Camera camera;
  camera.Activate(true);
  camera.Update(0);
  EXPECT_FALSE(context_.cameraMoving);
  camera.cameraMode.value = CameraWander;
  camera.Activate(false);
  camera.Update(1);
  EXPECT_FALSE(context_.cameraMoving);
}

TEST(CameraStoreTest, VersionOneSetsWanderWhenEnabled) {
  // The first integer, 5 here, comes out as CameraWander. Zoom is stored in percent, 150 giving
  // 1.5, and speed in fiftieths, 40 giving 0.8.
  MemoryArchive in(ByteFixture().I32(5).U32(150).U32(40).Str());
  TQM_Camera camera;
  camera.Load(in.archive, 1);
  EXPECT_EQ(camera.cameraMode.value, CameraWander);
  EXPECT_FLOAT_EQ(camera.zoom.result, 1.5f);
  EXPECT_FLOAT_EQ(camera.speed.result, 0.8f);
  EXPECT_EQ(in.BytesLeft(), 0u);
}

TEST(CameraStoreTest, VersionThreeReadsPointsAndSavesTheSameBytes) {
  // After the mode, the view size and the point count, each point starts with a tag. Tag 0 is
  // followed by x, y, z and duration only, and its zoom defaults to 100; tag 1 adds the zoom. The
  // differing record lengths mean that a misread tag would shift everything behind it.
  const std::string bytes = ByteFixture()
                                .I32(2).U32(320).U32(160).U32(2)
                                .I32(0).F32(1).F32(2).F32(3).F32(4)
                                .I32(1).F32(5).F32(6).F32(7).F32(8).U32(150)
                                .U32(130).U32(60)
                                .Wide(u"pic.png").U32(9).U32(0)
                                .Str();
  MemoryArchive in(bytes);
  TQM_Camera camera;
  camera.Load(in.archive, 3);
  EXPECT_EQ(in.BytesLeft(), 0u);
  ASSERT_EQ(camera.path.nodes.size(), 2u);
  EXPECT_EQ(camera.path.nodes[0]->zoomPercent.value, 100u);
  EXPECT_EQ(camera.path.nodes[0]->duration.value, 4.0f);
  EXPECT_EQ(camera.path.nodes[1]->value, (Vec3{5, 6, 7}));
  EXPECT_EQ(camera.path.nodes[1]->zoomPercent.value, 150u);
  EXPECT_EQ(camera.viewHeight.value, 160u);
  EXPECT_EQ(camera.imageLink.id, 9);
  // Saved: the level header, then every point with tag 1 and its zoom.
  const std::string expected = ByteFixture()
                                   .Level(u"TQM_Camera", 3)
                                   .I32(2).U32(320).U32(160).U32(2)
                                   .I32(1).F32(1).F32(2).F32(3).F32(4).U32(100)
                                   .I32(1).F32(5).F32(6).F32(7).F32(8).U32(150)
                                   .U32(130).U32(60)
                                   .Wide(u"pic.png").U32(9).U32(0)
                                   .Str();
  EXPECT_EQ(Saved(camera), expected);
}

TEST(CameraStoreTest, PointCountBeyondTheStreamIsRefused) {
  // A million points are announced and the stream ends right there. Loading must throw instead of
  // returning a camera with made-up points.
  MemoryArchive in(ByteFixture().I32(2).U32(0).U32(0).U32(1000000).Str());
  TQM_Camera camera;
  EXPECT_ANY_THROW(camera.Load(in.archive, 3));
}

}  // namespace
}  // namespace zor::test
