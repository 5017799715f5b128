// The per-particle transforms: life, kinematics, values, atlas cells, paths,
// spins and the motions over shapes.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "core/groups/jitter_groups.h"
#include "core/groups/scale_groups.h"
#include "core/math/matrix.h"
#include "core/math/transform.h"
#include "core/math/vector.h"
#include "core/noise/noise.h"
#include "core/random.h"
#include "geom2d/offset_maker.h"
#include "geom2d/shapes/curve_shapes.h"
#include "geom2d/shapes/figure_shapes.h"
#include "particles/tree/atlas_transform.h"
#include "particles/tree/life_transforms.h"
#include "particles/tree/motion_transforms.h"
#include "particles/tree/path_transforms.h"
#include "particles/tree/spin_transforms.h"
#include "particles/tree/swarm_transform.h"
#include "particles/tree/value_transforms.h"

namespace zor {
namespace {

// Default tolerance for values near 1. Checks on larger coordinates or through several
// trigonometric steps pass a wider one, 1e-4 up to 1e-2, because float rounding grows with the
// size of the numbers.
constexpr float kTransformTol = 1e-5f;

// Compares component by component, so a failure shows which axis is off. A NaN fails as well,
// since no difference from it is within the tolerance.
void ExpectNear(const Vec3& got, const Vec3& want, float tol = kTransformTol) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
  EXPECT_NEAR(got.z, want.z, tol);
}

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A straight polyline along x, held as a T.
template <class T = ZOR_VGeom2D_Curve>
TQ_SafePtr<T> Line(float length) {
  // T only sets the static type of the returned pointer: the path transforms take a curve, the
  // loop and swarm transforms a plain shape. A length of 0 is allowed and gives the degenerate
  // path that one test needs.
  auto line = std::make_unique<ZOR_VGeom2D_Polyline>();
  line->InitFromSegment(0, 0, 0, length, 0, 0);
  line->Curve().GetOffsetMaker()->Compute(0);  // a polyline measures itself through its band
  return TQ_SafePtr<T>(line.release());
}

// The position is the middle of the rectangle, not a corner: Box({50, 50, 0}, 100, 100) covers 0
// to 100 on both axes, which the flow test relies on.
TQ_SafePtr<ZOR_VGeom2D> Box(Vec3 centre, uint32_t w, uint32_t h) {
  auto box = std::make_unique<ZOR_VGeom2D_Rect>();
  box->position.SetValue(centre);
  box->width.SetValue(w);
  box->height.SetValue(h);
  return TQ_SafePtr<ZOR_VGeom2D>(box.release());
}

TEST(ParticleTransforms, LifetimesEndOrWrapTheLife) {
  struct Case {
    const char* name;
    // A factory instead of a finished transform, so that each case runs on a new one and the const
    // table need not hand out ownership of a unique_ptr.
    std::function<std::unique_ptr<ZOR_PtclTransform>()> make;
    float startLife, dt;
    int steps;
    bool alive;
    float life;
  };
  // A step adds dt / lifetime to the life: 0.2 / 2 = 0.1, so nine steps leave 0.9 and the tenth
  // reaches 1 and ends the particle. The endless kind wraps instead, 0.95 + 0.1 = 1.05 becoming
  // 0.05. Where there is no lifetime to divide by, the limited kind ends and leaves the life as it
  // was, 0.3 in one case.
  const Case cases[] = {
      {"limited: the tenth 0.2 s step of 2 s", [] { return std::make_unique<PtclTr_MaxAge>(2.0f); }, 0, 0.2f, 10,
       false, 1},
      {"limited: nine steps live", [] { return std::make_unique<PtclTr_MaxAge>(2.0f); }, 0, 0.2f, 9, true, 0.9f},
      {"limited: no lifetime ends at once", [] { return std::make_unique<PtclTr_MaxAge>(0.0f); }, 0.3f, 0.1f, 1,
       false, 0.3f},
      {"limited: a negative lifetime counts as none", [] { return std::make_unique<PtclTr_MaxAge>(-1.0f); }, 0,
       0.1f, 1, false, 0},
      {"endless wraps once", [] { return std::make_unique<PtclTr_PhoenixLife>(1.0f); }, 0.95f, 0.1f, 1, true, 0.05f},
      {"endless without a lifetime stays at 0", [] { return std::make_unique<PtclTr_PhoenixLife>(0.0f); }, 0, 0.1f,
       3, true, 0},
      {"endless with a negative lifetime too", [] { return std::make_unique<PtclTr_PhoenixLife>(-2.0f); }, 0, 0.1f,
       3, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PtclSysParticle p(Vec3{});
    p.life = c.startLife;
    auto t = c.make();
    bool alive = true;
    // Only the answer of the last step is kept, so a case states what that step returns and says
    // nothing about the ones before it.
    for (int i = 0; i < c.steps; ++i) alive = t->Apply(c.dt, p);
    EXPECT_EQ(alive, c.alive);
    EXPECT_NEAR(p.life, c.life, 1e-5f);
  }
  PtclSysParticle p(Vec3{});
  // The timer compares the particle's age, not its life, and does not advance it: the steps are 0
  // long and the age is set by hand. The limit itself already ends the particle.
  PtclTr_DieOnTimer timer(1.0f);
  p.age = 0.99f;
  EXPECT_TRUE(timer.Apply(0, p));
  p.age = 1.0f;
  EXPECT_FALSE(timer.Apply(0, p));
}

TEST(ParticleTransforms, KinematicsUseTheOldVelocityForThePosition) {
  PtclSysParticle p(Vec3{});
  p.velocity = {10, 0, 0};
  p.acceleration = {0, 20, 0};
  // The position gets v x dt + a x dt x dt / 2 before the velocity changes: x = 10 x 0.1 = 1 and y
  // = 20 x 0.01 / 2 = 0.1. Only then does the velocity gain 20 x 0.1 = 2. Updating the velocity
  // first would carry y too far.
  PtclTr_Kinematic().Apply(0.1f, p);
  ExpectNear(p.position, {1, 0.1f, 0});
  ExpectNear(p.velocity, {10, 2, 0});
}

TEST(ParticleTransforms, AtlasMovesAtMostOneCellAStep) {
  MediaParamT<int32_t> loop{1};
  // The transform keeps a pointer to the rate and to the loop flag and reads them at each step, so
  // both must outlive it and later changes here reach transforms already made.
  float rate = 10;
  PtclSysParticle p(Vec3{});
  PtclTr_TexAtlasAnimation atlas(4, 2, &rate, &loop);
  // At 10 cells a second a cell lasts 0.1 s. A step of 0.35 s is worth three cells but moves one,
  // and the unused 0.25 s stays in the timer.
  EXPECT_TRUE(atlas.Apply(0.35f, p));
  EXPECT_EQ(p.atlasCell[0], 1);
  EXPECT_NEAR(atlas.time, 0.25f, kTransformTol);
  // All eight cells of a 4 x 2 atlas, then: round again or the end.
  for (int32_t looping : {1, 0}) {
    SCOPED_TRACE(looping);
    loop.value = looping;
    PtclSysParticle q(Vec3{});
    PtclTr_TexAtlasAnimation walk(4, 2, &rate, &loop);
    // Steps of 0.11 s are slightly longer than a cell, so each one moves exactly one cell and
    // rounding cannot hold it back. Seven steps from cell 0 reach cell 7, which is column 3 of row
    // 1.
    for (int cell = 1; cell < 8; ++cell) ASSERT_TRUE(walk.Apply(0.11f, q)) << cell;
    EXPECT_EQ(q.atlasCell[0], 3);
    EXPECT_EQ(q.atlasCell[2], 1);
    // The eighth step returns to the first cell in both modes; only the returned value tells a
    // looping atlas from one that has ended.
    EXPECT_EQ(walk.Apply(0.11f, q), looping == 1);
    EXPECT_EQ(q.atlasCell[0], 0);
    EXPECT_EQ(q.atlasCell[2], 0);
  }
  rate = 0;  // a still atlas
  EXPECT_TRUE(atlas.Apply(5, p));
  EXPECT_EQ(p.atlasCell[0], 1);
}

TEST(ParticleTransforms, ValuesByFactorJitterGraphAndOscillators) {
  JitterValue group;
  group.base.SetValue(100);
  group.spread.SetValue(50);  // factor 0.5
  // 62.5 equals 100 x (1 - 0.5 x (1 - 0.25)): the spread takes the value down from the base, and
  // less so the larger the random number is.
  EXPECT_FLOAT_EQ(JitterRef(group).At(0.25f), 62.5f);

  PtclSysParticle p(Vec3{});
  p.randomA = 0.25f;  // the scale's own random number
  // The first argument of these transforms selects a float of the particle by number: in this test
  // 0 is the life, 1 the scale, 2 the alpha, 9 value9 and 30 sizeFactors.x. A number past the
  // record writes nothing.
  PtclTr_JitterCtrl(1, group).Apply(0, p);
  EXPECT_FLOAT_EQ(p.scale, 62.5f);
  float factor = 0.5f;
  PtclTr_RefMultiplicator(2, &factor).Apply(0, p);
  EXPECT_FLOAT_EQ(p.alpha, 0.5f);
  PtclTr_PrmMultiplicator(40, 3).Apply(0, p);  // outside the record: nothing
  PtclTr_PrmMultiplicator(30, 3).Apply(0, p);  // size factor x
  EXPECT_FLOAT_EQ(p.sizeFactors.x, 3);

  float frequency = 2, amplitude = 0.5f;
  PtclSysParticle h(Vec3{});
  // The phase is frequency x time, 2 x 0.25 = 0.5. With a third argument of 0 the wave is added,
  // 0.878 x 0.5 = 0.439 on a life of 0. With 1 it multiplies the present value by (cos - 1) x
  // amplitude + 1, here 2 x 0.939 = 1.878.
  PtclTr_Harmonic added(0, {&frequency, &amplitude}, 0, 0);
  added.Apply(0.25f, h);  // phase 0.5
  EXPECT_NEAR(h.life, std::cos(0.5f) * 0.5f, kTransformTol);
  h.scale = 2;
  PtclTr_Harmonic based(1, {&frequency, &amplitude}, 1, 0);
  based.Apply(0.25f, h);
  EXPECT_NEAR(h.scale, ((std::cos(0.5f) - 1) * 0.5f + 1) * 2, kTransformTol);

  // The noise takes its seed from the shared generator when it is constructed. Drawing once from
  // the same seed beforehand predicts it. The draw is at most 32766, so its square plus 2 still
  // fits an int.
  SRand(7);
  const int draw = Rand() % 0x7FFF;
  SRand(7);
  PtclTr_Perlin noise(9, {&frequency, &amplitude}, 0);
  EXPECT_EQ(noise.seed, draw * draw + 2);
  noise.Apply(0.25f, h);
  EXPECT_NEAR(h.value9, float(2 * ValueNoise2D(0.5 + noise.seed, noise.seed)) * 0.5f, kTransformTol);

  auto parent = TQ_SafePtr<PtclSysParticle>(new PtclSysParticle(Vec3{}));
  parent->velocity = {1, 2, 3};
  parent->life = 0.7f;
  PtclSysParticle child(Vec3{});
  child.parent = parent;
  // This number counts vectors, not floats: 1 is the velocity. The age transform below is checked
  // on the life, which the child takes over unchanged from its parent.
  PtclTr_InheritVectorPrm(1).Apply(0, child);
  PtclTr_InheritVectorPrm(9).Apply(0, child);  // outside: nothing
  PtclTr_InheritAge().Apply(0, child);
  EXPECT_EQ(child.velocity, (Vec3{1, 2, 3}));
  EXPECT_EQ(child.life, 0.7f);
}

TEST(ParticleTransforms, TimeGraphsScaleByLife) {
  GraphedJitterValue group;
  auto line = std::make_unique<ZOR_VGraph_Line>();
  line->SetPoints({{0, 0}, {1, 2}});
  group.graph.InstallGraph(TQ_SafePtr<ZOR_VGraph>(line.release()));
  group.jitter.base.SetValue(3);
  PtclSysParticle p(Vec3{});
  // Half way through the life the line from (0, 0) to (1, 2) reads 1, and the jitter's base of 3
  // multiplies it.
  p.life = 0.5f;
  PtclTr_TimePrm(2, group).Apply(0, p);
  EXPECT_NEAR(p.alpha, 1 * 3, kTransformTol);
}

TEST(ParticleTransforms, ColourListModes) {
  ColorListParams group;
  group.colours.value = {0x0000FF, 0xFF0000, 0x00FF00};  // red, blue, green
  // Mode 0 keeps the first colour at any life. Mode 1 blends, giving equal parts of red and blue
  // at 0.5. Mode 2 steps through the list: 0.5 x 3 = 1.5 selects entry 1, blue. Lives outside 0 to
  // 1 are held at the first or last entry, so 1.0 and 7.0 both show green and -1.0 shows red.
  const struct {
    int32_t mode, randomPosition;
    float life;
    Vec3 want;
  } cases[] = {
      {0, 0, 0.9f, {255, 0, 0}},    {1, 0, 0.5f, {127.5f, 0, 127.5f}}, {2, 0, 0.5f, {0, 0, 255}},
      {2, 0, 1.0f, {0, 255, 0}},    {2, 0, 7.0f, {0, 255, 0}},         {2, 0, -1.0f, {255, 0, 0}},
      {2, 1, 0.0f, {0, 255, 0}},  // the fixed position 0.9 instead of the life
  };
  for (const auto& c : cases) {
    group.mode.value = c.mode;
    group.randomPosition.value = c.randomPosition;
    PtclSysParticle p(Vec3{});
    p.life = c.life;
    PtclTr_Color(group, 0.9f).Apply(0, p);
    ExpectNear(p.colour, c.want);
  }
  // An empty list has no entry to index; the colour must then come out as 1, 1, 1 and not black.
  group.colours.value.clear();
  PtclSysParticle p(Vec3{});
  PtclTr_Color(group, 0).Apply(0, p);
  EXPECT_EQ(p.colour, (Vec3{1, 1, 1}));
}

TEST(ParticleTransforms, FollowWalkPausesPingPongsAndEases) {
  TrackParams track;
  TrackPauseParams pauses;
  track.speed.SetValue(100);
  // Ping-pong with smoothstep at x = 1.5: q = 0.75, y = 0.5, travelling back.
  track.pingPong.value = 1;
  track.easing.value = 3;
  {
    PtclSysParticle p(Vec3{});
    PtclTr_FollowCurve follow(Line(100), track, pauses);
    follow.progress.state = FollowProgress::kTravelling;
    // 150 along a path of 100 is 1.5 lengths. There and back is 2 lengths, so the particle is half
    // way home; smoothstep leaves 0.5 unchanged. The step of 0 below tests this mapping alone,
    // without any advance.
    follow.progress.distance = 150;
    p.life = 1.5f;
    follow.Apply(0, p);
    EXPECT_TRUE(follow.progress.backwards);
    EXPECT_NEAR(p.position.x, 50, 1e-3f);
  }
  // The easings at y = 0.25.
  const float easings[] = {0.25f, 1 - (std::cos(0.25f * 3.1415927f) + 1) / 2, 0.0625f,
                           3 * 0.0625f - 2 * 0.015625f, 0.015625f * (6 * 0.0625f - 15 * 0.25f + 10)};
  track.pingPong.value = 0;
  for (int32_t mode = 0; mode < 5; ++mode) {
    track.easing.value = mode;
    PtclSysParticle p(Vec3{});
    PtclTr_FollowCurve follow(Line(100), track, pauses);
    follow.Apply(0.25f, p);
    EXPECT_NEAR(p.position.x, 100 * easings[mode], 1e-3f) << mode;
  }
  // Pauses: wait at the start (hidden), run, wait at the end, wrap back.
  track.easing.value = 0;
  pauses.startPause.SetValue(50);
  pauses.endPause.SetValue(20);
  pauses.hideDuringStartPause.value = 1;
  PtclSysParticle p(Vec3{});
  PtclTr_FollowCurve follow(Line(100), track, pauses);
  // The pauses last 0.5 s and 0.2 s, and time left over from one state runs on into the next.
  // After 0.75 s the 0.25 s past the start pause gives x = 25. The next 0.8 s overshoots the end
  // by 0.05 s, which counts towards the end pause. The last rows start again with 0.15 s in hand,
  // so 0.65 s ends at x = 15.
  const struct {
    float dt;
    float x, alpha;
    int32_t state;
  } steps[] = {
      {0.25f, 0, 0, FollowProgress::kAtStart},    {0.5f, 25, 1, FollowProgress::kTravelling},
      {0.8f, 100, 1, FollowProgress::kAtEnd},     {0.1f, 100, 1, FollowProgress::kAtEnd},
      {0.2f, 0, 0, FollowProgress::kAtStart},     {0.5f, 15, 1, FollowProgress::kTravelling},
  };
  for (const auto& s : steps) {
    // Set again before each step, so that an alpha of 0 can only come from hiding in that very
    // step.
    p.alpha = 1;
    follow.Apply(s.dt, p);
    EXPECT_NEAR(p.position.x, s.x, 1e-3f) << s.dt;
    EXPECT_EQ(p.alpha, s.alpha) << s.dt;
    EXPECT_EQ(follow.progress.state, s.state) << s.dt;
  }
}

TEST(ParticleTransforms, FollowWalkWithoutAPathStaysAtTheStart) {
  TrackParams track;
  TrackPauseParams pauses;
  for (auto path : {TQ_SafePtr<ZOR_VGeom2D_Curve>::Null(), Line(0)}) {
    PtclSysParticle p({3, 4, 0});
    PtclTr_FollowCurve follow(path, track, pauses);
    // Starting in the travelling state skips the start, so the step has to turn a distance into a
    // fraction of a path that has no length. Dividing by that length would give infinity or NaN.
    follow.progress.state = FollowProgress::kTravelling;
    follow.Apply(1, p);
    EXPECT_EQ(p.life, 0);
    EXPECT_TRUE(Finite(p.position));
  }
}

TEST(ParticleTransforms, PerspectivePathShrinksAlongTheTrack) {
  TrackParams track;  // depth 5.0, speed 50: half the own path a second
  TrackPauseParams pauses;
  PtclSysParticle p(Vec3{});
  PtclTr_PerspectivePath path(Line(300), Line(100), track, pauses);
  path.Apply(0, p);
  EXPECT_FLOAT_EQ(p.scale, 1);
  EXPECT_NEAR(p.position.x, 0, 1e-3f);
  path.progress.state = FollowProgress::kTravelling;
  path.Apply(1.0f, p);  // h = 0.5
  // The scale is 1 / (1 + 5h) and the place along the track is 6h / (1 + 5h). At h = 0.5 that is 1
  // / 3.5 and 300 x 3 / 3.5 = 257.1, so the particle is well past the middle although half the
  // time is gone.
  EXPECT_NEAR(p.scale, 1 / 3.5f, kTransformTol);
  EXPECT_NEAR(p.position.x, 300 * 0.5f * 6 / 3.5f, 1e-2f);
  // The track is read at each step, so these changes reach the existing transform. A fixed
  // position of 100 replaces the walked distance and means h = 1: scale 1 / 6 at the end of the
  // track. Reversed, the same place has the full scale again.
  track.fixedPositionFlag.value = 1;
  track.fixedPosition.SetValue(100);
  path.Apply(0, p);
  EXPECT_NEAR(p.scale, 1 / 6.0f, kTransformTol);
  EXPECT_NEAR(p.position.x, 300, 1e-2f);
  track.reverse.value = 1;
  path.Apply(0, p);
  EXPECT_FLOAT_EQ(p.scale, 1);
  EXPECT_NEAR(p.position.x, 300, 1e-2f);
}

TEST(ParticleTransforms, PathTrackerWalksTheSamplesAndEndsPastThem) {
  const CurveSamples line = PolylineSamples({{0, 0, 0}, {100, 0, 0}});
  JitterValue speed;
  speed.base.SetValue(40);
  PtclSysParticle p(Vec3{});
  PtclTr_PathTracker tracker(line, speed, 1);
  // Each second adds 40 / 100 = 0.4 to the life: 0.4, then 0.8, and the third step passes 1 and
  // ends the particle. Without samples the first step already ends it and the life is not touched.
  EXPECT_TRUE(tracker.Apply(1, p));
  EXPECT_NEAR(p.life, 0.4f, kTransformTol);
  EXPECT_NEAR(p.position.x, 40, 1e-3f);
  EXPECT_TRUE(tracker.Apply(1, p));
  EXPECT_FALSE(tracker.Apply(1, p));
  CurveSamples none;
  PtclSysParticle q(Vec3{});
  EXPECT_FALSE(PtclTr_PathTracker(none, speed, 1).Apply(1, q));
  EXPECT_EQ(q.life, 0);
}

TEST(ParticleTransforms, SpinsAndOrientation) {
  PairedJitterParams spin;
  spin.secondJitter.base.SetValue(90);    // start angle
  spin.secondJitter.spread.SetValue(10);  // and its spread
  PtclSysParticle p(Vec3{});
  PtclTr_StandardSpin fixed(spin, 0.5f, 1, 1);
  fixed.Apply(0.1f, p);
  // The angle is 90 + 0.5 x 10 = 95 degrees. It is negated because the settings count against the
  // sense of MatrixRotationZ. The matrices are compared exactly, so the expected one must be
  // computed in the same way.
  EXPECT_EQ(p.rotation, MatrixRotationZ(-(90 + 5) * 0.017453292f));
  spin.secondInt.value = 2;            // spinning
  spin.firstJitter.base.SetValue(20);  // 1.0 a second
  for (const auto& [mode, sign] : {std::pair{0, 1.0f}, {1, -1.0f}, {2, -1.0f}}) {
    spin.firstInt.value = mode;
    // A new transform for each mode, since the angle adds up from step to step. Modes 0 and 1 fix
    // the sense of the spin; mode 2 comes out negative here, with -1 as the last constructor
    // argument.
    PtclTr_StandardSpin spinning(spin, 0, 1, -1);
    spinning.Apply(0.5f, p);
    EXPECT_FLOAT_EQ(spinning.angle, 0.5f * sign) << mode;
  }
  spin.secondInt.value = 1;  // aligned with the direction
  p.direction = {0, 1, 0};
  // The start angle and its spread are cleared so that the direction alone turns the particle.
  spin.secondJitter.base.SetValue(0);
  spin.secondJitter.spread.SetValue(0);
  PtclTr_StandardSpin(spin, 0, 1, 1).Apply(0, p);
  ExpectNear(Vec3TransformNormal({1, 0, 0}, p.rotation), {0, 1, 0});

  ZOR_SmartAngle base(90);
  MediaParamT<int32_t> direction{0};
  UINTSclaleTo<float> rate{0, 0.0069813174f};
  // The transform reads its settings at each step. The stored rate of 100 x 0.0069813174 is 0.698
  // radians a second, and direction 1 makes it negative.
  PtclTr_Orientation turn(base, direction, rate);
  turn.Apply(1, p);
  EXPECT_EQ(p.rotation, MatrixRotationZ(-base.radians));
  rate.SetValue(100);
  direction.value = 1;
  turn.Apply(1, p);
  EXPECT_NEAR(turn.angle, -0.69813174f, kTransformTol);
  rate.SetValue(0);
  turn.Apply(1, p);
  EXPECT_EQ(turn.angle, 0) << "a still spin starts again from 0";
}

TEST(ParticleTransforms, MotionsAroundACentre) {
  JitterValue speed;
  speed.base.SetValue(90);  // degrees a second
  MediaParamT<int32_t> mode{0};
  PtclSysParticle p({10, 0, 0});
  PtclTr_Circular circle({0, 0, 0}, speed, mode, 1, -1);
  circle.Apply(1, p);
  // A quarter turn takes (10, 0) to (0, 10). The velocity is the tangent there, with the radius 10
  // as its length and not the 15.7 a second of the arc.
  ExpectNear(p.position, {0, 10, 0}, 1e-4f);
  ExpectNear(p.velocity, {-10, 0, 0}, 1e-4f);

  ZOR_JitterParam radialSpeed;
  radialSpeed.SetValue(5);
  MediaParamT<int32_t> inward{0};
  PtclSysParticle r({0, 3, 0});
  PtclTr_Radial radial({0, 0, 0}, radialSpeed, inward, 1);
  radial.Apply(2, r);
  ExpectNear(r.position, {0, 13, 0});
  inward.value = 1;
  radial.Apply(1, r);
  ExpectNear(r.position, {0, 8, 0});
  PtclSysParticle centre(Vec3{});
  radial.Apply(1, centre);
  EXPECT_EQ(centre.position, (Vec3{})) << "on the centre it stays, no NaN";

  SpiralLawParams spiral;
  spiral.first.base.SetValue(90);
  spiral.second.base.SetValue(2);
  MediaParamT<Vec3> offset{Vec3{1, 0, 0}};
  PtclSysParticle s({5, 0, 0});
  PtclTr_Spiral turn(spiral, TQ_SafePtr<ZOR_VGeom2D>::Null(), offset, 1, 1);
  turn.Apply(0, s);
  // The centre is the offset (1, 0), so the particle is 4 away from it. It gets 2 outwards along x
  // and 4 x pi / 2 = 6.28 across. The step of 0 still sets the velocity.
  ExpectNear(s.velocity, {2, 4 * 3.1415927f / 2, 0}, 1e-4f);
  PtclSysParticle onCentre({1, 0, 0});
  SRand(3);
  turn.Apply(0, onCentre);
  EXPECT_NE(RandState(), 3u) << "a particle on the centre draws its way out";
  EXPECT_NEAR(Vec3Length(onCentre.velocity), 2, kTransformTol);
}

// A stored direction is 0 or 1 (1 reverses); any other number a file holds
// scales the motion by 1 - 2 * direction, worked out without overflow.
TEST(ParticleTransforms, ADirectionBeyondItsTwoValuesScalesWithoutOverflow) {
  // Twice either limit does not fit an int32: 1 - 2 x 2147483647 is -4294967293. The expected
  // values are therefore formed in double and rounded to float once at the end.
  for (const auto& [direction, factor] : {std::pair{std::numeric_limits<int32_t>::max(), -4294967293.0},
                                          {std::numeric_limits<int32_t>::min(), 4294967297.0}}) {
    SCOPED_TRACE(direction);
    ZOR_SmartAngle base(0);
    MediaParamT<int32_t> way{direction};
    UINTSclaleTo<float> rate{0, 0.0069813174f};
    rate.SetValue(100);  // 0.69813174 radians a second
    PtclTr_Orientation turn(base, way, rate);
    PtclSysParticle p(Vec3{});
    turn.Apply(1, p);
    EXPECT_FLOAT_EQ(turn.angle, float(factor * 0.69813174));

    ZOR_JitterParam radialSpeed;
    radialSpeed.SetValue(5);
    PtclSysParticle r({0, 3, 0});
    PtclTr_Radial radial({0, 0, 0}, radialSpeed, way, 1);
    radial.Apply(1, r);
    EXPECT_FLOAT_EQ(r.position.y, float(3 + 5 * factor));

    SpiralLawParams spiral;
    spiral.first.base.SetValue(90);
    spiral.second.base.SetValue(2);
    spiral.secondInt.value = direction;
    MediaParamT<Vec3> offset{Vec3{1, 0, 0}};
    PtclSysParticle s({5, 0, 0});
    PtclTr_Spiral outward(spiral, TQ_SafePtr<ZOR_VGeom2D>::Null(), offset, 1, 1);
    outward.Apply(0, s);
    // Seen from the centre (1, 0), outwards is +x for this particle. The x component therefore
    // holds only the outward speed, and the turning part goes into y.
    EXPECT_FLOAT_EQ(s.velocity.x, float(2 * factor));
  }
}

TEST(ParticleTransforms, LoopMovesPerStepNotPerSecond) {
  LoopParams loop;
  loop.jitter.jitter.base.scale = 0.01f;
  loop.jitter.jitter.base.SetValue(1);  // a hundredth of the shape a step
  TQ_SafePtr<ZOR_VGeom2D> line = Line<ZOR_VGeom2D>(100);
  float covered[2];
  for (int rate : {30, 60}) {
    PtclSysParticle p(Vec3{});
    PtclTr_Loop walk(line, 0, 0.5f, loop, 1);
    // Both runs last one second, but 30 steps cover 0.3 of the shape and 60 steps cover 0.6,
    // because dt does not enter the walk. rate / 60 gives index 0 for the first run and 1 for the
    // second.
    for (int i = 0; i < rate; ++i) walk.Apply(1.0f / float(rate), p);
    covered[rate / 60] = walk.u;
  }
  EXPECT_NEAR(covered[1], 2 * covered[0], kTransformTol);
  // Past the end of an open shape u wraps and marks the jump; clamped, it dies.
  PtclSysParticle p(Vec3{});
  PtclTr_Loop walk(line, 0.995f, 0.5f, loop, 1);
  EXPECT_TRUE(walk.Apply(0, p));
  EXPECT_TRUE(p.flags & PtclSysParticle::kJumped);
  EXPECT_NEAR(walk.u, 0.005f, kTransformTol);
  loop.mode.value = 1;
  PtclTr_Loop clamped(line, 0.995f, 0.5f, loop, 1);
  EXPECT_FALSE(clamped.Apply(0, p));
}

TEST(ParticleTransforms, VelocityFieldReadsTheInjectedClock) {
  VelocityFieldParams field;
  // Each axis has a permutation table of its own; with one shared table x and y would receive the
  // same noise.
  field.tables = {PerlinPermutation(1), PerlinPermutation(2)};
  field.jitter.base.SetValue(10);
  field.angle.SetValue(90);  // drift (cos, -sin): up the screen
  static double now = 0;
  // Assigned here and not only initialised, because a static is initialised once and a repeated
  // run would otherwise start at 9000. Being static also lets the lambda read it without a
  // capture.
  now = 2500;
  PtclSysParticle p({37, 81, 0});
  PtclTr_VelocityField wind(field, 1, [] { return now; });
  wind.Apply(0, p);
  // The clock counts milliseconds, so 2500 becomes 2.5 s and a noise time of 0.25. The first table
  // drives x, the second y, each times 100; the drift of 10 at 90 degrees adds about nothing to x
  // and -10 to y.
  const double t = 2.5 * 0.1 * 1.0, k = 0.01 * 0.5;
  const float n1 = float(PerlinNoise3D(field.tables[0], 37 * k, 81 * k, t));
  const float n2 = float(PerlinNoise3D(field.tables[1], 37 * k, 81 * k, t));
  ExpectNear(p.velocity, {n1 * 100 + field.angle.direction.x * 10, n2 * 100 - 10, 0}, 1e-4f);
  const Vec3 first = p.velocity;
  now = 9000;
  wind.Apply(0, p);
  EXPECT_NE(p.velocity, first) << "the field moves with the clock";
}

TEST(ParticleTransforms, SwarmTargetsAndFlightStayFinite) {
  SRand(11);
  for (int i = 0; i < 1000; ++i) {
    const float length = Vec3Length(RandomFlyTarget());
    ASSERT_GE(length, 75 - 1e-3f);
    ASSERT_LE(length, 100 + 1e-3f);
  }
  // Replays the two draws in the order the function makes them, length first and then angle. atan2
  // answers between -pi and pi, so an angle past half a turn is expected one full turn lower, and
  // y is negated because it grows downwards.
  SRand(5);
  const float length = 75 + 25 * RandUnit();
  const float angle = RandUnit();
  SRand(5);
  const Vec3 target = RandomFlyTarget();
  EXPECT_NEAR(Vec3Length(target), length, 1e-3f);
  EXPECT_NEAR(std::atan2(-target.y, target.x), angle * 360 * 0.017453292f - (angle > 0.5f ? 2 * 3.1415927f : 0),
              1e-4f);

  FourScaleParams swarm{SwarmDefaults{}};
  TQ_SafePtr<ZOR_VGeom2D> area = Box({0, 0, 0}, 100, 100);
  PtclSysParticle p(Vec3{});  // on the centre
  PtclTr_RandomFly fly(area, swarm);
  for (int i = 0; i < 600; ++i) {
    fly.Apply(1.0f / 60, p);
    ASSERT_TRUE(Finite(p.position)) << i;
  }
  // A shape that holds no point: the particle on its centre is outside, and
  // the way home has no direction.
  TQ_SafePtr<ZOR_VGeom2D> line = Line<ZOR_VGeom2D>(100);
  Vec3 centre;
  line->GetCentre(centre);
  PtclSysParticle stray(centre);
  PtclTr_RandomFly home(line, swarm);
  for (int i = 0; i < 60; ++i) home.Apply(1.0f / 60, stray);
  EXPECT_TRUE(Finite(stray.position));
  EXPECT_TRUE(Finite(stray.velocity));
}

TEST(ParticleTransforms, FlowLeavesAndComesBackFromUpstream) {
  FlowParams flow;  // 100 a second along +x
  TQ_SafePtr<ZOR_VGeom2D> area = Box({50, 50, 0}, 100, 100);
  PtclSysParticle p({95, 40, 0});
  PtclTr_Flow stream(area, flow, 1, 0.5f);
  stream.Apply(0.02f, p);
  ExpectNear(p.position, {97, 40, 0}, 1e-3f);
  ExpectNear(p.velocity, {100, 0, 0}, 1e-3f);
  // 97 + 10 = 107 lies past the right edge at 100, so the particle comes in again at x = 0. That
  // point is on the border and still has to count as inside the area.
  stream.Apply(0.1f, p);
  EXPECT_NEAR(p.position.x, 0, 1e-3f) << "back on the upstream border";
  EXPECT_TRUE(area->Contains(p.position));
}

}  // namespace
}  // namespace zor
