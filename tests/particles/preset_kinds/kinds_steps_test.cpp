// The kinds' steps and quads on the recording back end: flight scaling,
// vortex arms, ray bands and edge fades, rain merging and sliding, the
// static object's spin and fade, the path object's mirroring, and a row
// for each fault the kinds guard against.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

#include "core/math/transform.h"
#include "core/math/vector.h"
#include "core/random.h"
#include "particles/presets/engine/particle_system_mech.h"
#include "particles/presets/kinds/brown_animation.h"
#include "particles/presets/kinds/path_object.h"
#include "particles/presets/kinds/rain_on_glass.h"
#include "particles/presets/kinds/rain_routines.h"
#include "particles/presets/kinds/ray_of_light.h"
#include "particles/presets/kinds/static_object.h"
#include "particles/presets/kinds/through_space_ctrl.h"
#include "particles/presets/kinds/vortex_ptcl_sys.h"
#include "tests/particles/presets/control_fixture.h"
#include "tests/player/render_fixture.h"

namespace zor::test {
namespace {

constexpr float kPi = 3.1415927f;

uint8_t AlphaOf(const SpriteVertex& v) { return uint8_t(v.colour >> 24); }

void GiveTimeline(ZOR_ParticleSystemCtrl& system, int32_t state = kStateVisible, float value = 1.0f) {
  auto timeline = std::make_unique<SetTimeline>();
  timeline->state = state;
  timeline->value = value;
  system.timing.SetTimeline(std::move(timeline));
}

// A kind attached to a render object with a 16 x 16 picture (half as high
// as wide in its quads) on the recording device.
template <class Kind>
class KindTest : public RecordingRenderTest {
 protected:
  void SetUp() override {
    RecordingRenderTest::SetUp();
    SRand(1);
    auto owned = std::make_unique<Kind>();
    kind_ = owned.get();
    kind_->keepGuid = true;
    mech_ = std::make_unique<ZOR_ParticleSystemMech>(std::move(owned));
    kind_->Attach(*mech_);
    FrameTextureSet frames;
    frames.textures = {Device().CreateTexture(16, 16, 1, 0, gfx::D3DFMT_A8R8G8B8, gfx::D3DPOOL_MANAGED)};
    frames.width = 16;
    frames.height = 8;
    frames.aspect = 0.5f;
    kind_->settings.textures = {frames};
    kind_->settings.particleSize.value = 10;
  }
  CtrlParticle& Add(const Vec3& at) {
    TQ_SafePtr<CtrlParticle> p(new CtrlParticle(at));
    kind_->particles.PushBack(p);
    return *p;
  }
  std::vector<SpriteVertex> Vertices() {
    ParticleQuads& buffer = *mech_->Buffer(0);
    const std::span<SpriteVertex> v = buffer.Lock();
    std::vector<SpriteVertex> out(v.begin(), v.begin() + ptrdiff_t(buffer.Count()) * 4);
    buffer.Unlock();
    return out;
  }

  Kind* kind_ = nullptr;
  std::unique_ptr<ZOR_ParticleSystemMech> mech_;
};

// ---- flight ----

using FlightTest = KindTest<ZOR_ThroughSpaceCtrl>;

TEST_F(FlightTest, DepthScalesAboutTheFocusAndDepthZeroIsEmpty) {
  // A particle at (300, 200, z) about the focus (200, 100) is drawn at scale
  // s = 1 / z: centre (200 + 100 s, 100 + 100 s), half-axes (5 s, 0) and
  // (0, 2.5 s) of its 10 x 5 quad. Nearer than a thousandth it is drawn as
  // at a thousandth; at 0, behind, or at no finite depth its quad is empty on
  // the particle's point.
  const float nearest = 1.0f / 1e-3f;
  const struct {
    float z;
    float scale;  // 0: empty
  } cases[] = {{0.5f, 2},        {1e-3f, nearest}, {0.0005f, nearest}, {1e-30f, nearest}, {0.0f, 0},
               {-0.5f, 0},       {NAN, 0},         {INFINITY, 0},      {-INFINITY, 0}};
  kind_->focus.value = {200, 100, 0};
  for (const auto& c : cases) Add({300, 200, c.z});
  kind_->Update(0);
  const std::vector<SpriteVertex> v = Vertices();
  ASSERT_EQ(v.size(), 4 * std::size(cases));
  for (size_t k = 0; k < std::size(cases); ++k) {
    const auto& c = cases[k];
    SCOPED_TRACE(c.z);
    const SpriteVertex* quad = &v[4 * k];
    if (c.scale == 0) {
      for (int j = 0; j < 4; ++j) {
        EXPECT_FLOAT_EQ(quad[j].x, 300);
        EXPECT_FLOAT_EQ(quad[j].y, 200);
        EXPECT_EQ(AlphaOf(quad[j]), 0);
      }
      continue;
    }
    const float cx = 200 + 100 * c.scale, cy = 100 + 100 * c.scale;
    const float tolerance = 1e-6f * cx;
    EXPECT_NEAR(quad[0].x, cx - 5 * c.scale, tolerance);
    EXPECT_NEAR(quad[0].y, cy + 2.5f * c.scale, tolerance);
    EXPECT_NEAR(quad[3].x, cx + 5 * c.scale, tolerance);
    EXPECT_NEAR(quad[3].y, cy - 2.5f * c.scale, tolerance);
    EXPECT_EQ(AlphaOf(quad[0]), AlphaOf(v[0]));
  }
}

// The field turns about the focus by the rotation speed (0.4 x value degrees
// a second, at most 0.2 s a frame), up for direction 0 and down for any
// other: a point 100 right of the focus goes round it.
TEST_F(FlightTest, TheFieldTurnsAboutTheFocus) {
  const struct {
    uint32_t speed;
    int32_t direction;
    std::vector<float> times;
    double degrees;
  } cases[] = {{25, 0, {0, 0.2f, 0.4f}, 4},   {25, 1, {0, 0.2f, 0.4f}, -4}, {25, 0, {0, 3.0f}, 2},
               {0, 1, {0, 0.2f, 0.4f}, 0},    {50, 7, {0, 0.1f}, -2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "speed " << c.speed << " direction " << c.direction);
    auto owned = std::make_unique<ZOR_ThroughSpaceCtrl>();
    ZOR_ThroughSpaceCtrl& flight = *owned;
    flight.keepGuid = true;
    ZOR_ParticleSystemMech mech(std::move(owned));
    flight.Attach(mech);
    flight.settings.textures = kind_->settings.textures;
    flight.focus.value = {200, 100, 0};
    flight.rotationSpeed.SetValue(c.speed);
    flight.rotationDirection.value = c.direction;
    for (float t : c.times) flight.Update(t);
    EXPECT_NEAR(flight.angle, c.degrees, 1e-4);
    const double a = c.degrees * 3.14159265358979 / 180;
    const Vec3 turned = Vec3TransformCoord({300, 100, 0}, mech.Buffer(0)->mesh.node.world);
    EXPECT_NEAR(turned.x, 200 + 100 * std::cos(a), 1e-3);
    EXPECT_NEAR(turned.y, 100 + 100 * std::sin(a), 1e-3);
  }
}

TEST_F(FlightTest, ReverseFlightAppendsForwardInserts) {
  for (bool reverse : {false, true}) {
    SCOPED_TRACE(reverse ? "reverse" : "forward");
    kind_->particles.Clear();
    kind_->reverseFlight = reverse;
    kind_->area.rect.SetCentredRect(100, 100, 50, 50, 0);
    kind_->births.rate.SetValue(50);  // 10 a second
    GiveTimeline(*kind_);
    Add({-1, -1, 1});
    const CtrlParticleList born = kind_->Emit(1.0f);
    ASSERT_NEAR(double(born.Count()), 10, 1);
    const CtrlParticle& marker = kind_->particles[reverse ? 0 : born.Count()];
    EXPECT_EQ(marker.position.x, -1);
    EXPECT_FLOAT_EQ(born[0].position.z, reverse ? 0.0f : 1.0f);
    EXPECT_FLOAT_EQ(born[0].velocity.z, reverse ? 0.2f : -0.2f);
  }
}

// ---- vortex ----

using VortexTest = KindTest<ZOR_VortexPtclSys>;

TEST_F(VortexTest, ArmsSpreadBirthsAndNoArmsIsOne) {
  const struct {
    uint32_t arms;
    std::vector<float> angles;
  } cases[] = {{3, {30, 150, 270}}, {0, {30}}};
  kind_->radialSpeed.SetValue(10);
  kind_->direction.SetValue(30);
  kind_->travelDistance.value = 100;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.arms << " arms");
    kind_->arms.value = c.arms;
    std::vector<int> seen(c.angles.size());
    for (int i = 0; i < 60; ++i) {
      CtrlParticle& p = Add({0, 0, 0});
      kind_->InitParticle(p);
      EXPECT_NEAR(Vec3Length(p.velocity), 20.0f, 1e-3);
      float angle = std::atan2(-p.velocity.y, p.velocity.x) * 180 / kPi;
      if (angle < 0) angle += 360;
      size_t k = 0;
      while (k < c.angles.size() && std::fabs(angle - c.angles[k]) > 0.01f) ++k;
      ASSERT_LT(k, c.angles.size()) << angle;
      ++seen[k];
    }
    for (int n : seen) EXPECT_GT(n, 0);
  }
}

// The arms turn by the accumulated turn (2 x value degrees a second of emit
// steps): back from the direction for turn direction 0, on for any other.
TEST_F(VortexTest, ArmsTurnByTheAccumulatedTurn) {
  const struct {
    int32_t turnDirection;
    float angles[2];
  } cases[] = {{0, {30 - 6, 210 - 6}}, {1, {30 + 6, 210 + 6}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.turnDirection);
    auto owned = std::make_unique<ZOR_VortexPtclSys>();
    ZOR_VortexPtclSys& vortex = *owned;
    vortex.keepGuid = true;
    ZOR_ParticleSystemMech mech(std::move(owned));
    vortex.Attach(mech);
    GiveTimeline(vortex);
    vortex.radialSpeed.SetValue(10);
    vortex.direction.SetValue(30);
    vortex.travelDistance.value = 100;
    vortex.arms.value = 2;
    vortex.turn.SetValue(5);  // 10 degrees a second
    vortex.turnDirection.value = c.turnDirection;
    vortex.Emit(0.2f);
    vortex.Emit(0.4f);  // 6 degrees in all
    std::vector<int> seen(2);
    for (int i = 0; i < 40; ++i) {
      CtrlParticle p({0, 0, 0});
      vortex.InitParticle(p);
      float angle = std::atan2(-p.velocity.y, p.velocity.x) * 180 / kPi;
      if (angle < 0) angle += 360;
      const size_t k = std::fabs(angle - c.angles[0]) < 0.01f ? 0 : 1;
      EXPECT_NEAR(angle, c.angles[k], 0.01f);
      ++seen[k];
    }
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);
  }
}

// The births of one frame are spread over it: the i-th of n is stepped by
// i x step / n at once, so without a swirl it has flown S x that from the
// centre and is that old; the visibility slows the births (half: 5 of 10).
TEST_F(VortexTest, BirthsOfAFrameAreSpreadOverIt) {
  for (float visibility : {1.0f, 0.5f}) {
    SCOPED_TRACE(visibility);
    kind_->particles.Clear();
    kind_->births.accumulator = 0;
    GiveTimeline(*kind_, kStateVisible, visibility);
    kind_->centre.point.value = {200, 150, 0};
    kind_->radialSpeed.SetValue(10);  // 20 px/s
    kind_->travelDistance.value = 100;
    kind_->births.rate.SetValue(250);  // 50 a second
    kind_->Simulate(0.2f);
    const size_t n = visibility == 1.0f ? 10 : 5;
    ASSERT_EQ(kind_->particles.Count(), n);
    for (size_t i = 0; i < n; ++i) {
      const CtrlParticle& p = kind_->particles[i];
      const float dt = float(i) * 0.2f / float(n);
      EXPECT_NEAR(Vec3Length(p.position - Vec3{200, 150, 0}), 20 * dt, 1e-4) << i;
      EXPECT_NEAR(p.Age(), dt, 1e-6) << i;
    }
  }
}

TEST_F(VortexTest, SwirlAboutTheCentreAndNothingOnIt) {
  kind_->radialSpeed.SetValue(5);  // 10 px/s
  kind_->swirl.SetValue(100);      // 1 rad/s
  IPR_VortexVel swirl(kind_->centre.point, kind_->radialSpeed, kind_->swirl, kind_->swirlDirection);
  CtrlParticle& out = Add({10, 0, 0});
  swirl.Apply(0.1f, out);
  EXPECT_FLOAT_EQ(out.velocity.x, 10);
  EXPECT_FLOAT_EQ(out.velocity.y, 10);  // - T x (0, -10)
  CtrlParticle& centre = Add({0, 0, 0});
  centre.velocity = {3, 4, 0};
  swirl.Apply(0.1f, centre);
  EXPECT_EQ(centre.velocity, (Vec3{3, 4, 0}));
}

// ---- wandering sprites ----

using WanderTest = KindTest<ZOR_BrownAnimation>;

// Each sprite is an upright quad about its position, the picture's size x
// particle size / 100 x its factor A (here 16 x 8 at size 10: 1.6 x 0.8 x A),
// over the whole picture, in the colour list's first colour at the
// transparency byte x its factor B. A count lowered keeps the first sprites;
// a speed factor of 0 keeps every sprite where it is.
TEST_F(WanderTest, SpriteQuadsBySizeAndFactorsAndTheFirstSpritesKept) {
  kind_->settings.colours.colours.value = {0x00204080, 0x00FFFFFF};
  kind_->settings.colours.transparency.SetValue(50);  // byte 127
  kind_->area.rect.SetCentredRect(200, 100, 100, 50, 0);
  kind_->count.value = 3;
  kind_->SyncParticleCount();
  ASSERT_EQ(kind_->particles.Count(), 3u);
  const struct {
    Vec3 at;
    float a, b;
  } sprites[] = {{{100, 50, 0}, 1.0f, 1.0f}, {{150, 80, 0}, 2.0f, 0.5f}, {{220, 60, 0}, 0.5f, 0.2f}};
  for (size_t i = 0; i < 3; ++i) {
    CtrlParticle& p = kind_->particles[i];
    p.position = sprites[i].at;
    p.params[CtrlParticle::kRandomA] = sprites[i].a;
    p.params[CtrlParticle::kRandomB] = sprites[i].b;
  }
  for (float t : {0.0f, 0.1f, 0.2f}) kind_->Update(t);
  const std::vector<SpriteVertex> v = Vertices();
  ASSERT_EQ(v.size(), 12u);
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const auto& s = sprites[i];
    const float w = 0.8f * s.a, h = 0.4f * s.a;
    const float corner[4][4] = {{s.at.x - w, s.at.y + h, 0, 1}, {s.at.x - w, s.at.y - h, 0, 0},
                                {s.at.x + w, s.at.y + h, 1, 1}, {s.at.x + w, s.at.y - h, 1, 0}};
    for (int j = 0; j < 4; ++j) {
      const SpriteVertex& q = v[4 * i + size_t(j)];
      EXPECT_NEAR(q.x, corner[j][0], 1e-4f) << j;
      EXPECT_NEAR(q.y, corner[j][1], 1e-4f) << j;
      EXPECT_EQ(q.u, corner[j][2]) << j;
      EXPECT_EQ(q.v, corner[j][3]) << j;
      EXPECT_EQ(q.colour, uint32_t(127 * s.b + 0.5f) << 24 | 0x804020u) << j;
    }
  }
  const CtrlParticle* first = &kind_->particles[0];
  kind_->count.value = 1;
  kind_->SyncParticleCount();
  ASSERT_EQ(kind_->particles.Count(), 1u);
  EXPECT_EQ(&kind_->particles[0], first);
}

// ---- ray of light ----

using RayTest = KindTest<TQ_RayOfLight>;

TEST_F(RayTest, EdgeFactorTable) {
  const struct {
    uint32_t fade;
    float u, h;
  } cases[] = {{10, 0.01f, 0.2f}, {10, 0.5f, 1}, {10, 0.99f, 0.2f}, {0, -0.1f, 0}, {0, 0.5f, 1}, {0, 1.1f, 0}, {0, 0, 1}};
  for (const auto& c : cases) {
    kind_->edgeFade.SetValue(c.fade);
    EXPECT_NEAR(kind_->EdgeFactor(c.u), c.h, 1e-5) << c.fade << " " << c.u;
  }
}

// The warm-up's work is bounded: with the live bound at 10 000, 4 000
// long-lived rays stop it half way through its 5 seconds, where a few rays
// warm up in full. A ray's step costs 5 (the step and its four routines),
// each warm-up step 64 more; the rays are all made in the first step, so the
// oldest is a step younger than the warm-up.
TEST_F(RayTest, WarmUpOfAHugeSystemStopsAtItsWorkBound) {
  const size_t kept = ZOR_ParticleSystemCtrl::liveLimit;
  ZOR_ParticleSystemCtrl::liveLimit = 10000;
  const uint64_t bound = ZOR_ParticleSystemCtrl::kPreRunFullSystems * 10000;
  const uint64_t perStep = 4000 * 5 + ZOR_ParticleSystemCtrl::kPreRunStepWork;
  const struct {
    uint32_t rays;
    float oldest;
  } cases[] = {{10, 5.0f}, {4000, float((bound + perStep - 1) / perStep - 1) / 10}};
  for (const auto& c : cases) {
    kind_->particles.Clear();
    kind_->timing.value = ZOR_SmartTiming::kContinuous;
    kind_->rayCount.value = c.rays;
    kind_->rayLife.SetValue(1000);
    kind_->PreRun();
    ASSERT_EQ(kind_->particles.Count(), c.rays);
    EXPECT_NEAR(kind_->particles[0].Age(), c.oldest, 1e-3) << c.rays;
  }
  ZOR_ParticleSystemCtrl::liveLimit = kept;
}

TEST_F(RayTest, TenRaysThirtyQuadsDarkAtBothEnds) {
  kind_->rayQuad.SetCentredRect(100, 300, 50, 150, 0);
  kind_->rayCount.value = 10;
  kind_->rayLife.SetValue(50);
  kind_->rayWidth.SetValue(20);
  kind_->fadeIn.SetValue(20);
  kind_->fadeOut.SetValue(20);
  kind_->Emit(0);
  for (const auto& ray : kind_->particles) ray->params[CtrlParticle::kRandomB] = 1;
  kind_->Update(0);
  const std::vector<SpriteVertex> v = Vertices();
  ASSERT_EQ(v.size(), 30u * 4);
  for (size_t r = 0; r < 10; ++r) {
    const SpriteVertex* q = &v[r * 12];
    for (int j = 0; j < 4; ++j) EXPECT_EQ(AlphaOf(q[j]), 255);
    EXPECT_EQ(AlphaOf(q[4]), 255);
    EXPECT_EQ(AlphaOf(q[5]), 0);
    EXPECT_EQ(AlphaOf(q[8]), 0);
    EXPECT_EQ(AlphaOf(q[9]), 255);
    // The start edge is 20 wide, the band runs down from y 0 to y 300.
    EXPECT_NEAR(q[7].x - q[5].x, 20, 1e-3);
    EXPECT_FLOAT_EQ(q[5].y, 0);
    EXPECT_FLOAT_EQ(q[8].y, 300);
  }
}

// One ray through a trapezoid, worked from the corners: it starts at S on
// edge 2-0 and ends at E on edge 3-1 at its place u, is A wide at S and
// widening x A at E, and its band of three quads (middle, start, end) reaches
// full opacity at P1 (fade-in k1 of the way) and leaves it at P2 (fade-out k2
// before E), the picture's used part running across (u) and along (v) it.
TEST_F(RayTest, ABandOfThreeQuadsFromTheCorners) {
  const Vec3 c[4] = {{100, 50, 0}, {60, 300, 0}, {200, 50, 0}, {260, 300, 0}};
  for (int i = 0; i < 4; ++i) kind_->rayQuad.corners[i].value = c[i];
  kind_->rayCount.value = 1;
  kind_->rayLife.SetValue(50);
  kind_->fadeIn.SetValue(20);    // k1 = 0.2
  kind_->fadeOut.SetValue(30);   // k2 = 0.3
  kind_->widening.SetValue(20);  // 2
  kind_->settings.colours.colours.value = {0x00336699};
  kind_->settings.textures[0].uScale = 0.75f;
  kind_->settings.textures[0].vScale = 0.5f;
  kind_->Emit(0);
  ASSERT_EQ(kind_->particles.Count(), 1u);
  CtrlParticle& ray = kind_->particles[0];
  const float u = 0.3f, width = 20, brightness = 0.8f;
  ray.position = {u, 0, 0};
  ray.params[CtrlParticle::kRandomA] = width;
  ray.params[CtrlParticle::kRandomB] = brightness;
  ray.velocity = {};
  kind_->Update(0);
  const std::vector<SpriteVertex> v = Vertices();
  ASSERT_EQ(v.size(), 12u);
  const float k1 = 0.2f, k2 = 0.3f, u0 = 0.75f, v0 = 0.5f;
  const Vec3 S = c[2] + (c[0] - c[2]) * u, E = c[3] + (c[1] - c[3]) * u;
  const Vec3 p1 = S + (E - S) * k1, p2 = E + (S - E) * k2;
  const Vec3 a1 = Vec3Normalize(c[2] - c[0]) * (width / 2), a2 = Vec3Normalize(c[3] - c[1]) * (2 * width / 2);
  const Vec3 w1 = a1 + (a2 - a1) * k1, w2 = a2 + (a1 - a2) * k2;
  const uint32_t lit = uint32_t(brightness * 255 + 0.5f) << 24 | 0x996633u, dark = 0x00996633u;
  const struct {
    Vec3 at;
    float u, v;
    uint32_t colour;
  } want[12] = {
      {p2 - w2, 0, v0 * (1 - k2), lit}, {p1 - w1, 0, v0 * k1, lit}, {p2 + w2, u0, v0 * (1 - k2), lit}, {p1 + w1, u0, v0 * k1, lit},
      {p1 - w1, 0, v0 * k1, lit},       {S - a1, 0, 0, dark},       {p1 + w1, u0, v0 * k1, lit},       {S + a1, u0, 0, dark},
      {E - a2, 0, v0, dark},            {p2 - w2, 0, v0 * (1 - k2), lit}, {E + a2, u0, v0, dark},    {p2 + w2, u0, v0 * (1 - k2), lit},
  };
  for (size_t k = 0; k < 12; ++k) {
    SCOPED_TRACE(k);
    EXPECT_NEAR(v[k].x, want[k].at.x, 1e-3f);
    EXPECT_NEAR(v[k].y, want[k].at.y, 1e-3f);
    EXPECT_NEAR(v[k].u, want[k].u, 1e-6f);
    EXPECT_NEAR(v[k].v, want[k].v, 1e-6f);
    EXPECT_EQ(v[k].colour, want[k].colour);
  }
}

TEST_F(RayTest, RaysDieAtTwiceTheStep) {
  kind_->rayCount.value = 4;
  kind_->rayLife.SetValue(50);  // 5 s, no spread
  kind_->Emit(0);
  const CtrlParticle* first = kind_->particles.begin()->Get();
  kind_->Update(0);
  for (int frame = 1; frame <= 24; ++frame) kind_->Update(float(frame) * 0.1f);
  EXPECT_EQ(kind_->particles.begin()->Get(), first);  // 4.8 s of age
  kind_->Update(2.5f);
  kind_->Update(2.6f);
  EXPECT_NE(kind_->particles.begin()->Get(), first);
  EXPECT_EQ(kind_->particles.Count(), 4u);
}

// ---- rain ----

using RainTest = KindTest<TQ_RainOnGlass>;

CtrlParticle& Resting(CtrlParticle& p, float size) {
  p.params[CtrlParticle::kRandomA] = size;
  p.params[CtrlParticle::kRandomB] = 1;
  return p;
}

TEST_F(RainTest, TouchingDropsFlowIntoTheLowerOne) {
  const struct {
    float upper, lower, merged;
  } cases[] = {{0.6f, 0.6f, 0.756f}, {1.0f, 1.2f, 1.3f}};
  for (const auto& c : cases) {
    kind_->particles.Clear();
    CtrlParticle& p = Resting(Add({100, 100, 0}), c.upper);
    CtrlParticle& q = Resting(Add({101, 104, 0}), c.lower);
    kind_->MergePass();
    EXPECT_EQ(p.stateFlags, kRainMerging);
    EXPECT_TRUE(p.Step(0.05f));
    EXPECT_NEAR(p.params[CtrlParticle::kRandomB], 0.5f, 1e-5);
    EXPECT_NEAR(p.position.y, 102, 1e-4);
    EXPECT_FALSE(p.Step(0.05f));  // the time left reached exactly: merged
    EXPECT_NEAR(q.params[CtrlParticle::kRandomA], c.merged, 1e-3);
    EXPECT_EQ(q.stateFlags, kRainSliding);
  }
}

// A falling drop closes on its landing point by the share of the time left
// each step takes (f = 1 - dt / time left, position = target - (target -
// position) f) and fades in the same way (B = 1 - (1 - B) f); the step that
// reaches the time left lands it: falling cleared, opaque unless merging.
TEST_F(RainTest, FallingDropsCloseOnTheirLandingPoint) {
  for (bool merging : {false, true}) {
    SCOPED_TRACE(merging);
    CtrlParticle drop({100, 40, 0});
    drop.stateFlags = kRainFalling | (merging ? kRainMerging : 0);
    drop.params[CtrlParticle::kRandomB] = 0;
    IPR_RainFall fall({100, 100, 0});
    fall.Apply(0.05f, drop);  // f = 2/3
    EXPECT_NEAR(drop.position.y, 100 - 60 * 2.0 / 3, 1e-4);
    EXPECT_NEAR(drop.params[CtrlParticle::kRandomB], 1.0 / 3, 1e-6);
    EXPECT_NEAR(fall.timeLeft, 0.1f, 1e-6);
    fall.Apply(0.05f, drop);  // f = 1/2
    EXPECT_NEAR(drop.position.y, 100 - 40 * 0.5, 1e-4);
    EXPECT_NEAR(drop.params[CtrlParticle::kRandomB], 2.0 / 3, 1e-6);
    EXPECT_NE(drop.stateFlags & kRainFalling, 0);
    fall.Apply(0.1f, drop);  // lands
    EXPECT_EQ(fall.timeLeft, 0.0f);
    EXPECT_EQ(drop.stateFlags & kRainFalling, 0);
    EXPECT_NEAR(drop.params[CtrlParticle::kRandomB], merging ? 2.0 / 3 : 1.0, 1e-6);
  }
}

// Every emit sorts the drops by their top edge (y - A R, R = 0.45 x particle
// size), keeping the order of drops whose edges match: the pane is drawn from
// the top down.
TEST_F(RainTest, DropsAreDrawnFromTheTopDownInTheirSortedOrder) {
  kind_->births.rate.SetValue(0);
  const struct {
    float x, y, size;
  } drops[] = {{10, 50, 1.0f}, {60, 40, 0.5f}, {110, 45, 1.0f}, {160, 44.5f, 1.2f}, {210, 50, 1.0f}};
  for (const auto& d : drops) Resting(Add({d.x, d.y, 0}), d.size);
  kind_->Emit(0);
  // Top edges (R = 4.5): 45.5, 37.75, 40.5, 39.1, 45.5.
  const float order[] = {60, 160, 110, 10, 210};
  ASSERT_EQ(kind_->particles.Count(), std::size(order));
  for (size_t i = 0; i < std::size(order); ++i) EXPECT_EQ(kind_->particles[i].position.x, order[i]) << i;
}

TEST_F(RainTest, MergeAtNoTimeLeftIsNoNaN) {
  CtrlParticle& q = Resting(Add({0, 0, 0}), 0.6f);
  IPR_RainMerge merge(*kind_->particles.begin());
  merge.timeLeft = 0;
  CtrlParticle& p = Resting(Add({0, 1, 0}), 0.6f);
  EXPECT_FALSE(merge.Apply(0, p));
  EXPECT_FALSE(std::isnan(q.params[CtrlParticle::kRandomA]));
}

// A crowded glass played for two seconds on a fixed seed: which drops are
// left, in which order, where, how large and in which state, summed into
// one hash. The sort and the merge pass are tuned for speed; whatever they
// do inside, this outcome must not move.
TEST_F(RainTest, CrowdedGlassPlaysTheSameOnAFixedSeed) {
  kind_->glass.rect.SetCentredRect(200, 200, 100, 100, 0);
  kind_->births.rate.SetValue(300);
  kind_->fallDirection.SetValue(270);
  kind_->slideForce.SetValue(100);
  SRand(11);
  CtrlParticleList born = kind_->glass.Emit(300);
  for (const auto& p : born) kind_->InitDrop(*p);
  kind_->particles.AppendShared(born);
  size_t merging = 0, mostMerging = 0;
  for (int frame = 0; frame < 120; ++frame) {
    kind_->Emit(1.0f / 60);
    merging = 0;
    for (const auto& p : kind_->particles) merging += (p->stateFlags & kRainMerging) != 0;
    mostMerging = std::max(mostMerging, merging);
  }
  uint64_t hash = 1469598103934665603u;
  const auto mix = [&hash](const auto& value) {
    uint8_t bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    for (uint8_t b : bytes) hash = (hash ^ b) * 1099511628211u;
  };
  for (const auto& p : kind_->particles) {
    mix(p->position.x);
    mix(p->position.y);
    mix(p->params[CtrlParticle::kRandomA]);
    mix(p->stateFlags);
  }
  // Pinned from a run of the plain stable sort and the particle-by-particle
  // merge scan.
  EXPECT_EQ(kind_->particles.Count(), 104u);
  EXPECT_EQ(merging, 6u);
  EXPECT_EQ(mostMerging, 141u);
  EXPECT_EQ(hash, 0x82857833958b5ad9u);
  EXPECT_GT(mostMerging, 10u) << "the glass is crowded enough to merge";
}

TEST_F(RainTest, SlidingTable) {
  const struct {
    const char* what;
    float size, vy;
    float accelerationY, velocityY;
  } cases[] = {
      {"large runs freely", 1.2f, 10, 100, 10},
      {"small held back", 0.6f, 10, 100 - 10 * 20 / 0.216f, 10},
      {"against the force stops", 0.6f, -10, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    IPR_RainDynamic slide({0, 100, 0}, 20, 100);
    CtrlParticle& p = Add({0, 0, 0});
    p.stateFlags = kRainSliding;
    p.params[CtrlParticle::kRandomA] = c.size;
    p.velocity = {0, c.vy, 0};
    slide.Apply(0, p);
    EXPECT_NEAR(p.constantAcceleration.y, c.accelerationY, 0.01f);
    EXPECT_FLOAT_EQ(p.velocity.y, c.velocityY);
  }
}

TEST_F(RainTest, RestingDropsTurnByWholeDegreesRunningOnesNot) {
  kind_->settings.angleSpread.value = 10;
  kind_->fallDirection.SetValue(270);
  int running = 0;
  for (int i = 0; i < 200; ++i) {
    CtrlParticle& p = Add({50, 50, 0});
    kind_->InitDrop(p);
    EXPECT_EQ(p.stateFlags & kRainFalling, kRainFalling);
    const float degrees = std::asin(p.matrix.m[0][1]) * 180 / kPi;
    if (p.stateFlags & kRainSliding) {
      ++running;
      EXPECT_EQ(p.matrix, Matrix{});
      continue;
    }
    EXPECT_NEAR(degrees, std::round(degrees), 1e-3);
    EXPECT_LE(std::fabs(degrees), 10.001f);
  }
  EXPECT_GT(running, 0);
}

// ---- static and path objects ----

using StaticTest = KindTest<ZOR_StaticObject>;

TEST_F(StaticTest, SpinClampedAndFadedWithTheTimeline) {
  kind_->placement.SetCentredRect(100, 50, 200, 100, 0);
  kind_->spinSpeed.SetValue(25);  // 10 degrees a second
  GiveTimeline(*kind_, kStateAppearing, 0.5f);
  kind_->Update(0);
  kind_->Update(1.0f);  // one second, at most 0.2 s of it
  EXPECT_FLOAT_EQ(kind_->spinAngle, 2.0f);
  EXPECT_NEAR(AlphaOf(Vertices()[0]), 128, 1);
  // The turn is about the centre of corners 0 and 3.
  const Matrix& world = mech_->Buffer(0)->mesh.node.world;
  const Vec3 centre = Vec3TransformCoord({200, 100, 0}, world);
  EXPECT_NEAR(centre.x, 200, 1e-3);
  EXPECT_NEAR(centre.y, 100, 1e-3);
  kind_->spinDirection.value = 1;
  kind_->Update(1.1f);
  EXPECT_FLOAT_EQ(kind_->spinAngle, 1.0f);
  kind_->spinSpeed.SetValue(0);
  kind_->Update(1.2f);
  EXPECT_EQ(kind_->spinAngle, 0.0f);
}

TEST_F(StaticTest, QuadVerticesFromTheCorners) {
  kind_->placement.SetCentredRect(100, 50, 200, 100, 0);
  kind_->WriteQuad();
  const std::vector<SpriteVertex> v = Vertices();
  ASSERT_EQ(v.size(), 4u);
  const float want[4][2] = {{150, 125}, {150, 75}, {250, 125}, {250, 75}};
  for (int j = 0; j < 4; ++j) {
    EXPECT_FLOAT_EQ(v[size_t(j)].x, want[j][0]);
    EXPECT_FLOAT_EQ(v[size_t(j)].y, want[j][1]);
  }
}

using PathTest = KindTest<ZOR_SigleObjectPath>;

TEST_F(PathTest, PingPongAndMirrorLeftInModeTwo) {
  kind_->path.nodes.emplace_back(new DX_SmartPnt(0, 0));
  kind_->path.nodes.emplace_back(new DX_SmartPnt(10, 0));
  kind_->path.Rebuild();
  kind_->pathSpeed.SetValue(40);  // 4 px per update
  kind_->mode.value = ZOR_SigleObjectPath::kMirrorLeft;
  const float centres[] = {4, 8, 8, 4, 0, 4};
  const bool mirrored[] = {false, false, true, true, false, false};
  for (int i = 0; i < 6; ++i) {
    kind_->Update(float(i));
    const std::vector<SpriteVertex> v = Vertices();
    ASSERT_EQ(v.size(), 4u);
    EXPECT_NEAR((v[0].x + v[3].x) / 2, centres[i], 1e-4) << i;
    EXPECT_EQ(v[0].x > v[3].x, mirrored[i]) << i;
  }
}

// The sprite's axes by mode on a diagonal path of direction d = (0.6, 0.8),
// out and back: fixed (1, 0) and (0, 1); along the motion d and (d.y, -d.x);
// mirrored left-right while d.x < 0; mirrored top-bottom while d.y > 0. The
// quad spans 1.6 x 0.8 (size 10 of a 16 x 8 picture) about the walker.
TEST_F(PathTest, AxesByModeOutAndBack) {
  kind_->path.nodes.emplace_back(new DX_SmartPnt(0, 0));
  kind_->path.nodes.emplace_back(new DX_SmartPnt(30, 40));
  kind_->path.Rebuild();
  kind_->pathSpeed.SetValue(300);  // 30 px per update
  struct Axes {
    Vec3 a, b;
  };
  const Vec3 out{0.6f, 0.8f, 0}, back{-0.6f, -0.8f, 0};
  const struct {
    int32_t mode;
    Axes onTheWayOut, onTheWayBack;
  } cases[] = {
      {ZOR_SigleObjectPath::kFixed, {{1, 0, 0}, {0, 1, 0}}, {{1, 0, 0}, {0, 1, 0}}},
      {ZOR_SigleObjectPath::kAlongMotion, {out, {out.y, -out.x, 0}}, {back, {back.y, -back.x, 0}}},
      {ZOR_SigleObjectPath::kMirrorLeft, {{1, 0, 0}, {0, 1, 0}}, {{-1, 0, 0}, {0, 1, 0}}},
      {ZOR_SigleObjectPath::kMirrorDown, {{1, 0, 0}, {0, -1, 0}}, {{1, 0, 0}, {0, 1, 0}}},
  };
  for (const auto& c : cases) {
    kind_->mode.value = c.mode;
    kind_->PreRun();
    const struct {
      Vec3 at;
      Axes axes;
    } frames[] = {{{18, 24, 0}, c.onTheWayOut}, {{24, 32, 0}, c.onTheWayBack}};  // 30 out; 60: 10 back from the end
    for (size_t f = 0; f < 2; ++f) {
      SCOPED_TRACE(testing::Message() << "mode " << c.mode << " frame " << f);
      kind_->Update(float(f));
      const std::vector<SpriteVertex> v = Vertices();
      ASSERT_EQ(v.size(), 4u);
      const Vec3 p = frames[f].at, a = frames[f].axes.a * 0.8f, b = frames[f].axes.b * 0.4f;
      const Vec3 want[4] = {p - a + b, p - a - b, p + a + b, p + a - b};
      for (int j = 0; j < 4; ++j) {
        EXPECT_NEAR(v[size_t(j)].x, want[j].x, 1e-3f) << j;
        EXPECT_NEAR(v[size_t(j)].y, want[j].y, 1e-3f) << j;
      }
    }
  }
}

TEST_F(PathTest, NoPathDrawsNothing) {
  for (int points : {0, 1, 2}) {
    kind_->path.nodes.clear();
    for (int i = 0; i < points; ++i) kind_->path.nodes.emplace_back(new DX_SmartPnt(5, 5));  // no length
    kind_->path.Rebuild();
    kind_->Update(0);
    EXPECT_EQ(mech_->Buffer(0)->Count(), 0u) << points;
  }
}

}  // namespace
}  // namespace zor::test
