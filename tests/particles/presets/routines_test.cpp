// The control particle's step protocol and the general routines, conditions
// and actions, stepped by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <functional>
#include <vector>

#include "core/colour/colour_params.h"
#include "core/random.h"
#include "particles/presets/engine/colour_routine.h"
#include "particles/presets/engine/interaction.h"
#include "particles/presets/engine/life_routines.h"
#include "particles/presets/engine/motion_routines.h"
#include "particles/presets/engine/value_routines.h"

namespace zor::test {
namespace {

using Holder = TQ_SafePtr<CtrlParticle>;

// A routine answering by a test's rule, counting its calls.
class ProbeRoutine final : public InnerParticleRoutine {
 public:
  explicit ProbeRoutine(std::function<bool(CtrlParticle&)> rule) : rule(std::move(rule)) {}
  bool Apply(float, CtrlParticle& p) override {
    ++calls;
    return rule(p);
  }
  std::function<bool(CtrlParticle&)> rule;
  int calls = 0;
};

TQ_SafePtr<InnerParticleRoutine> Shared(InnerParticleRoutine* routine) { return TQ_SafePtr<InnerParticleRoutine>(routine); }

TEST(CtrlParticleStep, UnsetValuesAndDirectionAtRest) {
  CtrlParticle p({3, 4, 0});
  EXPECT_EQ(p.params[CtrlParticle::kRandomA], 1.0f);
  EXPECT_EQ(p.params[4], 0.0f);
  EXPECT_EQ(p.params[6], 0.0f);
  EXPECT_EQ(p.colour, 0xFFFFFFu);  // white until a colour routine sets it
  EXPECT_EQ(p.LifeLimit(), 1.0f);
  EXPECT_TRUE(p.Step(0.1f));  // no life routine: never dies of age
  EXPECT_EQ(p.direction, (Vec3{0, 1, 0}));
  EXPECT_EQ(p.normal, (Vec3{-1, 0, 0}));
  EXPECT_EQ(p.QuadCentre(), (Vec3{2, 5, 0}));  // one pixel along direction and normal
}

TEST(CtrlParticleStep, LifeRoutineFirstThenRoutinesUntilOneEnds) {
  const struct {
    const char* what;
    bool lifeEnds;
    bool bEnds;
    int aCalls, cCalls;
    bool alive;
  } cases[] = {
      {"all live", false, false, 1, 1, true},
      {"B ends: C not applied", false, true, 1, 0, false},
      {"life ends: nothing else runs", true, false, 0, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CtrlParticleList list;
    Holder p(new CtrlParticle({0, 0, 0}));
    p->SetLifeRoutine(TQ_SafePtr<IPR_ConstantAge>(new IPR_ConstantAge(c.lifeEnds ? -1.0f : 10.0f)));
    auto* a = new ProbeRoutine([](CtrlParticle& q) {
      q.factors[3] *= 2;
      return true;
    });
    auto* b = new ProbeRoutine([&](CtrlParticle&) { return !c.bEnds; });
    auto* cc = new ProbeRoutine([](CtrlParticle&) { return true; });
    for (auto* r : {a, b, cc}) p->AddRoutine(Shared(r), false);
    p->factors[3] = 7;
    const TQ_SafePtr<InnerParticleRoutine> keepC = p->routines[2];
    list.PushBack(p);
    list.StepAll(0.5f);
    EXPECT_EQ(list.Count(), c.alive ? 1u : 0u);
    EXPECT_EQ(a->calls, c.aCalls);
    EXPECT_EQ(cc->calls, c.cCalls);
    if (c.aCalls) {
      EXPECT_EQ(p->factors[3], 2.0f);  // reset to 1 before the routines
    }
  }
}

TEST(CtrlParticleStep, ListKeepsOrderAndClearingLeavesOtherHoldersAlone) {
  CtrlParticleList list;
  std::vector<Holder> held;
  for (int i = 0; i < 5; ++i) {
    Holder p(new CtrlParticle({float(i), 0, 0}));
    p->SetLifeRoutine(TQ_SafePtr<IPR_ConstantAge>(new IPR_ConstantAge(i % 2 ? 0.1f : 1.0f)));
    held.push_back(p);
    list.PushBack(p);
  }
  list.StepAll(0.5f);
  ASSERT_EQ(list.Count(), 3u);
  EXPECT_EQ(list[0].position.x, 0);
  EXPECT_EQ(list[1].position.x, 2);
  EXPECT_EQ(list[2].position.x, 4);
  list.Clear();
  EXPECT_TRUE(list.Empty());
  EXPECT_EQ(held[2].UseCount(), 1);
  EXPECT_EQ(held[2]->position.x, 2);
}

// A list sets its survivors' directions a few at a time; each must carry the
// bits that stepping the particle alone gives, whatever its velocity.
TEST(CtrlParticleStep, ListDirectionsMatchSteppingEachAlone) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::nanf("");
  std::vector<Vec3> velocities = {{0, 0, 0},       {3, 4, 0},         {-3, 0, -4},  {0, 0, -2},
                                  {1e-30f, 0, 0},  {1e30f, 1e30f, 0}, {inf, 1, 0},  {nan, 1, 0},
                                  {-0.0f, -1, 0},  {1e-20f, 2e-20f, 0}};
  SRand(5);
  for (int i = 0; i < 23; ++i) velocities.push_back({RandUnit() * 200 - 100, RandUnit() * 200 - 100, RandUnit() - 0.5f});
  const size_t ended = 6;  // a routine ends it while another holder keeps it
  CtrlParticleList list;
  std::vector<Holder> alone, held;
  for (size_t i = 0; i < velocities.size(); ++i) {
    Holder p(new CtrlParticle({0, 0, 0})), q(new CtrlParticle({0, 0, 0}));
    for (const Holder& h : {p, q}) {
      h->velocity = velocities[i];
      if (i == ended) h->AddRoutine(Shared(new ProbeRoutine([](CtrlParticle&) { return false; })), false);
    }
    list.PushBack(p);
    held.push_back(p);
    q->Step(0.5f);
    alone.push_back(q);
  }
  list.StepAll(0.5f);
  EXPECT_EQ(list.Count(), velocities.size() - 1);
  for (size_t i = 0; i < velocities.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(std::memcmp(&held[i]->direction, &alone[i]->direction, sizeof(Vec3)), 0);
    EXPECT_EQ(std::memcmp(&held[i]->normal, &alone[i]->normal, sizeof(Vec3)), 0);
  }
}

// A list reaches its particles by index through its own record of them; that
// record must follow every way the list is filled, reordered and thinned.
TEST(CtrlParticleStep, ListIndexFollowsEveryReordering) {
  const auto make = [](std::initializer_list<float> xs, CtrlParticleList& list) {
    for (float x : xs) {
      Holder p(new CtrlParticle({x, 0, 0}));
      // Odd positions live 0.1 s, the others 1 s.
      p->SetLifeRoutine(TQ_SafePtr<IPR_ConstantAge>(new IPR_ConstantAge(int(x) % 2 ? 0.1f : 1.0f)));
      list.PushBack(p);
    }
  };
  const auto order = [](const CtrlParticleList& list) {
    std::vector<float> xs;
    for (size_t i = 0; i < list.Count(); ++i) {
      EXPECT_EQ(&list[i], (list.begin() + ptrdiff_t(i))->Get()) << i;
      xs.push_back(list[i].position.x);
    }
    return xs;
  };
  CtrlParticleList list, front, back;
  make({4, 1, 6}, list);
  make({3, 8}, front);
  make({5, 2}, back);
  list.PrependShared(front);
  list.AppendShared(back);
  EXPECT_EQ(order(list), (std::vector<float>{3, 8, 4, 1, 6, 5, 2}));
  list.StableSortBy([](const CtrlParticle& p) { return -p.position.x; });
  EXPECT_EQ(order(list), (std::vector<float>{8, 6, 5, 4, 3, 2, 1}));
  list.StepAll(0.5f);
  EXPECT_EQ(order(list), (std::vector<float>{8, 6, 4, 2}));
  EXPECT_EQ(order(front), (std::vector<float>{3, 8}));  // the other lists keep theirs
}

// A list runs the shared integration in line; it must move a particle as the
// routine itself does, forces of the same step included.
TEST(CtrlParticleStep, ListIntegratesAsTheRoutineDoes) {
  SRand(9);
  CtrlParticleList list;
  std::vector<Holder> held, alone;
  for (int i = 0; i < 12; ++i) {
    const Vec3 at{RandUnit() * 800, RandUnit() * 600, 0}, v{RandUnit() * 90 - 45, RandUnit() * 90 - 45, RandUnit()};
    const Vec3 g{0, RandUnit() * 50, 0};
    Holder p(new CtrlParticle(at)), q(new CtrlParticle(at));
    for (const Holder& h : {p, q}) {
      h->velocity = v;
      h->constantAcceleration = g;
      h->AddRoutine(Shared(new IPR_AirResist(0.3f)), false);
    }
    p->AddRoutine(IPR_Kinematic::Shared(), false);
    q->AddRoutine(Shared(new IPR_Kinematic), false);  // not the shared one: called as a routine
    list.PushBack(p);
    held.push_back(p);
    alone.push_back(q);
  }
  for (float dt : {0.0f, 1.0f / 60, 0.25f}) {
    list.StepAll(dt);
    for (const Holder& q : alone) q->Step(dt);
  }
  for (size_t i = 0; i < held.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(std::memcmp(&held[i]->position, &alone[i]->position, sizeof(Vec3)), 0);
    EXPECT_EQ(std::memcmp(&held[i]->velocity, &alone[i]->velocity, sizeof(Vec3)), 0);
  }
}

// A life that never ends, whatever its limit: any age may meet any limit.
class EndlessLife final : public IPR_ConstantAge {
 public:
  using IPR_ConstantAge::IPR_ConstantAge;
  bool Apply(float, CtrlParticle&) override { return true; }
};

// A list colours its survivors in a packed pass after their steps; each must
// carry the colour stepping it alone gives, whatever its routine, age and
// life, and a routine after the colour routine must still see this step's.
TEST(CtrlParticleStep, ListColoursMatchSteppingEachAlone) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::nanf("");
  ColorListParams blended, other, picked, phased, single;
  blended.colours.value = {0x00FF10, 0x8020F0};
  blended.mode.value = other.mode.value = phased.mode.value = single.mode.value = 1;
  other.colours.value = {0x0A0B0C, 0xF0E0D0};
  picked.colours.value = {0x10, 0x20, 0x30};
  picked.mode.value = 2;
  phased.colours.value = {0x203040, 0xFFFFFF};
  phased.randomPosition.value = 1;
  single.colours.value = {0x445566};
  const TQ_SafePtr<InnerParticleRoutine> shared = TQ_SafePtr<InnerParticleRoutine>::Make<IPR_Color>(&blended, 0.0f);
  const std::vector<float> ages = {0, 0.3f, 1, 2.5f, 5, 7, -1, nan, inf, 1e-30f, 4.99f, 0.01f};
  const std::vector<float> limits = {5, 5, 0, -2, nan, inf, 1e-30f};
  SRand(3);
  CtrlParticleList list;
  std::vector<Holder> held, alone;
  std::vector<uint32_t> seen(2, 0), seenAlone(2, 0);
  for (int i = 0; i < 61; ++i) {
    Holder p(new CtrlParticle({0, 0, 0})), q(new CtrlParticle({0, 0, 0}));
    // Runs of the shared routine, broken now and then by one of another kind.
    const int kind = i % 9 == 4 ? i / 9 % 5 : 0;
    const float phase = RandUnit();
    const auto life = TQ_SafePtr<IPR_ConstantAge>(new EndlessLife(limits[size_t(i) / 3 % limits.size()]));
    for (const Holder& h : {p, q}) {
      h->SetLifeRoutine(life);
      h->params[CtrlParticle::kAge] = ages[size_t(i) % ages.size()];
      h->colour = 0x123456;
      switch (kind) {
        case 0: h->AddRoutine(shared, false); break;
        case 1: h->AddRoutine(Shared(new IPR_Color(&other, phase)), false); break;
        case 2: h->AddRoutine(Shared(new IPR_Color(&picked, phase)), false); break;
        case 3: h->AddRoutine(Shared(new IPR_Color(&phased, phase)), false); break;
        default: h->AddRoutine(Shared(new IPR_Color(i % 2 ? &single : nullptr, phase)), false); break;
      }
      h->AddRoutine(IPR_Kinematic::Shared(), false);
    }
    // Two particles read their colour in a routine after the colour routine;
    // one is ended by such a routine while the test still holds it.
    if (i == 22)
      for (const Holder& h : {p, q}) h->AddRoutine(Shared(new ProbeRoutine([](CtrlParticle&) { return false; })), false);
    if (i == 13 || i == 40) {
      const size_t k = i == 13 ? 0 : 1;
      p->AddRoutine(Shared(new ProbeRoutine([&seen, k](CtrlParticle& c) { return seen[k] = c.colour, true; })), false);
      q->AddRoutine(Shared(new ProbeRoutine([&seenAlone, k](CtrlParticle& c) { return seenAlone[k] = c.colour, true; })),
                    false);
    }
    list.PushBack(p);
    held.push_back(p);
    alone.push_back(q);
  }
  list.StepAll(0.0f);
  for (const Holder& q : alone) q->Step(0.0f);
  EXPECT_EQ(list.Count(), held.size() - 1);
  EXPECT_EQ(seen, seenAlone);
  EXPECT_NE(seen[0], 0x123456u);
  for (size_t i = 0; i < held.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(held[i]->colour, alone[i]->colour) << std::hex << held[i]->colour << " " << alone[i]->colour;
  }
}

// A list steps the particles most lists are made of (a life routine that only
// ages them, a colour routine, the shared integration) by a shorter way. Each
// must end as stepping it alone does, and one that differs from them in any
// of these must still take the full step.
TEST(CtrlParticleStep, ListStepsPlainParticlesAsEachAlone) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::nanf("");
  ColorListParams blended;
  blended.colours.value = {0x00FF10, 0x8020F0};
  blended.mode.value = 1;
  const std::vector<float> ages = {0, 0.29f, 0.3f, 1.99f, 2.5f, -1, nan, inf, 0.1f};
  // Two lists of the same particles, each with routines of its own: the one
  // stepped whole, the other a particle at a time.
  struct Set {
    CtrlParticleList list;
    std::vector<Holder> particles;
  } sets[2];
  for (Set& set : sets) {
    SRand(11);
    const auto colour = TQ_SafePtr<InnerParticleRoutine>::Make<IPR_Color>(&blended, 0.0f);
    const TQ_SafePtr<IPR_ConstantAge> brief(new IPR_ConstantAge(0.3f)), longer(new IPR_ConstantAge(2.0f));
    const TQ_SafePtr<IPR_ConstantAge> endless(new EndlessLife(1.0f));
    IPR_ConstantAge* const briefLife = brief.Get();
    const auto force = Shared(new ProbeRoutine([](CtrlParticle& p) { return p.stepAcceleration.y += 7, true; }));
    for (int i = 0; i < 77; ++i) {
      Holder p(new CtrlParticle({RandUnit() * 800, RandUnit() * 600, 0}));
      p->velocity = {RandUnit() * 90 - 45, RandUnit() * 90 - 45, RandUnit()};
      p->constantAcceleration = {0, RandUnit() * 50, 0};
      p->params[CtrlParticle::kAge] = ages[size_t(i) % ages.size()];
      p->SetLifeRoutine(i % 2 ? brief : longer);
      // Runs of plain ones, broken now and then by one that is not quite.
      const int kind = i % 5 == 3 ? i / 5 % 10 : 0;
      const TQ_SafePtr<InnerParticleRoutine>& kinematic = IPR_Kinematic::Shared();
      switch (kind) {
        case 1: p->SetLifeRoutine(endless); break;
        case 2: p->SetLifeRoutine(TQ_SafePtr<IPR_ConstantAge>::Null()); break;
        case 3: p->SetLifeRoutine(TQ_SafePtr<IPR_ConstantAge>()); break;  // a holder with no routine
        case 4: p->AddRoutine(Shared(new IPR_Color(&blended, 0.5f)), false); break;  // plain, its own colour
        case 5: p->AddRoutine(force, false); break;
        case 6: p->AddRoutine(kinematic, false); break;
        case 7: p->AddRoutine(TQ_SafePtr<InnerParticleRoutine>(), false); break;
        case 8:  // a later particle's life is longer: read anew, not remembered
          p->AddRoutine(Shared(new ProbeRoutine([briefLife](CtrlParticle&) { return briefLife->lifetime += 0.1f, true; })),
                        false);
          break;
        default: p->AddRoutine(colour, false); break;
      }
      if (kind != 6) p->AddRoutine(kinematic, false);
      if (kind == 6) p->AddRoutine(colour, false);
      if (kind == 9) p->AddRoutine(force, false);
      set.list.PushBack(p);
      set.particles.push_back(p);
    }
  }
  std::vector<bool> alive(sets[1].particles.size(), true);
  for (float dt : {0.0f, 1.0f / 60, 0.25f, 0.2f}) {
    SCOPED_TRACE(dt);
    sets[0].list.StepAll(dt);
    std::vector<CtrlParticle*> survivors;
    for (size_t i = 0; i < alive.size(); ++i)
      if (alive[i] && (alive[i] = sets[1].particles[i]->Step(dt))) survivors.push_back(sets[0].particles[i].Get());
    ASSERT_EQ(sets[0].list.Count(), survivors.size());
    for (size_t i = 0; i < survivors.size(); ++i) EXPECT_EQ(&sets[0].list[i], survivors[i]) << i;
    for (size_t i = 0; i < alive.size(); ++i) {
      SCOPED_TRACE(i);
      const CtrlParticle &a = *sets[0].particles[i], &b = *sets[1].particles[i];
      EXPECT_EQ(std::memcmp(&a.position, &b.position, sizeof(Vec3)), 0);
      EXPECT_EQ(std::memcmp(&a.velocity, &b.velocity, sizeof(Vec3)), 0);
      EXPECT_EQ(std::memcmp(&a.stepAcceleration, &b.stepAcceleration, sizeof(Vec3)), 0);
      EXPECT_EQ(std::memcmp(&a.direction, &b.direction, sizeof(Vec3)), 0);
      EXPECT_EQ(std::memcmp(&a.normal, &b.normal, sizeof(Vec3)), 0);
      EXPECT_EQ(std::memcmp(a.params, b.params, sizeof a.params), 0);
      EXPECT_EQ(std::memcmp(a.factors, b.factors, sizeof a.factors), 0);
      EXPECT_EQ(a.colour, b.colour);
    }
  }
  // Some of each end on the way, some live on.
  EXPECT_GT(sets[0].list.Count(), 0u);
  EXPECT_LT(sets[0].list.Count(), alive.size());
}

TEST(Routines, AgeKinematicsAndForces) {
  CtrlParticle p({0, 0, 0});
  IPR_ConstantAge age(2.0f);
  EXPECT_TRUE(age.Apply(1.0f, p));
  EXPECT_TRUE(age.Apply(1.0f, p));  // alive at exactly 2
  EXPECT_FALSE(age.Apply(0.01f, p));

  CtrlParticle k({0, 0, 0});
  k.velocity = {10, 0, 0};
  k.constantAcceleration = {0, 100, 0};
  k.AddRoutine(IPR_Kinematic::Shared(), false);
  k.Step(0.1f);
  EXPECT_NEAR(k.position.x, 1.0f, 1e-6);
  EXPECT_NEAR(k.position.y, 0.5f, 1e-6);
  EXPECT_NEAR(k.velocity.y, 10.0f, 1e-5);

  // Forces stand before the integration to act in the same step.
  CtrlParticle d({0, 0, 0});
  d.velocity = {10, 0, 0};
  d.AddRoutine(Shared(new IPR_AirResist(0.5f)), false);
  d.AddRoutine(Shared(new IPR_Wind({0, 4, 0}, 0.25f)), false);
  d.AddRoutine(IPR_Kinematic::Shared(), false);
  d.Step(1.0f);
  EXPECT_EQ(d.stepAcceleration, (Vec3{-5 - 2.5f, 1, 0}));
  EXPECT_NEAR(d.velocity.x, 2.5f, 1e-6);
  EXPECT_NEAR(d.position.x, 10 - 3.75f, 1e-5);
}

TEST(Routines, RampsAndOscillations) {
  CtrlParticle p({0, 0, 0});
  IPR_IncrementM ramp(CtrlParticle::kSizeFactor, 1, 0, 2, 4);
  const std::pair<float, float> table[] = {{1, 1}, {2, 1}, {3, 0.5f}, {4, 0}, {5, 0}};
  for (auto [age, factor] : table) {
    p.params[0] = age;
    p.factors[1] = 1;
    ramp.Apply(0, p);
    EXPECT_FLOAT_EQ(p.factors[1], factor) << "age " << age;
  }
  // 3 units at -2 per second of age, then no more.
  CtrlParticle q({0, 0, 0});
  IPR_Increment inc(CtrlParticle::kParams + 3, 3, -2);
  for (float age : {0.5f, 1.0f, 2.5f, 4.0f}) {
    q.params[0] = age;
    inc.Apply(0, q);
  }
  EXPECT_FLOAT_EQ(q.factors[3], 1 - 3.0f);

  HarmonicParams flat;
  flat.kind.value = HarmonicParams::kCosine;
  flat.amplitude.SetValue(0);
  CtrlParticle h({0, 0, 0});
  SRand(5);
  CreateHarmonicRoutine(flat, CtrlParticle::kOpacityFactor, h);
  ASSERT_EQ(h.routines.size(), 1u);
  for (int i = 0; i < 3; ++i) {
    h.Step(0.3f);
    EXPECT_EQ(h.factors[2], 1.0f);
  }
  HarmonicParams none{WobbleDefaults{}};
  const uint32_t before = RandState();
  CreateHarmonicRoutineAlt(none, CtrlParticle::kForwardOffset, h);
  EXPECT_EQ(h.routines.size(), 1u);
  EXPECT_EQ(RandState(), before);  // kind 0 draws nothing
}

TEST(Routines, HarmonicAndNoiseFactorsStayInTheirSwing) {
  for (int32_t kind : {HarmonicParams::kCosine, HarmonicParams::kNoise}) {
    SCOPED_TRACE(testing::Message() << "kind " << kind);
    HarmonicParams osc;
    osc.kind.value = kind;
    CtrlParticle p({0, 0, 0});
    SRand(9);
    CreateHarmonicRoutine(osc, CtrlParticle::kSizeFactor, p);
    ASSERT_EQ(p.routines.size(), 1u);
    EXPECT_NE(p.factors[1], 1.0f);  // applied at once
    float lo = 10, hi = -10;
    for (int i = 0; i < 200; ++i) {
      p.params[0] += 0.05f;
      p.Step(0.05f);
      lo = std::min(lo, p.factors[1]);
      hi = std::max(hi, p.factors[1]);
    }
    EXPECT_GE(lo, kind == HarmonicParams::kCosine ? -1e-6f : -1.25f);
    EXPECT_LE(hi, kind == HarmonicParams::kCosine ? 1.0f + 1e-6f : 2.25f);
    EXPECT_GT(hi - lo, 0.2f);
  }
}

TEST(Routines, ColourByModeAndPosition) {
  ColorListParams colours;
  colours.colours.value = {0x000010, 0x000020, 0x000030, 0x000040, 0x000050};
  colours.mode.value = 2;
  const struct {
    const char* what;
    std::vector<uint32_t> list;
    int32_t mode;
    float age, limit;
    uint32_t want;
  } cases[] = {
      {"mode 2 at 0.6: index 2", {0x10, 0x20, 0x30, 0x40, 0x50}, 2, 0.6f, 1, 0x30},
      {"mode 2 at 0.625: a half goes to the even index 2", {0x10, 0x20, 0x30, 0x40, 0x50}, 2, 0.625f, 1, 0x30},
      {"mode 2 at 0.875: index 4", {0x10, 0x20, 0x30, 0x40, 0x50}, 2, 0.875f, 1, 0x50},
      {"mode 1 halfway", {0x000000, 0x2040FF}, 1, 0.5f, 1, 0x10207F},
      {"mode 1 past its life stays at the second colour", {0x000000, 0x0000FF}, 1, 3.0f, 1, 0x0000FF},
      {"mode 1 with no life length starts at the first", {0x000040, 0x0000FF}, 1, 1.0f, 0, 0x000040},
      {"mode 1 with one colour uses it", {0x00AA00}, 1, 0.5f, 1, 0x00AA00},
      {"mode 0 with no colour: white", {}, 0, 0.5f, 1, 0xFFFFFF},
      {"mode 2 with no colour keeps the colour", {}, 2, 0.5f, 1, 0x123456},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    colours.colours.value = c.list;
    colours.mode.value = c.mode;
    CtrlParticle p({0, 0, 0});
    p.colour = 0x123456;
    p.SetLifeRoutine(TQ_SafePtr<IPR_ConstantAge>(new IPR_ConstantAge(c.limit)));
    p.params[0] = c.age;
    IPR_Color routine(&colours, 0.9f);
    routine.Apply(0, p);
    EXPECT_EQ(p.colour, c.want);
  }
  colours.colours.value = {0x10, 0x20, 0x30};
  colours.mode.value = 2;
  colours.randomPosition.value = 1;  // the particle's own phase
  CtrlParticle p({0, 0, 0});
  IPR_Color(&colours, 0.9f).Apply(0, p);
  EXPECT_EQ(p.colour, 0x30u);
}

TEST(Routines, InteractionConditionsAndPaths) {
  MediaQuad rect;
  rect.SetCentredRect(100, 50, 200, 100, 0);
  TQ_SafePtr<RoutineCondition> outside(new PRC_CrossQuad(rect));
  auto die = TQ_SafePtr<RoutineAction>(new PRA_Die);
  for (auto [y, dies] : {std::pair{100.0f, false}, {130.0f, true}}) {
    CtrlParticle p({200, y, 0});
    p.AddRoutine(Shared(new IPR_InteractionRoutine(outside, die)), false);
    EXPECT_EQ(p.Step(0.1f), !dies) << "y " << y;
  }
  PRC_OR none;
  EXPECT_FALSE(none.Test(0, CtrlParticle({0, 0, 0})));

  TQ_SafePtr<PathCursor> single(new PathCursor(CurveSamples(1)));
  CtrlParticle onOne({0, 0, 0});
  onOne.AddRoutine(Shared(new IPR_IndexedPathPoint(single, nullptr)), false);
  EXPECT_FALSE(onOne.Step(0.1f));

  CurveSamples line = PolylineSamples({{0, 0, 0}, {100, 0, 0}});
  TQ_SafePtr<PathCursor> path(new PathCursor(line));
  UINTSclaleTo<float> speed{50, 1.0f};
  MediaParamT<uint32_t> lateral{4};
  IPR_PathTracker tracker(path, &lateral, &speed, 2.0f);
  EXPECT_FLOAT_EQ(tracker.GetLimit(), 100.0f);
  CtrlParticle walker({0, 0, 0});
  walker.params[CtrlParticle::kLateral] = 0.5f;
  EXPECT_TRUE(tracker.Apply(0.5f, walker));  // 50 px along, 2 px aside
  EXPECT_NEAR(walker.position.x, 50, 1e-4);
  EXPECT_NEAR(walker.position.y, -2, 1e-4);
  EXPECT_FALSE(tracker.Apply(1.0f, walker));
  IPR_ConstPath byPath(path, &speed);
  EXPECT_FLOAT_EQ(byPath.GetLimit(), 100.0f);
}

}  // namespace
}  // namespace zor::test
