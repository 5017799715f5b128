// How the 3D objects move: the butterflies' flight on the view clock, the
// clock's hands at a given time, the falling copies, and the instance lists.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "core/math/matrix.h"
#include "core/random.h"
#include "player/document/doc_res_manager.h"
#include "scene/objects3d/angles.h"
#include "scene/objects3d/butterfly.h"
#include "scene/objects3d/clock.h"
#include "scene/objects3d/falling_objects.h"
#include "tests/scene/sprites/sprite_fixture.h"

namespace zor {
namespace {

using namespace objects3d;

// Compares element by element with a tolerance of 1e-3 for float rounding; a failure names the row
// and column.
void ExpectMatrixNear(const Matrix& a, const Matrix& b) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(a.m[r][c], b.m[r][c], 1e-3f) << r << "," << c;
}

// A 400 x 300 view; butterflies fly over all of it.
class Object3dStep : public ::testing::Test {
 protected:
  // The flight and leaf classes are not handed a view size, so they can only get it through the
  // current document. It has to be set before a test constructs them.
  void SetUp() override {
    document_.ViewSettings().pictureWidth = 400;
    document_.ViewSettings().pictureHeight = 300;
    document_.MakeCurrent();
  }
  void TearDown() override { SetCurrentDocument(nullptr); }

  TQ_DocResManager document_;
  test::RandScope rand_{1};
};

TEST_F(Object3dStep, ButterflyTurnsBackAtTheEdges) {
  TQ_ButterflyConstructor owner;
  // A step of zero keeps the butterfly where it is placed, so Apply changes the targets and not
  // the position.
  owner.viewClock.step = 0.0f;
  TransformNode body;
  AC_Butterfly below(owner);
  // y grows downwards: 320 is past the lower edge of the 300 high view. The answer is a climb, a
  // negative vertical speed, without a glide; past the upper edge it is a descent with one.
  below.position = {200.0f, 320.0f, 0.0f};
  below.Apply(body);
  EXPECT_EQ(below.vertical.target, -190.0f);
  EXPECT_EQ(below.vertical.rate, -250.0f);
  EXPECT_EQ(below.requestedGlide, 0);

  AC_Butterfly above(owner);
  above.position = {200.0f, -5.0f, 0.0f};
  above.Apply(body);
  EXPECT_EQ(above.vertical.target, 100.0f);
  EXPECT_EQ(above.requestedGlide, 1);

  AC_Butterfly right(owner);
  right.position = {420.0f, 150.0f, 0.0f};
  // The fields are value, target and rate. The rate takes the sign that leads to the target: from
  // 30 down to -180 it turns from 350 to -350.
  right.heading = {30.0f, 30.0f, 350.0f};
  right.Apply(body);
  EXPECT_EQ(right.heading.target, -180.0f);
  EXPECT_EQ(right.heading.rate, -350.0f);
  EXPECT_EQ(right.speed.target, 300.0f);
  EXPECT_EQ(right.speed.rate, 350.0f);
}

TEST_F(Object3dStep, WingsBeatUpThenFallFaster) {
  TQ_ButterflyConstructor owner;
  owner.viewClock.step = 0.02f;
  TransformNode body;
  AC_Butterfly flight(owner);
  flight.position = {200.0f, 150.0f, 0.0f};
  // Four steps rise by 14 degrees, which is 700 a second. Having reached 56 the wings turn, and
  // the fifth step falls by 160 x 7 x 0.02 = 22.4 to 33.6.
  const float expected[] = {14, 28, 42, 56, 56 - 160 * 7 * 0.02f};
  for (float angle : expected) {
    flight.Apply(body);
    EXPECT_NEAR(flight.flap, angle, 1e-4f);
  }
  EXPECT_EQ(flight.flapSpeed, -160.0f);
}

// Slow butterflies lift their nose by up to 15 degrees; from speed 100 on, none.
TEST_F(Object3dStep, PitchFollowsSpeed) {
  TQ_ButterflyConstructor owner;
  owner.viewClock.step = 0.0f;
  for (float speed : {0.0f, 50.0f, 100.0f, 200.0f}) {
    SCOPED_TRACE(speed);
    AC_Butterfly flight(owner);
    flight.position = {100.0f, 100.0f, 0.0f};
    // Value and target are equal, so the speed stays at the one under test.
    flight.speed = {speed, speed, 350.0f};
    TransformNode body;
    // A local matrix other than identity makes its place in the product visible: after the
    // heading, before the move to the position, which is thus not scaled by it.
    body.local = Scaling(0.5f) * RotationY(90.0f);
    flight.Apply(body);
    // Speed 50 gives (1 - 0.5) x 15 = 7.5 degrees, which adds to the fixed 10 about the same axis.
    const float pitch = speed < 100.0f ? (1.0f - speed / 100.0f) * 15.0f : 0.0f;
    const Matrix expected = Scaling(1.0f) * RotationZ(0.0f) * RotationX(10.0f) * RotationX(pitch) *
                            RotationY(flight.heading.value) * body.local * MatrixTranslation(100.0f, 100.0f, 0.0f);
    ExpectMatrixNear(body.world, expected);
  }
}

// Every quarter of the view clock the butterfly draws a choice and a value.
TEST_F(Object3dStep, DecisionsDrawTheirTargets) {
  TQ_ButterflyConstructor owner;
  owner.viewClock.step = 0.0f;
  // 0.3 is past the first quarter second, so a decision is due in the first Apply. The decision is
  // then stamped with the clock's 0.3, not with 0.25.
  owner.viewClock.total = 0.3f;
  bool seen[5] = {};
  for (uint32_t seed = 1; seed < 60; ++seed) {
    // The butterfly is built before seeding, so numbers drawn by its constructor cannot shift the
    // sequence compared here.
    AC_Butterfly flight(owner);
    flight.position = {200.0f, 150.0f, 0.0f};
    SRand(seed);
    // These draws foretell what Apply will do from the same seed, so their order has to match its
    // own. Choices 3 and 4 are both turns. The second draw serves either as a fraction or, by its
    // lowest bit, as the side of a turn.
    const int k = Rand() % 5;
    const int first = Rand();
    const float u = float(first) / kRandMax;  // the value of a choice of 0 to 2
    const bool odd = (first & 1) != 0;        // the side of a turn
    const float rate = RandUnit() * 300 + 50;
    const float turn = RandUnit() * 50;
    // Seeding again rewinds the sequence, so it does no harm that the prediction drew more numbers
    // than some choices use.
    SRand(seed);
    TransformNode body;
    flight.Apply(body);
    seen[k] = true;
    EXPECT_EQ(flight.lastDecision, 0.3f);
    switch (k) {
      case 0: EXPECT_FLOAT_EQ(flight.vertical.target, u * 190 - 190); break;
      case 1:
        EXPECT_FLOAT_EQ(flight.vertical.target, u * 50 + 100);
        EXPECT_EQ(flight.requestedGlide, 1);
        break;
      case 2: EXPECT_FLOAT_EQ(flight.speed.target, u * 325 - 25); break;
      default:
        // An odd draw gives a heading from -25 to 25, an even one from 155 to 205. The rate is
        // compared without its sign, which depends on the way the turn goes.
        EXPECT_FLOAT_EQ(flight.heading.target, odd ? turn - 25 : turn + 155);
        EXPECT_FLOAT_EQ(std::fabs(flight.heading.rate), rate);
    }
  }
  EXPECT_TRUE(seen[0] && seen[1] && seen[2] && (seen[3] || seen[4]));
}

bool ThreeThirty(ClockTime& t) {
  t = {15, 30, 0};
  return true;
}
// Leaves its argument untouched, so the hands can keep their angles only if the clock heeds the
// false result.
bool NoTime(ClockTime&) { return false; }

TEST_F(Object3dStep, ClockHandsShowTheTimeAndKeepItWhenUnread) {
  TQ_ClockConstructor clock;
  clock.placement.anchorX.SetValue(500);
  clock.placement.anchorY.SetValue(300);
  clock.size.SetValue(400);
  const LocalTimeSource saved = SetLocalTimeSource(&ThreeThirty);
  // The face owns its hands through raw child pointers, so the whole tree is released by
  // DeleteTree.
  std::unique_ptr<TransformNode, void (*)(TransformNode*)> face(clock.CreateInstance(), &TransformNode::DeleteTree);
  // CreateInstance derives the edges from anchor and size: 500 -+ 200 across and 300 -+ 200 down.
  EXPECT_EQ(clock.placement.left.value, 300);
  EXPECT_EQ(clock.placement.right.value, 700);
  EXPECT_EQ(clock.placement.top.value, 100);
  EXPECT_EQ(clock.placement.bottom.value, 500);
  face->WorldMatrix(nullptr);
  ExpectMatrixNear(face->world, Scaling(400.0f) * face->local * MatrixTranslation(500, 300, 0));
  TransformNode* hour = face->children[0];
  TransformNode* minute = face->children[1];
  // 15:30 is 3.5 hours past twelve, 3.5 x 30 = 105 degrees; 30 minutes are 30 x 6 = 180. The turn
  // comes between a hand's own matrix and the face's, so it happens within the face.
  ExpectMatrixNear(hour->world, hour->local * RotationY(105.0f) * face->world);
  ExpectMatrixNear(minute->world, minute->local * RotationY(180.0f) * face->world);
  const Matrix shown = hour->world;
  SetLocalTimeSource(&NoTime);
  face->WorldMatrix(nullptr);
  ExpectMatrixNear(hour->world, shown);
  // The source is shared by the whole process, so the previous one has to go back for later tests.
  SetLocalTimeSource(saved);
}

// Copies start at random places with random factors, in a fixed order of draws.
TEST_F(Object3dStep, LeafConstructionDraws) {
  LeafFallParams params;
  SRand(7);
  // The constructor must draw in this order: x, y, drift (-1 to 1), fall (0.07 to 0.13), then the
  // turns. A swapped draw would change every value after it.
  const float x = RandUnit() * 400, y = RandUnit() * 300, d = RandUnit() * 2 - 1;
  const float f = RandUnit() * (0.13f - 0.07f) + 0.07f;
  float spins[3];
  for (float& s : spins) {
    const float sign = (Rand() & 1) ? -1.0f : 1.0f;
    s = (3 * RandUnit() + 7) * sign;
  }
  float swings[2];
  for (float& s : swings) {
    // The first bit decides whether there is a swing at all, the second its sign. The size is
    // drawn even when p is 0, so the number of draws stays the same.
    float p = float(Rand() & 1);
    if (Rand() & 1) p = -p;
    s = (4 * RandUnit() + 3) * p;
  }
  SRand(7);
  TQ_LeafFallAnim leaf(params);
  EXPECT_EQ(leaf.position.x, x);
  EXPECT_EQ(leaf.position.y, y);
  EXPECT_EQ(leaf.driftFactor, d);
  EXPECT_EQ(leaf.fallFactor, f);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(leaf.turns[i].rate, spins[i]);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(leaf.turns[3 + i].angle, swings[i]);
}

// A copy that leaves the view comes back at the opposite edge.
TEST_F(Object3dStep, LeavesWrapByTheirDirection) {
  // Half the size, 10, is the margin outside the view: a copy falling past 310 returns at -10, and
  // one rising past -10 returns at 310.
  const struct {
    uint32_t angle;
    Vec2 start;
    float wrappedX, wrappedY;  // NaN: drawn at random
  } cases[] = {{270, {100, 320}, NAN, -10}, {90, {100, -20}, NAN, 310}, {0, {420, 100}, -10, NAN},
               {180, {-20, 100}, 410, NAN}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.angle);
    LeafFallParams params;
    params.size.value = 20;
    params.direction.SetAngle(c.angle);
    TQ_LeafFallAnim leaf(params);
    leaf.position = c.start;
    // The step comes from the difference between the shared clock and the copy's last reading,
    // here 0.1 s.
    LeafAnimationClock() = leaf.lastClock + 0.1f;
    TransformNode node;
    leaf.Apply(node);
    // NaN equals nothing, itself included, so it can mark a coordinate that is checked by range
    // instead.
    if (std::isnan(c.wrappedX)) {
      EXPECT_GE(leaf.position.x, 0.0f);
      EXPECT_LE(leaf.position.x, 400.0f);
    } else {
      EXPECT_EQ(leaf.position.x, c.wrappedX);
    }
    if (std::isnan(c.wrappedY)) {
      EXPECT_GE(leaf.position.y, 0.0f);
      EXPECT_LE(leaf.position.y, 300.0f);
    } else {
      EXPECT_EQ(leaf.position.y, c.wrappedY);
    }
  }
}

TEST_F(Object3dStep, LeavesFallStraightDownAndKeepTheirDriftAtRateZero) {
  LeafFallParams params;
  params.size.value = 20;
  params.drift.value = 0;
  params.direction.SetAngle(270);
  TQ_LeafFallAnim leaf(params);
  leaf.position = {100, 100};
  const float d = leaf.driftFactor;
  const float swing = leaf.turns[3].angle;
  TransformNode node;
  // Radius 10 with size 20 gives a scale of 1.
  node.radius = 10.0f;
  float clock = leaf.lastClock;
  const uint32_t state = RandState();
  for (int frame = 0; frame < 5; ++frame) {
    LeafAnimationClock() = clock += 0.04f;
    leaf.Apply(node);
  }
  EXPECT_NEAR(leaf.position.x, 100.0f, 1e-3f);
  // With a fall factor of 0.1 a frame moves the copy 50 x 0.1 x 0.04 x 50 = 10 units, 50 over the
  // five frames, well short of the lower edge.
  EXPECT_NEAR(leaf.position.y, 100.0f + 5 * (50 * leaf.fallFactor * 0.04f * 50), 1e-2f);
  EXPECT_EQ(leaf.driftFactor, d);
  EXPECT_EQ(leaf.turns[3].angle, swing);
  // An unchanged generator state proves that no frame drew a random number.
  EXPECT_EQ(RandState(), state);
}

// Time running backwards still moves the clocks on, by at most 0.2 s a frame.
TEST_F(Object3dStep, ClocksRunOnWhenTimeGoesBack) {
  LeafFallParams params;
  TQ_LeafFallAnim leaf(params);
  TransformNode node;
  // Pairs of clock reading and expected step: the jump to 1.0 is cut to 0.2, and going back from
  // 1.0 to 0.9 counts as 0.1 forwards.
  const float times[][2] = {{1.0f, 0.2f}, {0.9f, 0.1f}, {0.95f, 0.05f}};
  for (const auto& [t, step] : times) {
    LeafAnimationClock() = t;
    leaf.Apply(node);
    EXPECT_NEAR(leaf.step, step, 1e-6f);
  }
  TQ_ButterflyConstructor butterflies;
  // The view clock has to run even without instances; its total is 0.2 + 0.1 after the two
  // updates.
  butterflies.count.value = 0;
  auto array = butterflies.CreateRenderObject();
  auto& control = static_cast<TQ_3DObjArray&>(*array).Control();
  array->Update(1.0f);
  array->Update(0.9f);
  EXPECT_NEAR(control.viewClock.step, 0.1f, 1e-6f);
  EXPECT_NEAR(control.viewClock.total, 0.3f, 1e-6f);
}

TEST_F(Object3dStep, LoweringTheCountRemovesTheOldest) {
  TQ_ButterflyConstructor butterflies;
  butterflies.count.value = 5;
  auto object = butterflies.CreateRenderObject();
  auto& array = static_cast<TQ_3DObjArray&>(*object);
  // A copy, since the object's own list shrinks. The first two pointers must not be followed after
  // that; the comparison skips them.
  const std::vector<TransformNode*> before = array.Instances();
  ASSERT_EQ(before.size(), 5u);
  array.Control().count.SetValue(3);
  EXPECT_EQ(array.Instances(), std::vector<TransformNode*>(before.begin() + 2, before.end()));

  TQ_3D_in_2D_array_Constructor leaves;
  leaves.count.value = 5;
  auto leafObject = leaves.CreateRenderObject();
  auto& leafArray = static_cast<TQ_3D_in_2D_array&>(*leafObject);
  const std::vector<TransformNode*> copies = leafArray.Part().node.children;
  leafArray.Control().count.value = 3;
  // Writing count.value directly does not resize the list, so this call has to follow; SetValue
  // above did both.
  leafArray.ResizeInstances();
  EXPECT_EQ(leafArray.Part().node.children, std::vector<TransformNode*>(copies.begin() + 2, copies.end()));
}

// Counts with nothing behind them in the file are held to 10 000 instances.
TEST_F(Object3dStep, CountsAreCapped) {
  TQ_3D_in_2D_array_Constructor leaves;
  leaves.count.value = 4000000000u;
  auto object = leaves.CreateRenderObject();
  EXPECT_EQ(static_cast<TQ_3D_in_2D_array&>(*object).Part().node.children.size(), 10000u);
  TQ_ClockConstructor clocks;
  clocks.count.value = 4000000000u;
  auto array = clocks.CreateRenderObject();
  EXPECT_EQ(static_cast<TQ_3DObjArray&>(*array).Instances().size(), 10000u);
}

// A mesh without extent shows its copies at scale 0 rather than dividing by it.
TEST_F(Object3dStep, ZeroRadiusGivesScaleZero) {
  LeafFallParams params;
  params.size.value = 40;
  TQ_LeafFallAnim leaf(params);
  // The node's radius is left at zero, where 20 / radius would put infinities into the matrix.
  TransformNode node;
  LeafAnimationClock() = leaf.lastClock + 0.02f;
  leaf.Apply(node);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(node.world.m[r][c], 0.0f);
  EXPECT_TRUE(std::isfinite(node.world.m[3][0]));
}

}  // namespace
}  // namespace zor
