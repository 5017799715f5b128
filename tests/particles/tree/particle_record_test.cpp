// The particle record: its reset and step, the values taken along the parent
// chain, and the indexed access stored settings use.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/math/matrix.h"
#include "core/math/transform.h"
#include "core/math/vector.h"
#include "core/random.h"
#include "particles/tree/particle.h"
#include "particles/tree/transform.h"
#include "particles/tree/value_transforms.h"

namespace zor {
namespace {

constexpr float kTol = 1e-5f;

void ExpectNear(const Vec3& got, const Vec3& want, const char* what) {
  EXPECT_NEAR(got.x, want.x, kTol) << what;
  EXPECT_NEAR(got.y, want.y, kTol) << what;
  EXPECT_NEAR(got.z, want.z, kTol) << what;
}

// A transform that notes that it ran and gives a set answer.
class RecordProbe final : public ZOR_PtclTransform {
 public:
  // The log is held by reference and must outlive the steps of the particle. Apply notes the name,
  // runs `act` if one was given, then returns the answer, which Step takes as whether the particle
  // lives on.
  RecordProbe(std::vector<std::string>& log, std::string name, bool answer = true,
        std::function<void(PtclSysParticle&)> act = {})
      : log_(log), name_(std::move(name)), answer_(answer), act_(std::move(act)) {}
  bool Apply(float, PtclSysParticle& p) override {
    log_.push_back(name_);
    if (act_) act_(p);
    return answer_;
  }

 private:
  std::vector<std::string>& log_;
  std::string name_;
  bool answer_;
  std::function<void(PtclSysParticle&)> act_;
};

TQ_SafePtr<PtclSysParticle> At(const Vec3& p) { return TQ_SafePtr<PtclSysParticle>(new PtclSysParticle(p)); }

TEST(ParticleRecord, ResetDrawsRandomBThenRandomAAndKeepsFlagsParentAndFreeValues) {
  auto parent = At({});
  TQ_SafePtr<PtclSysParticle> p(new PtclSysParticle);
  p->parent = parent;
  p->flags = PtclSysParticle::kDiesWithParent;
  p->value6 = 6;
  p->shapeCoords = {0.5f, 0.25f, 0};
  std::vector<std::string> log;
  AttachTransform<RecordProbe>(*p, log, "kept");
  SRand(1);
  p->Reset();
  // With seed 1 the state becomes 214013 + 2531011 = 2745024, which shifted down 16 bits is 41;
  // the second draw gives 18467. Drawing A before B would swap the two.
  EXPECT_FLOAT_EQ(p->randomB, 41.0f / 32767);  // the first draw
  EXPECT_FLOAT_EQ(p->randomA, 18467.0f / 32767);
  // The state after exactly two draws, worked modulo 2^32. One draw more or less in Reset would
  // shift every later random value.
  EXPECT_EQ(RandState(), 1 * 214013u * 214013u + 2531011u * 214013u + 2531011u);
  EXPECT_EQ(p->life, 0);
  EXPECT_EQ(p->scale, 1);
  EXPECT_EQ(p->alpha, 1);
  EXPECT_EQ(p->direction, (Vec3{0, 1, 0}));
  EXPECT_EQ(p->colour, (Vec3{1, 1, 1}));
  EXPECT_EQ(p->sizeFactors, (Vec3{1, 1, 1}));
  EXPECT_EQ(std::vector<float>(p->texRect, p->texRect + 4), (std::vector<float>{0, 1, 0, 1}));
  EXPECT_EQ(std::vector<float>(p->atlasCell, p->atlasCell + 4), (std::vector<float>{0, 1, 0, 1}));
  EXPECT_EQ(std::vector<float>(p->pictureCell, p->pictureCell + 4), (std::vector<float>{1, 1, 0, 0}));
  EXPECT_EQ(std::vector<float>(p->lineValues, p->lineValues + 4), (std::vector<float>{1, 1, 0, 1}));
  EXPECT_EQ(p->flags, PtclSysParticle::kDiesWithParent);
  EXPECT_EQ(p->Parent(), parent.Get());
  EXPECT_EQ(p->value6, 6);
  EXPECT_EQ(p->shapeCoords, (Vec3{0.5f, 0.25f, 0}));
  EXPECT_EQ(p->transforms.size(), 1u);
}

TEST(ParticleRecord, WorldPositionFollowsTheRelativeFlagAndTheOffsets) {
  auto parent = At({10, 10, 0});
  // The parent is at (10, 10, 0) and the child at (1, 2, 0); relative adds them to (11, 12, 0).
  // The rest direction is (0, 1, 0), so 2 along gives y = 2 + 2 = 4, and 2 across goes towards
  // negative x and gives x = 1 - 2 = -1.
  const struct {
    const char* name;
    bool relative;
    float along, across;
    Vec3 want;
  } cases[] = {
      {"relative", true, 0, 0, {11, 12, 0}},
      {"own", false, 0, 0, {1, 2, 0}},
      {"along the rest direction", false, 2, 0, {1, 4, 0}},
      {"across it", false, 0, 2, {-1, 2, 0}},
  };
  for (const auto& c : cases) {
    auto p = At({1, 2, 0});
    p->parent = parent;
    if (c.relative) p->flags |= PtclSysParticle::kRelative;
    p->offsetAlong = c.along;
    p->offsetAcross = c.across;
    ExpectNear(p->GetWorldPosition(), c.want, c.name);
    // The world matrix hangs on the parent whatever the flag says.
    ExpectNear(p->GetWorldOrigin(), {11, 12, 0}, c.name);
  }
}

TEST(ParticleRecord, WorldAlphaIsClampedAtEveryLevel) {
  auto top = At({});
  top->alpha = 2.0f;
  EXPECT_EQ(top->GetWorldAlpha(), 1.0f);
  auto p = At({});
  p->parent = top;
  p->alpha = 0.8f;
  EXPECT_FLOAT_EQ(p->GetWorldAlpha(), 0.8f);  // the parent's 2.0 counts as 1
  // The clamp has no lower bound at 0: -0.5 times the parent's 1 stays -0.5.
  p->alpha = -0.5f;
  EXPECT_FLOAT_EQ(p->GetWorldAlpha(), -0.5f);
  top->scale = 2;
  p->scale = 3;
  // Scales multiply along the chain, 2 * 3 = 6, while the velocities below add: (1, 0, 0) + (1, 2,
  // 3) = (2, 2, 3).
  EXPECT_FLOAT_EQ(p->GetWorldScale(), 6);
  top->velocity = {1, 2, 3};
  p->velocity = {1, 0, 0};
  EXPECT_EQ(p->GetWorldVelocity(), (Vec3{2, 2, 3}));
}

TEST(ParticleRecord, StepRunsEveryTransformAndInheritsDeathOnlyWhenAsked) {
  const struct {
    const char* name;
    bool parentDead;
    uint32_t flags;
    bool middleAnswer;
    bool alive;
    std::vector<std::string> ran;
  } cases[] = {
      {"alive", false, 0, true, true, {"a", "b", "c"}},
      {"a transform ends it, the rest still run", false, 0, false, false, {"a", "b", "c"}},
      {"dead parent, dies with it", true, PtclSysParticle::kDiesWithParent, true, false, {}},
      {"dead parent, lives on", true, 0, true, true, {"a", "b", "c"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto parent = At({});
    if (c.parentDead) parent->flags |= PtclSysParticle::kDead;
    auto p = At({});
    p->parent = parent;
    p->flags |= c.flags;
    std::vector<std::string> ran;
    AttachTransform<RecordProbe>(*p, ran, "a");
    AttachTransform<RecordProbe>(*p, ran, "b", c.middleAnswer);
    AttachTransform<RecordProbe>(*p, ran, "c");
    // An inherited death is found before the transforms run, hence the empty list in that case. A
    // false answer from b does not cut the list short, so c still runs.
    EXPECT_EQ(p->Step(0.1f), c.alive);
    EXPECT_EQ(p->IsDead(), !c.alive);
    EXPECT_EQ(ran, c.ran);
  }
}

TEST(ParticleRecord, StepResetsThePerStepValuesAndSetsTheDirection) {
  for (bool keeps : {false, true}) {
    auto p = At({});
    if (keeps) p->flags |= PtclSysParticle::kKeepsSizeFactors;
    p->flags |= PtclSysParticle::kJumped | PtclSysParticle::kSamplesBackground;
    std::vector<std::string> log;
    int step = 0;
    AttachTransform<RecordProbe>(*p, log, "p", true, [&step](PtclSysParticle& q) {
      // Only the first step changes the size factors and the deformation, so the second shows
      // whether Step put them back. Acceleration and scale change on each step: without a reset
      // the second would read 2 and 4 instead of 1 and 2.
      if (step++ == 0) {
        q.sizeFactors = {2, 3, 1};
        q.deformation.m[0][1] = -0.0f;  // the identity to IsIdentity, not to the bit
      }
      q.acceleration += Vec3{1, 0, 0};
      q.scale *= 2;
    });
    p->velocity = {3, 4, 0};
    ASSERT_TRUE(p->Step(0.5f));
    EXPECT_EQ(p->flags & (PtclSysParticle::kJumped | PtclSysParticle::kSamplesBackground), 0u);
    EXPECT_EQ(p->age, 0.5f);
    ExpectNear(p->direction, {0.6f, 0.8f, 0}, "direction");
    ASSERT_TRUE(p->Step(0.5f));
    EXPECT_EQ(p->acceleration, (Vec3{1, 0, 0})) << "cleared before the transforms";
    EXPECT_EQ(p->scale, 2);
    EXPECT_EQ(p->sizeFactors, keeps ? (Vec3{2, 3, 1}) : (Vec3{1, 1, 1})) << keeps;
    const Matrix identity;
    // A plain comparison takes -0 and +0 as equal, so only the bytes show that the identity was
    // written anew.
    EXPECT_EQ(std::memcmp(&p->deformation, &identity, sizeof identity), 0) << "reset to the bit";
    p->velocity = {};
    ASSERT_TRUE(p->Step(0.5f));
    EXPECT_EQ(p->direction, (Vec3{0, 1, 0})) << "a particle at rest";
  }
}

TEST(ParticleRecord, SizeMatrixScalesAboutTheWorldPointThroughTheChain) {
  // A root-level particle applies its own scaling twice.
  auto top = At({10, 0, 0});
  // Index 1 is the scale, as in FloatAt, so the scale becomes 2. Applied twice about x = 10 that
  // is a factor of 4: 11 goes to 10 + 4 * 1 = 14.
  AttachTransform<PtclTr_PrmMultiplicator>(*top, 1, 2.0f);
  ASSERT_TRUE(top->Step(0));
  ExpectNear(Vec3TransformCoord({11, 0, 0}, top->sizeMatrix), {14, 0, 0}, "squared");
  // A relative child takes the parent's size matrix after its own.
  auto child = At({1, 0, 0});
  child->parent = top;
  child->flags |= PtclSysParticle::kRelative;
  ASSERT_TRUE(child->Step(0));
  // The child stands at 10 + 1 = 11, so its own scaling leaves that point in place and the
  // parent's matrix alone takes it to 14.
  ExpectNear(Vec3TransformCoord({11, 0, 0}, child->sizeMatrix), {14, 0, 0}, "relative");
  // Another child scales about its own point by the parent's scale.
  auto loose = At({1, 0, 0});
  loose->parent = top;
  ASSERT_TRUE(loose->Step(0));
  // Matrices apply from left to right. The point at x = 3 scales about 1 by 2 to 5, then the
  // parent's factor of 4 about 10 takes it to 10 + 4 * (5 - 10) = -10.
  Matrix q = MatrixTranslation(-1, 0, 0) * MatrixScaling(2, 2, 2) * MatrixTranslation(1, 0, 0) * top->sizeMatrix;
  const Vec3 want = Vec3TransformCoord({3, 0, 0}, q);
  ExpectNear(Vec3TransformCoord({3, 0, 0}, loose->sizeMatrix), want, "loose");
}

TEST(ParticleRecord, DetachKeepsTheWorldMatrixWhereItWas) {
  auto parent = At({5, 7, 0});
  parent->rotation = MatrixRotationZ(0.5f);
  auto p = At({1, 0, 0});
  p->parent = parent;
  const Matrix before = p->GetWorldMatrix();
  p->DetachFromParent();
  EXPECT_EQ(p->Parent(), nullptr);
  // With the parent moved and turned, a particle that merely dropped its parent pointer would jump
  // to its local place.
  EXPECT_EQ(p->GetWorldMatrix(), before);
  parent->position = {100, 100, 0};
  EXPECT_EQ(p->GetWorldMatrix(), before);
  p->DetachFromParent();  // nothing left to detach from
  EXPECT_EQ(p->GetWorldMatrix(), before);
}

TEST(ParticleRecord, JumpedInChainLooksAtEveryAncestor) {
  auto top = At({});
  auto middle = At({});
  middle->parent = top;
  auto p = At({});
  p->parent = middle;
  EXPECT_FALSE(p->JumpedInChain());
  // The flag is on the grandparent while the parent stays clear, so looking one level up would
  // miss it.
  top->flags |= PtclSysParticle::kJumped;
  EXPECT_TRUE(p->JumpedInChain());
}

TEST(ParticleRecord, IndexedAccessFollowsTheStoredLayout) {
  PtclSysParticle p(Vec3{});
  // Vector i takes the three floats from 12 + 3 * i: velocity, vector 1, has its y at 12 + 3 + 1 =
  // 16, and shapeCoords, vector 7, ends at 35. An index below 0 or past the last entry gives null.
  const struct {
    int64_t index;
    float* want;
  } floats[] = {{0, &p.life},       {1, &p.scale},          {2, &p.alpha},       {5, &p.age},
                {7, &p.randomA},    {8, &p.randomB},        {11, &p.value11},    {12, &p.position.x},
                {14, &p.position.z}, {16, &p.velocity.y},   {24, &p.colour.x},   {33, &p.shapeCoords.x},
                {35, &p.shapeCoords.z}, {-1, nullptr},      {36, nullptr},       {1000000, nullptr}};
  for (const auto& c : floats) EXPECT_EQ(p.FloatAt(c.index), c.want) << c.index;
  const struct {
    int64_t index;
    Vec3* want;
  } vectors[] = {{0, &p.position},          {1, &p.velocity},  {3, &p.direction}, {4, &p.colour},
                 {5, &p.translationOffset}, {7, &p.shapeCoords}, {8, nullptr},    {-1, nullptr}};
  for (const auto& c : vectors) EXPECT_EQ(p.VectorAt(c.index), c.want) << c.index;
}

// A list mixing parents with their children, out of order: each stepped
// particle moves and turns, so a parent's world matrix goes stale as soon as
// the parent or one of its ancestors is stepped.
struct Family {
  // Declared before the list so that it is destroyed after it, as the probes hold a reference to
  // it. For the same reason a filled Family must stay where it is.
  std::vector<std::string> log;
  ParticleList list;  // in stepping order
};

void BuildFamily(Family& f) {
  // Each family is built from the same random state, so whatever is drawn while building comes out
  // alike in both.
  SRand(1);
  // The position grows with every step, while turn and scale are set to fixed values. A detaching
  // particle lets go of its parent at the end of its own transform.
  auto moving = [&f](TQ_SafePtr<PtclSysParticle> p, Vec3 by, float turn, bool detaches = false) {
    AttachTransform<RecordProbe>(*p, f.log, "", true, [by, turn, detaches](PtclSysParticle& q) {
      q.position += by;
      q.rotation = MatrixRotationZ(turn);
      q.scale = 1.5f;
      if (detaches) q.DetachFromParent();
    });
    return p;
  };
  const TQ_SafePtr<PtclSysParticle> none = TQ_SafePtr<PtclSysParticle>::Null();
  auto g = moving(NewChildParticle(none), {1, 2, 0}, 0.25f);
  auto x = moving(NewChildParticle(g), {0, 1, 0}, 0.5f);
  auto y = moving(NewChildParticle(g), {2, 0, 1}, -0.3f);
  auto child = [&](const TQ_SafePtr<PtclSysParticle>& parent, bool detaches = false) {
    return moving(NewChildParticle(parent), {0.5f, 0, 0}, 0.1f, detaches);
  };
  // Children of x come before x, right after it and again after their grandparent g; y has
  // children on both sides too. A parent matrix kept from one particle to the next must therefore
  // be refreshed after x, g and y.
  f.list = {child(x), x, child(x), child(x), g, child(x, true), child(x), child(y), y, child(y), child(y)};
}

TEST(ParticleRecord, AStepperGivesEveryParticleTheStepItTakesAlone) {
  Family alone, run;
  BuildFamily(alone);
  BuildFamily(run);
  for (int step = 0; step < 3; ++step) {
    ParticleStepper stepper;
    for (size_t i = 0; i < run.list.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "step " << step << ", particle " << i);
      // Both lists advance in lockstep, so each pair meets its ancestors in the same state. The
      // matrices are compared exactly, so even a rounding difference in the stepper fails.
      const bool aloneAlive = alone.list[i]->Step(0.1f);
      EXPECT_EQ(stepper.Step(*run.list[i], 0.1f), aloneAlive);
      EXPECT_EQ(run.list[i]->stepStartMatrix, alone.list[i]->stepStartMatrix);
      EXPECT_EQ(run.list[i]->sizeMatrix, alone.list[i]->sizeMatrix);
      EXPECT_EQ(run.list[i]->GetWorldMatrix(), alone.list[i]->GetWorldMatrix());
    }
  }
  EXPECT_EQ(run.list[5]->Parent(), nullptr) << "the one that let go";
}

TEST(ParticleRecord, ALongParentChainIsFreedWithoutExhaustingTheStack) {
  TQ_SafePtr<PtclSysParticle> chain = At({});
  for (int i = 0; i < 50000; ++i) {
    auto next = At({});
    // Each particle ends up held only by its child, so releasing the last one frees all 50001. A
    // destructor that recursed into its parent would nest that deep; the test passes by getting to
    // its end.
    next->parent = chain;
    chain = next;
  }
  chain.Release();
  SUCCEED();
}

}  // namespace
}  // namespace zor
