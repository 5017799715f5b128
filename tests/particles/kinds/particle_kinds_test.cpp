// Behaviour of the effect kinds, motion laws, emitting, text and exploding
// physics: the edge cases where a wrong rule shows, and the draws each
// per-particle copy and fragment takes, in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>

#include "core/graphs/value_graph.h"
#include "core/math/matrix.h"
#include "core/math/vector.h"
#include "core/random.h"
#include "core/timing/random_timeline.h"
#include "geom2d/shapes/figure_shapes.h"
#include "geom2d/shapes/freeform_shapes.h"
#include "particles/physics/centred_laws.h"
#include "particles/physics/explode_node.h"
#include "particles/physics/exploding_picture.h"
#include "particles/physics/lattice_physics.h"
#include "particles/physics/motion_laws.h"
#include "particles/physics/text_physics.h"
#include "particles/tree/emitter_node.h"
#include "particles/tree/life_transforms.h"
#include "particles/tree/motion_transforms.h"
#include "particles/tree/root_node.h"
#include "particles/tree/angle_effects.h"
#include "particles/tree/colour_effects.h"
#include "particles/tree/force_effects.h"
#include "particles/tree/multiplicator_effects.h"
#include "particles/tree/orientation_effects.h"
#include "particles/tree/time_func_effects.h"
#include "tests/support/bounded_run.h"

namespace zor {
namespace {

using namespace std::chrono_literals;

// The state after `draws` more draws from the state `from`.
uint32_t StateAfter(uint32_t from, int draws) {
  SRand(from);
  for (int i = 0; i < draws; ++i) Rand();
  return RandState();
}

// ---- effects ----

TEST(ParticleEffects, PulsationScalesItsTargetAndIgnoresOneOutsideTheRecord) {
  struct Case {
    uint32_t target, amplitude;
    float clockTotal, expected;  // the scale after one apply (the cosine at phase 0)
  };
  // f x= 1 - (w + 1) A / 2 with w = cos(total x 2.5).
  const Case cases[] = {
      {1, 0, 0, 1.0f},       // amplitude 0 leaves it
      {1, 100, 0, 0.0f},     // A = 1 reaches 0 at w = 1
      {1, 50, 0, 0.5f},      // A = 0.5 halves it at w = 1
      {36, 100, 0, 1.0f},    // a float index outside the record: nothing
      {1u << 31, 100, 0, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    ZOR_PtclSysEffect<ZOR_PtclSysEffect_Pulsation> pulse;
    pulse.target = c.target;
    pulse.function->second.SetValue(c.amplitude);
    PtclSysParticle p({0, 0, 0});
    EffectClock clock;
    clock.total = c.clockTotal;
    pulse.ZOR_PtclSysEffect_Pulsation::Apply(clock, p);
    EXPECT_NEAR(p.scale, c.expected, 1e-6f);
  }
}

TEST(ParticleEffects, MultiplicatorTargetsOutsideTheRecordAndOtherModesChangeNothing) {
  struct Case {
    uint32_t target, mode;
    float a, b;
  };
  const Case cases[] = {{36, 0, 0, 0}, {8, 1, 1, 1}, {0xFFFFFFFF, 1, 1, 1}, {1, 7, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    ZOR_PtclSysEffect<ZOR_PtclSysEff_VariatorMF> m;
    m.factor->base.SetValue(300);
    m.target = c.target, m.mode = c.mode, m.blendA = c.a, m.blendB = c.b;
    PtclSysParticle p({1, 2, 3});
    EffectClock clock;
    m.ZOR_PtclSysEff_Multiplicator::Apply(clock, p);
    EXPECT_EQ(p.scale, 1.0f);
    EXPECT_EQ(p.shapeCoords, Vec3{});
    EXPECT_EQ(p.position, (Vec3{1, 2, 3}));
  }
  // In pair mode the blends weigh the factor per component.
  ZOR_PtclSysEffect<ZOR_PtclSysEff_VariatorMF> m;
  m.factor->base.SetValue(300);  // 3.0, no spread
  m.target = 0, m.mode = 1, m.blendA = 1, m.blendB = 0.5f;
  PtclSysParticle p({1, 2, 3});
  EffectClock clock;
  m.ZOR_PtclSysEff_Multiplicator::Apply(clock, p);
  EXPECT_FLOAT_EQ(p.position.x, 3.0f);
  EXPECT_FLOAT_EQ(p.position.y, 4.0f);
  EXPECT_FLOAT_EQ(p.position.z, 3.0f);
}

TEST(ParticleEffects, WithoutAParentOrGradientTheGradientKindsChangeNothing) {
  PtclSysParticle p({10, 0, 0});
  p.colour = {0.25f, 0.5f, 0.75f};
  EffectClock clock;
  ZOR_PtclSysEffect<ZOR_PtclSysEff_ColorGradient> colour;
  colour.ZOR_PtclSysEff_ColorGradient::Apply(clock, p);
  EXPECT_EQ(p.colour, (Vec3{0.25f, 0.5f, 0.75f}));
  ZOR_PtclSysEffect<ZOR_PtclSysEff_Gradient> gradient;
  gradient.target = 1;
  gradient.ZOR_PtclSysEff_Gradient::Apply(clock, p);
  EXPECT_EQ(p.scale, 1.0f);
  gradient.gradient.SetGradient(nullptr);
  ZOR_PtclSysEffect<ZOR_PtclSysEff_Graph> graph;
  graph.graph.SetGraph(TQ_SafePtr<ZOR_VGraph>(), nullptr);
  graph.target = 1;
  graph.ZOR_PtclSysEff_Graph::Apply(clock, p);
  EXPECT_EQ(p.scale, 1.0f);
}

TEST(ParticleEffects, VibrationKeepsItsDirectionWhenTheStepMatrixHasNoScale) {
  ZOR_PtclSysEffect<ZOR_PtclSysEffect_Vibration> shake;
  shake.directionMode.value = 1;
  PtclSysParticle p({0, 0, 0});
  p.stepStartMatrix = MatrixScaling(0, 0, 0);  // a pulse brought the scale to 0
  EffectClock clock;                            // w = cos(0) = 1
  shake.ZOR_PtclSysEffect_Vibration::Apply(clock, p);
  // Direction 90 degrees: (0, -1, 0), amplitude 50.
  EXPECT_NEAR(p.translationOffset.x, 0, 1e-4f);
  EXPECT_NEAR(p.translationOffset.y, -50, 1e-4f);
  EXPECT_TRUE(std::isfinite(p.translationOffset.y));
}

TEST(ParticleEffects, ForcesPushAlongYAndAgainstTheMotion) {
  EffectClock clock;
  ZOR_PtclSysEffect<ZOR_PtclSysEffect_ForceGravitation> gravity;
  gravity.strength->SetValue(10);
  PtclSysParticle p({0, 0, 0});
  gravity.ZOR_PtclSysEffect_ForceGravitation::Apply(clock, p);
  EXPECT_NEAR(p.acceleration.x, 0, 1e-5f);
  EXPECT_NEAR(p.acceleration.y, 10, 1e-5f);
  ZOR_PtclSysEffect<ZOR_PtclSysEffect_ForceDrag> drag;
  drag.coefficient->SetValue(100);  // k = -0.01
  PtclSysParticle still({0, 0, 0});
  drag.ZOR_PtclSysEffect_ForceDrag::Apply(clock, still);
  EXPECT_EQ(still.acceleration, Vec3{});
  PtclSysParticle moving({0, 0, 0});
  moving.velocity = {10, 0, 0};
  drag.ZOR_PtclSysEffect_ForceDrag::Apply(clock, moving);
  EXPECT_FLOAT_EQ(moving.acceleration.x, -1.0f);  // k |v| v
}

TEST(ParticleEffects, ScrollTexAdvancesOnTheEffectClockAndWrapsNever) {
  const struct {
    int32_t mode;
    float rect[4];
  } cases[] = {{0, {-1, 0, 0, 1}}, {1, {1, 2, 0, 1}}, {2, {0, 1, -1, 0}}, {3, {0, 1, 1, 2}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    ZOR_PtclSysEffect<ZOR_PtclSysEffect_ScrollTex> scroll;
    scroll.directionMode->value = c.mode;
    PtclSysParticle p({0, 0, 0});
    EffectClock clock;
    clock.step = 0.2f;
    for (int i = 0; i < 10; ++i) scroll.ZOR_PtclSysEffect_ScrollTex::Apply(clock, p);  // 2 s at 0.5 widths/s
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(p.texRect[k], c.rect[k], 1e-5f);
  }
}

TEST(ParticleEffects, CopiesDrawTheirValuesInFieldOrder) {
  // Each copy takes exactly these draws, in this order.
  const uint32_t seed = 1234;
  struct Case {
    const char* kind;
    std::function<void()> copy;
    int draws;
  };
  ZOR_PtclSysEffect<ZOR_PtclSysEffect_Pulsation> pulse;
  ZOR_PtclSysEffect<ZOR_PtclSysEffect_ColorV> colour;
  ZOR_PtclSysEffect<ZOR_PtclSysEffect_AngleBase> angle;
  ZOR_PtclSysEffect<ZOR_PtclSysEffect_AngleDyn> graph;
  ZOR_PtclSysEffect<ZOR_PtclSysEffect_Spin> spin;
  ZOR_PtclSysEffect<ZOR_PtclSysEff_VariatorMF> variator;
  const Case cases[] = {
      {"pulse phase", [&] { pulse.Clone(); }, 1},   {"colour r", [&] { colour.Clone(); }, 1},
      {"angle r", [&] { angle.Clone(); }, 1},       {"graph sign", [&] { graph.Clone(); }, 1},
      {"spin r, sign", [&] { spin.Clone(); }, 2},   {"variator r", [&] { variator.Clone(); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    SRand(seed);
    c.copy();
    EXPECT_EQ(RandState(), StateAfter(seed, c.draws));
  }
  // Spin takes r first, then the sign from the next draw.
  SRand(seed);
  const float r = RandUnit();
  const float sign = Rand() % 2 == 0 ? 1.0f : -1.0f;
  SRand(seed);
  auto copy = spin.Copy();
  EXPECT_EQ(copy->r, r);
  EXPECT_EQ(copy->direction.sign, sign);
  EXPECT_EQ(copy->speed.Get(), spin.speed.Get());  // settings shared
}

TEST(ParticleEffects, SpinTurnsBySpeedTimesTime) {
  ZOR_PtclSysEffect<ZOR_PtclSysEffect_Spin> spin;  // speed 100, no spread
  spin.direction.mode->value = 0;
  PtclSysParticle p({0, 0, 0});
  p.life = 1;
  EffectClock clock;
  spin.ZOR_PtclSysEffect_Angle::Apply(clock, p);  // t = life: 100 degrees over the whole life
  const float turned = std::atan2(p.rotation.m[0][1], p.rotation.m[0][0]);
  EXPECT_NEAR(turned, 100 * 0.017453292f, 1e-4f);
  spin.timeSource = true;
  clock.total = 0.5f;
  PtclSysParticle q({0, 0, 0});
  spin.ZOR_PtclSysEffect_Angle::Apply(clock, q);  // 100 degrees a second of effect time
  EXPECT_NEAR(std::atan2(q.rotation.m[0][1], q.rotation.m[0][0]), 50 * 0.017453292f, 1e-4f);
}

// The turn about Z a rotation matrix makes (positive from x towards y).
float EffectTurn(const Matrix& m) { return std::atan2(m.m[0][1], m.m[0][0]); }

TEST(ParticleEffects, TimeFunctionKindsShakeStretchRockAndPulseByTheirWave) {
  // w = cos(total x frequency + phase); each kind's amplitude in its own unit.
  const struct {
    float total;
    uint32_t frequency, amplitude, phasePercent;
    uint32_t degrees;  // the direction of vibration and deformation
  } cases[] = {{0, 50, 50, 0, 90}, {0.4f, 50, 30, 0, 30}, {1.3f, 20, 80, 25, 200}, {0.7f, 90, 100, 60, 315}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.total);
    const double phase = c.phasePercent * 0.06283186, x = c.total * (c.frequency * 0.05) + phase;
    const float w = float(std::cos(x));
    const double a = c.degrees * 3.1415927 / 180;
    const float dx = float(std::cos(a)), dy = float(-std::sin(a));
    EffectClock clock;
    clock.total = c.total;
    auto tune = [&](ZOR_PtclSysEffect_TimeFunc& effect) {
      effect.function->first.SetValue(c.frequency);
      effect.function->second.SetValue(c.amplitude);
      effect.phase->SetValue(c.phasePercent);
    };

    // Stretched by s = w A + 1 along d and kept across it: I + (s - 1) d d^T.
    ZOR_PtclSysEffect<ZOR_PtclSysEffect_Deformation> stretch;
    tune(stretch);
    stretch.direction->SetValue(c.degrees);
    PtclSysParticle p({0, 0, 0});
    stretch.ZOR_PtclSysEffect_Deformation::Apply(clock, p);
    const float s = w * c.amplitude * 0.01f + 1;
    const float d[2] = {dx, dy};
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 2; ++j) EXPECT_NEAR(p.deformation.m[i][j], (i == j) + (s - 1) * d[i] * d[j], 1e-5f) << i << j;
    EXPECT_FLOAT_EQ(p.deformation.m[2][2], 1);

    // Rocked by w x A degrees, A = 1.8 x the amplitude value.
    ZOR_PtclSysEffect<ZOR_PtclSysEffect_Swinging> swing;
    tune(swing);
    PtclSysParticle q({0, 0, 0});
    swing.ZOR_PtclSysEffect_Swinging::Apply(clock, q);
    EXPECT_NEAR(EffectTurn(q.rotation), w * c.amplitude * 1.8f * 3.1415927f / 180, 1e-5f);

    // Direction mode 1: d turned by the step-start matrix's rotation (its
    // scale and translation left out), then moved by w x A pixels along it.
    ZOR_PtclSysEffect<ZOR_PtclSysEffect_Vibration> shake;
    tune(shake);
    shake.direction->SetValue(c.degrees);
    shake.directionMode.value = 1;
    const float beta = 0.6f;
    PtclSysParticle v({0, 0, 0});
    v.stepStartMatrix = MatrixScaling(2, 2, 2) * MatrixRotationZ(beta) * MatrixTranslation(40, -7, 0);
    shake.ZOR_PtclSysEffect_Vibration::Apply(clock, v);
    const float turnedX = dx * std::cos(beta) - dy * std::sin(beta);
    const float turnedY = dx * std::sin(beta) + dy * std::cos(beta);
    EXPECT_NEAR(v.translationOffset.x, w * c.amplitude * turnedX, 1e-3f);
    EXPECT_NEAR(v.translationOffset.y, w * c.amplitude * turnedY, 1e-3f);

    // Phase mode 1 takes the copy's own phase instead of the stored one.
    ZOR_PtclSysEffect<ZOR_PtclSysEffect_Pulsation> pulse;
    tune(pulse);
    pulse.phaseMode->value = 1;
    pulse.randomPhase = 2.0f;
    PtclSysParticle u({0, 0, 0});
    pulse.ZOR_PtclSysEffect_Pulsation::Apply(clock, u);
    const float own = float(std::cos(c.total * (c.frequency * 0.05) + 2.0));
    EXPECT_NEAR(u.scale, 1 - (own + 1) * c.amplitude * 0.01f / 2, 1e-5f);
  }
}

TEST(ParticleEffects, OrientationTurnsToTheMotionOrMirrorsByItsMode) {
  // The velocity counts the parent's world velocity (0, -4) in the last rows.
  const struct {
    int32_t mode;
    Vec3 velocity;
    bool withParent;
    float m00, m01, m11;  // the rotation's entries afterwards
  } cases[] = {
      {1, {3, 4, 0}, false, 0.6f, 0.8f, 0.6f},  // X turned onto (0.6, 0.8)
      {1, {0, -2, 0}, false, 0, -1, 0},
      {1, {0, 0, 0}, false, 1, 0, 1},           // no motion: no turn
      {2, {-1, 0, 0}, false, -1, 0, 1},         // moving left: mirrored in x
      {2, {1, 0, 0}, false, 1, 0, 1},
      {2, {0, 5, 0}, false, 1, 0, 1},
      {3, {0, 5, 0}, false, 1, 0, -1},          // moving down the screen: mirrored in y
      {3, {0, -5, 0}, false, 1, 0, 1},
      {0, {-1, 1, 0}, false, 1, 0, 1},
      {7, {-1, 1, 0}, false, 1, 0, 1},
      {1, {3, 8, 0}, true, 0.6f, 0.8f, 0.6f},
      {3, {0, 3, 0}, true, 1, 0, 1},            // 3 - 4: moving up
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " v " << c.velocity.x << "," << c.velocity.y);
    ZOR_PtclSysEffect<ZOR_OrientationInMotion> orient;
    orient.mode->value = c.mode;
    auto parent = TQ_SafePtr<PtclSysParticle>(std::make_unique<PtclSysParticle>(Vec3{}));
    parent->velocity = {0, -4, 0};
    PtclSysParticle p({0, 0, 0});
    if (c.withParent) p.parent = parent;
    p.velocity = c.velocity;
    EffectClock clock;
    orient.ZOR_OrientationInMotion::Apply(clock, p);
    EXPECT_NEAR(p.rotation.m[0][0], c.m00, 1e-5f);
    EXPECT_NEAR(p.rotation.m[0][1], c.m01, 1e-5f);
    EXPECT_NEAR(p.rotation.m[1][1], c.m11, 1e-5f);
  }
}

// Align to source turns the particle's X axis onto the source shape's
// outward normal at the particle's world position: its own point, plus its
// parent's when it follows the parent, plus its offset along its direction.
// A sector (radius 400 about the origin) points away from its centre; a
// 200 x 100 rectangle out of its nearest side. No source shape: no turn.
TEST(ParticleEffects, AlignToSourceTurnsToTheSourcesNormalAtTheWorldPosition) {
  enum Source { kNone, kSector, kRect };
  const struct {
    Source source;
    Vec3 position;
    bool relative;  // to a parent at (30, 40)
    float offsetAlong;  // along the direction (0, 1)
    float m00, m01, m11;  // the rotation's entries afterwards
  } cases[] = {
      {kNone, {30, 40, 0}, false, 0, 1, 0, 1},
      {kSector, {30, 40, 0}, false, 0, 0.6f, 0.8f, 0.6f},   // X onto (0.6, 0.8)
      {kSector, {0, 0, 0}, true, 0, 0.6f, 0.8f, 0.6f},      // at the parent's point
      {kSector, {-30, -40, 0}, true, 0, 1, 0, 1},           // at the centre: (1, 0)
      {kSector, {3, 0, 0}, false, 4, 0.6f, 0.8f, 0.6f},     // offset to (3, 4)
      {kRect, {10, 45, 0}, false, 0, 0, 1, 0},              // nearest the top: (0, 1)
      {kRect, {-90, 10, 0}, false, 0, 1, 0, 1},             // nearest the left: (-1, 0), opposite X: no turn
      {kRect, {90, -10, 0}, false, 0, 1, 0, 1},             // nearest the right: (1, 0)
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "source " << int(c.source) << " at " << c.position.x << "," << c.position.y);
    ZOR_VGeom2D_Sector sector;
    ZOR_VGeom2D_Rect rect;
    rect.width.SetValue(200);
    rect.height.SetValue(100);
    EffectClock clock;
    if (c.source == kSector) clock.sourceShape = &sector;
    if (c.source == kRect) clock.sourceShape = &rect;
    auto parent = TQ_SafePtr<PtclSysParticle>(std::make_unique<PtclSysParticle>(Vec3{30, 40, 0}));
    PtclSysParticle p(c.position);
    p.parent = parent;
    if (c.relative) p.flags |= PtclSysParticle::kRelative;
    p.direction = {0, 1, 0};
    p.offsetAlong = c.offsetAlong;
    ZOR_PtclSysEffect<ZOR_PtclSysEffect_AlignToSource> align;
    align.ZOR_PtclSysEffect_AlignToSource::Apply(clock, p);
    EXPECT_NEAR(p.rotation.m[0][0], c.m00, 1e-5f);
    EXPECT_NEAR(p.rotation.m[0][1], c.m01, 1e-5f);
    EXPECT_NEAR(p.rotation.m[1][1], c.m11, 1e-5f);
  }
}

TEST(ParticleEffects, ColourKindsReadTheirTableAtLifeOwnRandomAndTheParentsGradient) {
  // A list of red, green, blue: index floor(2 p + 0.5). The default stops
  // white, grey 0x7F at 0.5, black at 1, each channel truncated.
  const uint32_t red = 0x0000FF, green = 0x00FF00, blue = 0xFF0000;
  auto listed = [&](ZOR_PtclSysEffect_ColorD& effect) {
    effect.colours->colours.value.second = {red, green, blue};
  };
  const float k = 0.003921569f;
  const struct {
    const char* what;
    float position;
    bool stops;
    Vec3 colour;
  } ages[] = {
      {"list start", 0.2f, false, {1, 0, 0}},
      {"list middle", 0.3f, false, {0, 1, 0}},
      {"list end", 0.75f, false, {0, 0, 1}},
      {"stops at 0.25", 0.25f, true, {191 * k, 191 * k, 191 * k}},
      {"stops at 0.8", 0.8f, true, {50 * k, 50 * k, 50 * k}},  // 127 - 127 x 0.6 = 50.8
      {"stops at 1 exactly", 1.0f, true, {0, 0, 0}},
  };
  for (const auto& c : ages) {
    SCOPED_TRACE(c.what);
    ZOR_PtclSysEffect<ZOR_PtclSysEffect_ColorD> byAge;
    listed(byAge);
    byAge.colours->mode.value = c.stops ? ColorArrayParams::kGradient : 0;
    PtclSysParticle p({0, 0, 0});
    p.life = c.position;
    EffectClock clock;
    byAge.ZOR_PtclSysEffect_ColorD::Apply(clock, p);
    EXPECT_NEAR(p.colour.x, c.colour.x, 1e-6f);
    EXPECT_NEAR(p.colour.y, c.colour.y, 1e-6f);
    EXPECT_NEAR(p.colour.z, c.colour.z, 1e-6f);

    // The random kind reads its own r, whatever the life.
    ZOR_PtclSysEffect<ZOR_PtclSysEffect_ColorV> byRandom;
    listed(byRandom);
    byRandom.colours->mode.value = byAge.colours->mode.value;
    byRandom.r = c.position;
    PtclSysParticle q({0, 0, 0});
    q.life = 1 - c.position;
    byRandom.ZOR_PtclSysEffect_ColorV::Apply(clock, q);
    EXPECT_EQ(q.colour, p.colour);
  }
  // The default linear gradient runs from 1 at (0, 0) to 0 at (100, 100): at
  // the parent's (40, 20) it is 0.7, so the stops are read at 0.3, 0.6 of the
  // way from white to grey: 255 - 128 x 0.6 = 178.2.
  ZOR_PtclSysEffect<ZOR_PtclSysEff_ColorGradient> byPlace;
  auto parent = TQ_SafePtr<PtclSysParticle>(std::make_unique<PtclSysParticle>(Vec3{40, 20, 0}));
  PtclSysParticle p({500, 500, 0});
  p.parent = parent;
  EffectClock clock;
  byPlace.ZOR_PtclSysEff_ColorGradient::Apply(clock, p);
  EXPECT_NEAR(p.colour.x, 178 * k, 1e-6f);
  EXPECT_NEAR(p.colour.z, 178 * k, 1e-6f);
  // The gradient multiplicator scales by the same 0.7.
  ZOR_PtclSysEffect<ZOR_PtclSysEff_Gradient> scaled;
  scaled.target = 1;
  scaled.ZOR_PtclSysEff_Gradient::Apply(clock, p);
  EXPECT_FLOAT_EQ(p.scale, 0.7f);
}

TEST(ParticleEffects, AngleKindsTurnByTheirJitteredAngleOrTheirGraph) {
  const float rad = 3.1415927f / 180;
  // A fixed angle: -(base + (2 r - 1) spread).
  const struct {
    uint32_t base, spread;
    float r, turn;
  } fixed[] = {{30, 10, 0.75f, -35}, {30, 10, 0, -20}, {0, 90, 1, -90}, {270, 0, 0.3f, -270}};
  for (const auto& c : fixed) {
    SCOPED_TRACE(c.base);
    ZOR_PtclSysEffect<ZOR_PtclSysEffect_AngleBase> angle;
    angle.angle->base.SetValue(c.base);
    angle.angle->spread.SetValue(c.spread);
    angle.r = c.r;
    PtclSysParticle p({0, 0, 0});
    p.life = 0.5f;
    EffectClock clock;
    angle.ZOR_PtclSysEffect_Angle::Apply(clock, p);
    const float want = std::remainder(c.turn * rad, 2 * 3.1415927f);
    EXPECT_NEAR(EffectTurn(p.rotation), want, 1e-5f);
  }
  // A graph rising from 0 to 1 over the life: a whole turn at the end; mode 1
  // turns the other way, mode 2 by the copy's sign, any other mode forwards.
  const struct {
    int32_t mode;
    float sign, life, turn;  // degrees
  } graphed[] = {{0, -1, 0.25f, 90}, {1, 1, 0.25f, -90}, {2, -1, 0.125f, -45}, {2, 1, 0.125f, 45}, {5, -1, 0.1f, 36}};
  for (const auto& c : graphed) {
    SCOPED_TRACE(c.mode);
    ZOR_PtclSysEffect<ZOR_PtclSysEffect_AngleDyn> angle;
    auto rise = std::make_unique<ZOR_VGraph_Line>();
    rise->SetPoints({{0, 0}, {1, 1}});
    angle.graph.SetGraph(TQ_SafePtr<ZOR_VGraph>(std::move(rise)), nullptr);
    angle.direction.mode->value = c.mode;
    angle.direction.sign = c.sign;
    PtclSysParticle p({0, 0, 0});
    p.life = c.life;
    EffectClock clock;
    angle.ZOR_PtclSysEffect_Angle::Apply(clock, p);
    EXPECT_NEAR(EffectTurn(p.rotation), c.turn * rad, 1e-5f);

    // The graph multiplicator on vector 6 (the size factors) in pair mode:
    // x by v a + 1 - a, y by v b + 1 - b, z kept.
    ZOR_PtclSysEffect<ZOR_PtclSysEff_Graph> graph;
    graph.graph.SetGraph(angle.graph.value, nullptr);
    graph.target = 6;
    graph.mode = ZOR_PtclSysEff_Multiplicator::kPair;
    graph.blendA = 1;
    graph.blendB = 0.5f;
    PtclSysParticle q({0, 0, 0});
    q.life = c.life;
    q.sizeFactors = {10, 10, 10};
    graph.ZOR_PtclSysEff_Graph::Apply(clock, q);
    EXPECT_FLOAT_EQ(q.sizeFactors.x, 10 * c.life);
    EXPECT_FLOAT_EQ(q.sizeFactors.y, 10 * (c.life * 0.5f + 0.5f));
    EXPECT_FLOAT_EQ(q.sizeFactors.z, 10);
  }
}

// ---- motion laws ----

TEST(MotionLaws, LawsWithoutAShapeOrCentreLeaveTheParticleUsable) {
  // The motion-law effect hands no shape: laws that need one place nothing,
  // the centred ones turn about the centre offset.
  std::vector<std::unique_ptr<ZOR_PtclSys_MotionLaw>> laws;
  laws.push_back(std::make_unique<ZOR_PtclSysMLaw_Normal>());
  laws.push_back(std::make_unique<ZOR_PtclSysMLaw_Loop>());
  laws.push_back(std::make_unique<ZOR_PtclSysMLaw_Radial>());
  laws.push_back(std::make_unique<ZOR_PtclSysMLaw_Spiral>());
  laws.push_back(std::make_unique<ZOR_PtclSysMLCentred_Tunel>());
  for (auto& law : laws) {
    ZOR_PtclSysEffect<ZOR_PtclSysEffect_MotionLaw> effect;
    effect.law = TQ_SafePtr<ZOR_PtclSys_MotionLaw>(std::move(law));
    PtclSysParticle p({3, 4, 0});
    EXPECT_TRUE(effect.InitForParticle(p));
    EXPECT_FALSE(p.IsDead());
    for (int i = 0; i < 5; ++i) p.Step(0.1f);
    EXPECT_TRUE(std::isfinite(p.position.x) && std::isfinite(p.position.y) && std::isfinite(p.position.z));
  }
}

TEST(MotionLaws, VectorRangeZeroGoesExactlyInTheStoredDirection) {
  ZOR_PtclSysMLaw_Vector law;
  law.direction.SetValue(90);
  for (int i = 0; i < 3; ++i) {
    PtclSysParticle p({0, 0, 0});
    law.AttachTransform(p, TQ_SafePtr<ZOR_VGeom2D>());
    EXPECT_NEAR(p.velocity.x, 0, 1e-3f);
    EXPECT_NEAR(p.velocity.y, -100, 1e-3f);  // 90 degrees is up the screen
  }
}

TEST(MotionLaws, EachLawTakesItsDraws) {
  const uint32_t seed = 99;
  auto shape = TQ_SafePtr<ZOR_VGeom2D>(std::make_unique<ZOR_VGeom2D_Rect>());
  struct Case {
    const char* law;
    std::unique_ptr<ZOR_PtclSys_MotionLaw> made;
    int draws;
  };
  std::vector<Case> cases;
  cases.push_back({"vector: place u v, turn, speed", std::make_unique<ZOR_PtclSysMLaw_Vector>(), 4});
  cases.push_back({"normal: u v, turn, speed", std::make_unique<ZOR_PtclSysMLaw_Normal>(), 4});
  cases.push_back({"field: place, seed", std::make_unique<ZOR_PtclSysMLaw_VelocityField>(), 3});
  cases.push_back({"loop: u v, seed", std::make_unique<ZOR_PtclSysMLaw_Loop>(), 3});
  cases.push_back({"radial: place, speed", std::make_unique<ZOR_PtclSysMLaw_Radial>(), 3});
  cases.push_back({"spiral: place, seed, way", std::make_unique<ZOR_PtclSysMLaw_Spiral>(), 4});
  cases.push_back({"tunnel: place, way", std::make_unique<ZOR_PtclSysMLCentred_Tunel>(), 3});
  for (Case& c : cases) {
    SCOPED_TRACE(c.law);
    PtclSysParticle p({0, 0, 0});
    SRand(seed);
    c.made->AttachTransform(p, shape);
    EXPECT_EQ(RandState(), StateAfter(seed, c.draws));
  }
  // The tunnel draws its speed anew at every step.
  ZOR_PtclSysMLCentred_Tunel tunnel;
  PtclSysParticle p({10, 0, 0});
  tunnel.AttachTransform(p, shape);
  SRand(seed);
  p.transforms.back()->Apply(0.1f, p);
  EXPECT_EQ(RandState(), StateAfter(seed, 1));
}

// Normal and Loop on a 200 x 100 rectangle about the origin: draws u, v put
// the particle at (200 (u - 0.5), 100 (v - 0.5)). The rectangle gives no
// direction there, so Normal starts along the outward normal of the nearest
// side, turned by the direction (90 degrees: a quarter turn up the screen,
// (x, y) to (y, -x)) with a third draw over the range (0), at the speed of a
// fourth draw (base 100, no spread). Loop keeps (u, v) as shape coordinates;
// mode 2 walks with the seed of a third draw, mode 1 frees the particle from
// its parent, other modes do nothing more. A shape with no point at all (an
// empty freeform) kills the particle after the two draws.
TEST(MotionLaws, NormalAndLoopPlaceOnTheShapeByTheirDraws) {
  auto rect = std::make_unique<ZOR_VGeom2D_Rect>();
  rect->width.SetValue(200);
  rect->height.SetValue(100);
  const TQ_SafePtr<ZOR_VGeom2D> shape(std::move(rect));
  const TQ_SafePtr<ZOR_VGeom2D> empty(std::make_unique<ZOR_VGeom2D_Freeform>());
  for (const uint32_t seed : {1u, 7u, 99u, 1234u, 40000u}) {
    SCOPED_TRACE(seed);
    SRand(seed);
    const float u = RandUnit(), v = RandUnit(), third = RandUnit();
    const Vec3 at{200 * (u - 0.5f), 100 * (v - 0.5f), 0};
    const bool nearerSide = std::min(100 - at.x, 100 + at.x) < std::min(50 - at.y, 50 + at.y);
    const Vec3 normal = nearerSide ? Vec3{std::copysign(1.0f, at.x), 0, 0} : Vec3{0, std::copysign(1.0f, at.y), 0};

    ZOR_PtclSysMLaw_Normal normal_law;
    normal_law.direction.SetValue(90);
    normal_law.speed.jitter.spread.SetValue(0);
    PtclSysParticle p({7, 8, 0});
    SRand(seed);
    normal_law.AttachTransform(p, shape);
    EXPECT_EQ(RandState(), StateAfter(seed, 4));
    EXPECT_FALSE(p.IsDead());
    EXPECT_NEAR(p.position.x, at.x, 1e-4f);
    EXPECT_NEAR(p.position.y, at.y, 1e-4f);
    EXPECT_NEAR(p.velocity.x, 100 * normal.y, 1e-3f);
    EXPECT_NEAR(p.velocity.y, -100 * normal.x, 1e-3f);

    for (const int32_t mode : {0, 1, 2, 5}) {
      SCOPED_TRACE(testing::Message() << "loop mode " << mode);
      ZOR_PtclSysMLaw_Loop loop;
      loop.mode.value = mode;
      auto parent = TQ_SafePtr<PtclSysParticle>(std::make_unique<PtclSysParticle>(Vec3{}));
      PtclSysParticle q({7, 8, 0});
      q.parent = parent;
      SRand(seed);
      loop.AttachTransform(q, shape);
      EXPECT_EQ(RandState(), StateAfter(seed, mode == 2 ? 3 : 2));
      EXPECT_FALSE(q.IsDead());
      EXPECT_NEAR(q.position.x, at.x, 1e-4f);
      EXPECT_NEAR(q.position.y, at.y, 1e-4f);
      EXPECT_EQ(q.shapeCoords, (Vec3{u, v, 0}));
      EXPECT_EQ(q.Parent() == nullptr, mode == 1);
      auto* walk = q.transforms.empty() ? nullptr : dynamic_cast<PtclTr_Loop*>(q.transforms.back().Get());
      ASSERT_EQ(walk != nullptr, mode == 2);
      if (walk) {
        EXPECT_EQ(walk->u, u);
        EXPECT_EQ(walk->v, v);
        EXPECT_EQ(walk->r, third);
      }
    }

    PtclSysParticle dead({7, 8, 0});
    SRand(seed);
    normal_law.AttachTransform(dead, empty);
    EXPECT_TRUE(dead.IsDead());
    EXPECT_EQ(RandState(), StateAfter(seed, 2));
    ZOR_PtclSysMLaw_Loop loop;
    PtclSysParticle lost({7, 8, 0});
    SRand(seed);
    loop.AttachTransform(lost, empty);
    EXPECT_TRUE(lost.IsDead());
    EXPECT_EQ(RandState(), StateAfter(seed, 2));
  }
}

TEST(MotionLaws, TunnelOfNoDepthKeepsScaleAndOffset) {
  ZOR_PtclSysMLCentred_Tunel tunnel;  // depth 0
  PtclSysParticle p({10, 0, 0});
  tunnel.AttachTransform(p, TQ_SafePtr<ZOR_VGeom2D>());
  EXPECT_TRUE(p.flags & PtclSysParticle::kNoKinematic);
  p.life = 0.5f;
  p.transforms.back()->Apply(0.1f, p);
  EXPECT_EQ(p.scale, 1.0f);
  EXPECT_EQ(p.translationOffset, Vec3{});
  EXPECT_EQ(p.position.z, 0.0f);
  // Softness that cancels the depth does not divide by zero.
  ZOR_PtclSysMLCentred_Tunel cancelled;
  cancelled.softness.offset = 0;
  cancelled.softness.SetValue(0);
  cancelled.softness.Recompute();
  PtclSysParticle q({10, 0, 0});
  cancelled.AttachTransform(q, TQ_SafePtr<ZOR_VGeom2D>());
  q.transforms.back()->Apply(0.1f, q);
  EXPECT_TRUE(std::isfinite(q.scale));
}

// The normal and loop laws place a particle at the shape's point (u, v); a
// sphere answers that point without writing it, so the particle keeps its
// place, is not killed and draws nothing more than on any other shape.
TEST(MotionLaws, NormalAndLoopPlaceAtTheShapesPointOrKeepThePlace) {
  const float kDegree = 0.017453292f;
  // SRand(1) draws 41, 18467, 6334, 26500.
  const float u = 41 / 32767.0f, v = 18467 / 32767.0f, u2 = 6334 / 32767.0f, r = 26500 / 32767.0f;
  const Vec3 start{7, 8, 0};
  const float toStart = std::sqrt(7.0f * 7 + 8.0f * 8);
  struct Case {
    const char* shape;
    std::function<std::unique_ptr<ZOR_VGeom2D>()> make;
    Vec3 at;     // where the particle is placed
    Vec3 along;  // the direction the normal law turns: the shape's normal near there
  };
  const Case cases[] = {
      // 600 x 400 about the origin: (600 (u - 0.5), 400 (v - 0.5)), nearest the left edge.
      {"rectangle", [] { return std::make_unique<ZOR_VGeom2D_Rect>(); },
       {600 * (u - 0.5f), 400 * (v - 0.5f), 0}, {-1, 0, 0}},
      // No point written: the particle stays; the normal points away from the centre.
      {"sphere", [] { return std::make_unique<ZOR_VGeom2D_Sphere>(); }, start,
       {7 / toStart, 8 / toStart, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shape);
    const auto shape = TQ_SafePtr<ZOR_VGeom2D>(c.make());
    // Each law from SRand(1): alive, its draws taken, placed with its (u, v).
    const auto attach = [&](ZOR_PtclSys_MotionLaw& law, PtclSysParticle& p, int draws) {
      SRand(1);
      law.AttachTransform(p, shape);
      ASSERT_FALSE(p.IsDead());
      EXPECT_EQ(RandState(), StateAfter(1, draws));
      EXPECT_NEAR(p.position.x, c.at.x, 1e-3f);
      EXPECT_NEAR(p.position.y, c.at.y, 1e-3f);
      EXPECT_EQ(p.position.z, c.at.z);
      EXPECT_EQ(p.shapeCoords, (Vec3{u, v, 0}));
    };
    // Normal, direction 30, range 40, spread 50: u, v, the turn, the speed;
    // the normal turned by -30 - (u2 x 40 - 20) degrees, at 100 x (r x 0.5 + 0.5).
    ZOR_PtclSysMLaw_Normal normal;
    normal.direction.SetValue(30);
    normal.range.SetValue(40);
    normal.speed.jitter.spread.SetValue(50);
    PtclSysParticle p(start);
    attach(normal, p, 4);
    const float a = (-30 - (u2 * 40 - 20)) * kDegree, speed = 100 * (r * 0.5f + 0.5f);
    const Vec3 d{c.along.x * std::cos(a) - c.along.y * std::sin(a), c.along.x * std::sin(a) + c.along.y * std::cos(a), 0};
    EXPECT_NEAR(p.direction.x, d.x, 1e-4f);
    EXPECT_NEAR(p.direction.y, d.y, 1e-4f);
    EXPECT_NEAR(p.velocity.x, d.x * speed, 1e-2f);
    EXPECT_NEAR(p.velocity.y, d.y * speed, 1e-2f);

    // Loop (walking): u, v, then the walk's seed; no random point is drawn.
    ZOR_PtclSysMLaw_Loop loop;
    PtclSysParticle q(start);
    attach(loop, q, 3);
    ASSERT_FALSE(q.transforms.empty());
  }
  // A walk over the sphere finds no point and no direction at any step: the
  // particle stays and does not move.
  const auto sphere = TQ_SafePtr<ZOR_VGeom2D>(std::make_unique<ZOR_VGeom2D_Sphere>());
  ZOR_PtclSysMLaw_Loop loop;
  loop.loop.jitter.jitter.base.SetValue(50);
  PtclSysParticle q(start);
  loop.AttachTransform(q, sphere);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(q.transforms.back()->Apply(0.1f, q));
  EXPECT_EQ(q.position, start);
  EXPECT_EQ(q.velocity, Vec3{});
}

TEST(MotionLaws, VectorAndRadialStartAtTheirDrawnAngleAndSpeed) {
  // Vector: u turns the stored direction within its range, then the speed
  // b x (r (1 - s) + s) x graph(0).
  const struct {
    uint32_t direction, range, spread;
  } vectors[] = {{30, 40, 50}, {0, 360, 0}, {200, 10, 100}};
  for (const auto& c : vectors) {
    SCOPED_TRACE(c.direction);
    ZOR_PtclSysMLaw_Vector law;
    law.direction.SetValue(c.direction);
    law.range.SetValue(c.range);
    law.speed.jitter.spread.SetValue(c.spread);
    SRand(7);
    const float u = RandUnit(), r = RandUnit();
    const float s = 1 - c.spread / 100.0f, speed = 100 * (r * (1 - s) + s);
    const float angle = -(c.direction + u * c.range - c.range / 2.0f) * 0.017453292f;
    PtclSysParticle p({0, 0, 0});
    SRand(7);
    law.AttachTransform(p, TQ_SafePtr<ZOR_VGeom2D>());
    EXPECT_NEAR(p.direction.x, std::cos(angle), 1e-4f);
    EXPECT_NEAR(p.direction.y, std::sin(angle), 1e-4f);
    EXPECT_NEAR(p.velocity.x, std::cos(angle) * speed, 1e-2f);
    EXPECT_NEAR(p.velocity.y, std::sin(angle) * speed, 1e-2f);
  }
  // Radial: away from the shape's centre plus the offset, inward for way 1,
  // by the draw after the placement (and after the way's draw for way 2).
  auto shape = TQ_SafePtr<ZOR_VGeom2D>(std::make_unique<ZOR_VGeom2D_Rect>());
  for (const int32_t way : {0, 1, 2}) {
    SCOPED_TRACE(way);
    ZOR_PtclSysMLaw_Radial law;
    law.way.value = way;
    law.centreOffset.value = {40, -30, 0};
    law.speed.jitter.spread.SetValue(60);
    PtclSysParticle p({0, 0, 0});
    SRand(11);
    law.AttachTransform(p, shape);
    SRand(11);
    Rand(), Rand();  // the placement
    const float w = way == 1 ? -1.0f : way == 2 ? (Rand() % 2 == 0 ? 1.0f : -1.0f) : 1.0f;
    const float speed = 50 * (RandUnit() * 0.6f + 0.4f);
    Vec3 centre;
    shape->GetCentre(centre);
    const Vec3 d = p.position - (centre + Vec3{40, -30, 0});
    const float length = Vec3Length(d);
    ASSERT_GT(length, 0);
    EXPECT_NEAR(p.velocity.x, d.x / length * w * speed, 1e-3f);
    EXPECT_NEAR(p.velocity.y, d.y / length * w * speed, 1e-3f);
  }
}

// Spiral: after the placement the particle's seed r = rand()/32767 and its
// way (-1 when the next rand() is odd); each step the velocity is the turn
// rho x omega (degrees to radians) across u = (p - c) / rho plus the radial
// speed w along it, about c = the shape's centre + the spiral offset + the
// centre offset; omega = base ((1 - r) s + r) times +1, -1 or the particle's
// way for way 0, 1, 2; w negated when inward. Velocity field: the seed after
// the placement; with no amplitude the velocity is the drift alone, base
// ((1 - r) s + r) along the drift angle.
TEST(MotionLaws, SpiralAndFieldTakeTheirSeedAndWayFromTheDrawsAfterThePlacement) {
  auto shape = TQ_SafePtr<ZOR_VGeom2D>(std::make_unique<ZOR_VGeom2D_Rect>());
  static_cast<ZOR_VGeom2D_Rect&>(*shape).position.value = {100, 50, 0};
  const struct {
    int32_t way, inward;
    uint32_t seed;
  } spirals[] = {{0, 0, 21}, {1, 0, 21}, {2, 0, 21}, {2, 1, 22}, {0, 1, 23}};
  for (const auto& c : spirals) {
    SCOPED_TRACE(testing::Message() << "way " << c.way << ", inward " << c.inward << ", seed " << c.seed);
    ZOR_PtclSysMLaw_Spiral law;
    law.spiral.first.base.SetValue(90);
    law.spiral.first.spread.SetValue(40);  // s = 0.6
    law.spiral.second.base.SetValue(8);
    law.spiral.vector.value = {10, 0, 0};
    law.spiral.firstInt.value = c.way;
    law.spiral.secondInt.value = c.inward;
    law.centreOffset.value = {0, 20, 0};
    SRand(c.seed);
    Rand(), Rand();  // the placement
    const float r = RandUnit(), own = Rand() % 2 == 1 ? -1.0f : 1.0f;
    PtclSysParticle p({0, 0, 0});
    SRand(c.seed);
    law.AttachTransform(p, shape);
    ASSERT_FALSE(p.transforms.empty());
    p.transforms.back()->Apply(0.1f, p);
    const Vec3 d = p.position - Vec3{110, 70, 0};
    const float rho = Vec3Length(d);
    ASSERT_GT(rho, 0);
    const float sign = c.way == 0 ? 1.0f : c.way == 1 ? -1.0f : own;
    const float omega = 90 * ((1 - r) * 0.6f + r) * sign * 3.1415927f / 180;
    const float w = c.inward ? -8.0f : 8.0f;
    EXPECT_NEAR(p.velocity.x, -d.y * omega + d.x / rho * w, 1e-2f);
    EXPECT_NEAR(p.velocity.y, d.x * omega + d.y / rho * w, 1e-2f);
    EXPECT_EQ(p.velocity.z, 0);
  }
  for (const uint32_t seed : {5u, 6u}) {
    SCOPED_TRACE(seed);
    ZOR_PtclSysMLaw_VelocityField law;
    law.field.first.SetValue(0);
    law.field.jitter.base.SetValue(20);
    law.field.jitter.spread.SetValue(50);  // s = 0.5
    SRand(seed);
    Rand(), Rand();  // the placement
    const float r = RandUnit();
    PtclSysParticle p({0, 0, 0});
    SRand(seed);
    law.AttachTransform(p, shape);
    ASSERT_FALSE(p.transforms.empty());
    p.transforms.back()->Apply(0.1f, p);
    EXPECT_NEAR(p.velocity.x, 20 * ((1 - r) * 0.5f + r), 1e-4f);
    EXPECT_NEAR(p.velocity.y, 0, 1e-4f);
  }
}

TEST(MotionLaws, ATunnelPullsTowardsItsCentreByDepthOverSoftnessPlusDepth) {
  // Speed 50 x 2.0 = 100 degrees a second about the centre offset; depth A,
  // softness B = 1 + 0.1 x value; h = A x life (inverse: A x (1 - life)),
  // k = h / (B + h).
  const struct {
    uint32_t depth, softness;
    int32_t way, inverse;
    float life;
  } cases[] = {
      {30, 100, 0, 0, 0.5f}, {30, 100, 1, 0, 0.5f}, {80, 40, 0, 1, 0.25f}, {80, 40, 0, 2, 0.25f}, {5, 0, 1, 0, 1},
  };
  const Vec3 centre{20, 10, 0};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.depth << " way " << c.way << " inverse " << c.inverse);
    ZOR_PtclSysMLCentred_Tunel tunnel;
    tunnel.depth.SetValue(c.depth);
    tunnel.softness.SetValue(c.softness);
    tunnel.way.value = c.way;
    tunnel.inverse.value = c.inverse;
    tunnel.centreOffset.value = centre;
    PtclSysParticle p({30, 10, 0});  // 10 to the right of the centre
    tunnel.AttachTransform(p, TQ_SafePtr<ZOR_VGeom2D>());
    p.life = c.life;
    p.transforms.back()->Apply(0.1f, p);
    const float turn = (c.way == 1 ? -10.0f : 10.0f) * 0.017453292f;
    const Vec3 at{centre.x + 10 * std::cos(turn), centre.y + 10 * std::sin(turn), 0};
    const float a = float(c.depth), b = 1 + 0.1f * c.softness;
    const float h = c.inverse != 0 ? a * (1 - c.life) : a * c.life, k = h / (b + h);
    const Vec3 d = centre - at;
    Vec3 offset = d * k;
    if (c.inverse == 1) offset = offset - d * (a / (b + a));
    EXPECT_NEAR(p.position.x, at.x, 1e-3f);
    EXPECT_NEAR(p.position.y, at.y, 1e-3f);
    EXPECT_FLOAT_EQ(p.position.z, h);
    EXPECT_NEAR(p.velocity.x, d.x, 1e-3f);
    EXPECT_NEAR(p.velocity.y, d.y, 1e-3f);
    EXPECT_NEAR(p.translationOffset.x, offset.x, 1e-3f);
    EXPECT_NEAR(p.translationOffset.y, offset.y, 1e-3f);
    EXPECT_NEAR(p.scale, 1 - k, 1e-5f);
    EXPECT_NEAR(p.direction.x, d.x / 10, 1e-4f);
    EXPECT_NEAR(p.direction.y, d.y / 10, 1e-4f);
    EXPECT_FALSE(p.IsDead());
  }
}

// ---- emitting physics ----

ParticleList OneParent() {
  ParticleList parents;
  parents.emplace_back(std::make_unique<PtclSysParticle>(Vec3{}));
  return parents;
}

TEST(EmittingPhysics, ASourceEmitsItsCountOverTheEmittingTime) {
  struct Case {
    uint32_t count;
    float emitting, pause, delay;
    std::vector<int> perHalfSecond;  // particles made in each half second
  };
  const Case cases[] = {
      {10, 1, 0, 0, {5, 5, 5, 5}},
      {4, 2, 1, 0.5f, {0, 1, 1, 1, 1, 0, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    ZOR_PtclSysPhys_Source source;
    source.count.value = c.count;
    source.count.effective = float(c.count);
    source.emission.first.value = c.emitting;
    source.emission.second.value = c.pause;
    source.emission.third.value = c.delay;
    source.lifetime.jitter.base.SetValue(1000);
    ParticleBudget budget;
    const ParticleList parents = OneParent();
    source.CreateParticles(&parents, budget);
    for (size_t half = 0; half < c.perHalfSecond.size(); ++half) {
      size_t made = 0;
      for (int i = 0; i < 10; ++i) made += source.Step(&parents, 0.05f, budget).size();
      EXPECT_NEAR(double(made), c.perHalfSecond[half], 1.0) << "half second " << half;
    }
  }
}

// Count 4 over an emitting time of 2 s (2 a second), a pause of 1 s and a
// delay of 0.5 s, stepped by a node every 0.25 s: the delay runs out at the
// end of step 1 (a step equal to the time left does not move the state on),
// each emitting step adds 0.5, so steps 3, 5, 7 and 9 make one particle each;
// the pause and the next delay then take steps 10 to 15 and the next cycle
// makes its four at steps 17 to 23. A figure source's particle gets its
// lifetime first, then its law's start (the vector law: 100 along x).
TEST(EmittingPhysics, ANodesFigureSourceEmitsItsCycleToTheParticle) {
  TQ_SafePtr<ZOR_PtclSysNode_Root> root(new ZOR_PtclSysNode_Root);
  auto made = std::make_unique<ZOR_PtclSysNode_Emitter>();
  auto* source = new ZOR_PtclSysPhys_SourceFig;
  source->count.value = 4;
  source->count.effective = 4;
  source->emission.first.value = 2;
  source->emission.second.value = 1;
  source->emission.third.value = 0.5f;
  source->lifetime.jitter.base.SetValue(1000);
  source->law = TQ_SafePtr<ZOR_PtclSys_MotionLaw>(new ZOR_PtclSysMLaw_Vector);
  made->physics = TQ_SafePtr<ZOR_PtclSys_Physics>(source);
  ZOR_PtclSysNode_Emitter& node = root->AddChildNode(std::move(made));
  node.SpawnFromParent(root->GetParticles());
  const std::vector<int> emitting = {3, 5, 7, 9, 17, 19, 21, 23};
  size_t expected = 0;
  for (int step = 0; step < 26; ++step) {
    SCOPED_TRACE(step);
    node.Update(0.25f, root->GetParticles());
    const bool makes = std::find(emitting.begin(), emitting.end(), step) != emitting.end();
    expected += makes ? 1 : 0;
    ASSERT_EQ(node.GetParticles()->size(), expected);
    if (!makes) continue;
    const PtclSysParticle& born = *node.GetParticles()->back();
    EXPECT_EQ(born.Parent(), root->GetParticles()->front().Get());
    ASSERT_GE(born.transforms.size(), 2u);
    EXPECT_TRUE(dynamic_cast<const PtclTr_MaxAge*>(born.transforms[0].Get()));
    EXPECT_NEAR(born.velocity.x, 100, 1e-3f);
    EXPECT_NEAR(born.velocity.y, 0, 1e-3f);
  }
}

TEST(EmittingPhysics, AStepAcrossTheEndOfEmittingOwesOnlyTheEmittingPart) {
  ZOR_PtclSysPhys_Source source;
  source.emission.second.value = 1;
  EmitterRecord record;
  record.state = EmitterRecord::kEmitting;
  record.timeLeft = 0.05f;
  source.Advance(record, 0.2f);
  EXPECT_NEAR(record.accumulated, 10 * 0.05f, 1e-5f);
  EXPECT_EQ(record.state, EmitterRecord::kPausing);
  EXPECT_NEAR(record.timeLeft, 0.85f, 1e-5f);
}

TEST(EmittingPhysics, EmptyCyclesAndEmptyGridsFinish) {
  test::FinishesWithin(10s, "an all-zero cycle", [] {
    ZOR_PtclSysPhys_Source source;
    source.emission.first.value = 0;
    ParticleBudget budget;
    const ParticleList parents = OneParent();
    source.CreateParticles(&parents, budget);
    EXPECT_TRUE(source.Step(&parents, 1e30f, budget).empty());
  });
  test::FinishesWithin(10s, "a tiny cycle in a huge step", [] {
    ZOR_PtclSysPhys_Source source;
    source.emission.first.value = 1e-30f;
    ParticleBudget budget;
    const ParticleList parents = OneParent();
    source.CreateParticles(&parents, budget);
    budget.live = ParticleBudget::kMaxLive - 10;  // room for ten more
    EXPECT_EQ(source.Step(&parents, 1e6f, budget).size(), 10u);
    EXPECT_EQ(budget.live, ParticleBudget::kMaxLive);
    EXPECT_EQ(source.records.front().accumulated, 0.0f);  // the surplus is not owed later
  });
  test::FinishesWithin(10s, "0 cells and a grid of billions", [] {
    for (uint32_t cells : {0u, 4000000000u}) {
      ZOR_PtclSysPhys_Lattice lattice;
      lattice.origin.SetGeom(std::make_unique<ZOR_VGeom2D_Rect>());
      lattice.cellsU.value = cells;
      lattice.cellsV.value = cells;
      EXPECT_GE(lattice.PassLength(), 0.0f);
      ParticleBudget budget;
      const ParticleList parents = OneParent();
      lattice.CreateParticles(&parents, budget);
      lattice.count.effective = 200;  // a pass at once
      EXPECT_LE(lattice.Step(&parents, 0.015f, budget).size(), ZOR_PtclSysPhys_Source::kMaxMadePerStep);
    }
  });
}

TEST(EmittingPhysics, ALatticePassSweepsColumnsAndMirrors) {
  ZOR_PtclSysPhys_Lattice lattice;  // 5 x 5, a column every 0.2 s
  lattice.origin.SetGeom(std::make_unique<ZOR_VGeom2D_Rect>());
  lattice.cellsU.value = 4;
  lattice.mirrorU.value = 1;
  lattice.count.effective = 200;  // a pass in the first step
  ParticleBudget budget;
  const ParticleList parents = OneParent();
  lattice.CreateParticles(&parents, budget);
  const ParticleList first = lattice.Step(&parents, 0.015f, budget);
  ASSERT_EQ(first.size(), 5u);  // column 0, all rows
  for (const auto& p : first) EXPECT_FLOAT_EQ(p->shapeCoords.x, 0.875f);
  lattice.count.effective = 0;
  const ParticleList second = lattice.Step(&parents, 0.2f, budget);
  ASSERT_EQ(second.size(), 5u);  // column 1 at 0.2 s
  for (const auto& p : second) EXPECT_FLOAT_EQ(p->shapeCoords.x, 0.625f);
}

// ---- text ----

GlyphPointRecord Glyph(std::initializer_list<GlyphPoint> points, float width = 100) {
  GlyphPointRecord g;
  g.points = points;
  g.width = width;
  return g;
}

TEST(TextPhysics, QuadsAreClippedToTheShapeAndDroppedPointsStillCount) {
  ZOR_PtclSysPhys_Text text;
  auto rect = std::make_unique<ZOR_VGeom2D_Rect>();
  rect->width.SetValue(100);
  rect->height.SetValue(100);  // bounds -50..50 about the origin
  text.origin.SetGeom(std::move(rect));
  text.keyMap[1] = {0.2f, 0, 0.6f, 1};
  text.glyphs = {Glyph({{1, -55, 0, 20, 10, true}, {1, 60, 0, 20, 10, true}, {1, 0, 0, 0, 10, true}})};
  ParticleBudget budget;
  const ParticleList parents = OneParent();
  const ParticleList made = text.CreateParticles(&parents, budget);
  // The first is cut to 15 wide, its u range shortened by a quarter from the
  // left; the second lies outside; the third has no width but lies inside.
  ASSERT_EQ(made.size(), 2u);
  EXPECT_FLOAT_EQ(made[0]->position.x, -50);
  EXPECT_FLOAT_EQ(made[0]->sizeFactors.x, 15);
  EXPECT_FLOAT_EQ(made[0]->texRect[0], 0.3f);
  EXPECT_FLOAT_EQ(made[0]->texRect[1], 0.6f);
  EXPECT_EQ(budget.live, 2u);
}

TEST(TextPhysics, WithoutAnOriginTextSitsAtZeroUnclipped) {
  ZOR_PtclSysPhys_Text text;
  text.glyphs = {Glyph({{1, 1000, 5, 20, 10, false}})};
  ParticleBudget budget;
  const ParticleList parents = OneParent();
  const ParticleList made = text.CreateParticles(&parents, budget);
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0]->position, (Vec3{1000, 5, 0}));
}

// A text whose fades follow a random timing line, made over one parent from
// one glyph of unit points at the origin, each shown or not.
struct TextFadeRig {
  TextFadeRig() { timing.SetValue(ZOR_SmartTiming::kRandom); }
  // The text's particles, one per shown point.
  ParticleList Made(std::initializer_list<bool> shown) {
    text.BindOwnerNode(timing);
    GlyphPointRecord glyph;
    for (const bool s : shown) glyph.points.push_back({1, 0, 0, 1, 1, s});
    glyph.width = 100;
    text.glyphs = {glyph};
    ParticleBudget budget;
    return text.CreateParticles(&parents, budget);
  }

  ZOR_SmartTiming timing;
  ZOR_PtclSysPhys_Text text;
  const ParticleList parents = OneParent();
};

TEST(TextPhysics, FadesFollowTheTimelineInPointOrder) {
  TextFadeRig rig;
  rig.text.appearOff.value = 0;
  rig.text.appearTime.SetValue(50);
  const ParticleList made = rig.Made({true, false, true, true, true, true, true, true, true, true});
  ASSERT_EQ(made.size(), 10u);
  ZOR_Timing* line = rig.timing.Current();
  ASSERT_NE(line, nullptr);
  line->state = kStateAppearing;
  line->value = 0.35f;  // points 0 to 3 have started
  for (const auto& p : made) p->Step(0.25f);
  for (size_t k = 0; k < made.size(); ++k) EXPECT_FLOAT_EQ(made[k]->life, k <= 3 ? 0.5f : 0.0f) << k;
}

TEST(TextPhysics, ATextWithOnlyADisappearFadeShowsUntilItFadesOut) {
  TextFadeRig rig;
  rig.text.appearOff.value = 1;
  rig.text.disappearOff.value = 0;
  rig.text.disappearTime.SetValue(50);  // half a second
  const ParticleList made = rig.Made({true, true, true, true});
  ASSERT_EQ(made.size(), 4u);
  ZOR_Timing* line = rig.timing.Current();
  ASSERT_NE(line, nullptr);
  // Shown in full while visible: the fade value is 1 and the alpha untouched.
  line->state = kStateVisible;
  line->value = 1;
  for (const auto& p : made) p->Step(0.25f);
  for (size_t k = 0; k < made.size(); ++k) {
    EXPECT_FLOAT_EQ(made[k]->life, 1.0f) << k;
    EXPECT_FLOAT_EQ(made[k]->alpha, 1.0f) << k;
  }
  // Disappearing at 0.6: point k starts fading out at 1 - k / 4, so points 0
  // and 1 lose 0.25 s / 0.5 s of their fade; 2 and 3 still wait.
  line->state = kStateDisappearing;
  line->value = 0.6f;
  for (const auto& p : made) p->Step(0.25f);
  const float fade[] = {0.5f, 0.5f, 1, 1};
  for (size_t k = 0; k < made.size(); ++k) {
    EXPECT_FLOAT_EQ(made[k]->life, fade[k]) << k;
    EXPECT_FLOAT_EQ(made[k]->alpha, fade[k]) << k;
  }
}

// The fade value is the point's age, which its children inherit: it is 1 at
// birth only where a disappear fade stands alone (it multiplies the alpha);
// without any fade the age stays 0. A child colouring red, green, blue by
// age shows red at 0 and blue at 1.
TEST(TextPhysics, OnlyALoneDisappearFadeStartsTheAgeAtOne) {
  const struct {
    const char* what;
    int32_t appearOff, disappearOff;
    float age;
    Vec3 childColour;
  } cases[] = {
      {"no fade", 1, 1, 0, {1, 0, 0}},
      {"disappear fade only", 1, 0, 1, {0, 0, 1}},
      {"appear fade only", 0, 1, 0, {1, 0, 0}},
      {"both fades", 0, 0, 0, {1, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TextFadeRig rig;
    rig.text.appearOff.value = c.appearOff;
    rig.text.disappearOff.value = c.disappearOff;
    const ParticleList made = rig.Made({true});
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->life, c.age);
    TQ_SafePtr<PtclSysParticle> child = NewChildParticle(made[0]);
    AttachTransform<PtclTr_InheritAge>(*child);
    child->Step(0);
    ZOR_PtclSysEffect<ZOR_PtclSysEffect_ColorD> byAge;
    byAge.colours->colours.value.second = {0x0000FF, 0x00FF00, 0xFF0000};
    EffectClock clock;
    byAge.ZOR_PtclSysEffect_ColorD::Apply(clock, *child);
    EXPECT_EQ(child->colour, c.childColour);
  }
}

// Three glyph points with only a disappear fade of 0.5 s, on a random
// timeline that fades in over 0.5 s and then shows for 30 s, played at 30
// frames a second. Before its first fade-in the timeline reads hidden with
// its value still 1, so at the first frame the first point (whose fade-out
// starts at 1 - 0 / 3 = 1) begins fading out; with no fade-in to bring it
// back it would stay gone. All three show in full through the visible phase.
TEST(TextPhysics, ADisappearOnlyTextShowsEveryPointWhileVisible) {
  TextFadeRig rig;
  rig.text.appearOff.value = 1;
  rig.text.disappearOff.value = 0;
  rig.text.disappearTime.SetValue(50);
  const ParticleList made = rig.Made({true, true, true});
  ASSERT_EQ(made.size(), 3u);
  auto* line = dynamic_cast<ZOR_RandomTimeLine*>(rig.timing.Current());
  ASSERT_NE(line, nullptr);
  line->params.second.min.SetValue(3000);
  line->params.second.max.SetValue(3000);
  line->Reset();
  float previous = 0;
  for (int frame = 0; frame <= 7 * 30; ++frame) {
    const float t = float(frame) / 30;
    line->Step(t);
    if (frame == 0) {
      EXPECT_EQ(line->GetState(), kStateHidden);
      EXPECT_EQ(line->GetValue(), 1.0f);
    }
    for (const auto& p : made) p->Step(t - previous);
    previous = t;
    if (frame == 4 * 30 || frame == 7 * 30) {
      SCOPED_TRACE(frame);
      EXPECT_EQ(line->GetState(), kStateVisible);
      for (size_t k = 0; k < made.size(); ++k) EXPECT_FLOAT_EQ(made[k]->alpha, 1.0f) << k;
    }
  }
}

TEST(TextPhysics, CrawlWithoutLengthOrPeriodLeavesParticlesInPlace) {
  ZOR_PtclSysPhys_CrawlingText crawl;  // no origin: no length along u
  crawl.glyphs = {Glyph({{1, 5, 0, 10, 10, true}}, 0)};
  ParticleBudget budget;
  const ParticleList parents = OneParent();
  const ParticleList made = crawl.CreateParticles(&parents, budget);
  ASSERT_EQ(made.size(), 1u);
  for (int i = 0; i < 3; ++i) crawl.Step(&parents, 0.1f, budget);
  EXPECT_EQ(made[0]->position, (Vec3{5, 0, 0}));
  EXPECT_FALSE(made[0]->IsDead());
}

TEST(TextPhysics, FreeCrawlRunsByTwiceTheWrapModeLessOneTimesTheSpeed) {
  // Speed 100 x 2.0 with no spread: 200 pixels a second; a step of 0.1 s.
  const struct {
    int32_t wrap;
    float offset;
  } cases[] = {{0, -20}, {1, 20}, {2, 60}, {-1, -60}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.wrap);
    ZOR_PtclSysPhys_CrawlingText crawl;
    crawl.glyphs = {Glyph({{1, 5, 0, 10, 10, true}}, 0)};
    crawl.wrapMode = c.wrap;
    ParticleBudget budget;
    const ParticleList parents = OneParent();
    crawl.Step(&parents, 0.1f, budget);
    EXPECT_TRUE(crawl.freeCrawl);
    EXPECT_FLOAT_EQ(crawl.crawlOffset, c.offset);
  }
}

// One glyph (at x 5, its quad 10 wide) of a text 100 long, crawling on a
// rectangle 400 wide about the origin.
void OnTheRectangle(ZOR_PtclSysPhys_CrawlingText& crawl, int32_t wrap) {
  auto rect = std::make_unique<ZOR_VGeom2D_Rect>();
  rect->width.SetValue(400);
  crawl.origin.SetGeom(std::move(rect));
  crawl.glyphs = {Glyph({{1, 5, 0, 10, 10, true}}, 100)};
  crawl.wrapMode = wrap;
}

// In free crawl a glyph at x of a text 100 long on a shape 400 long, with
// the gap 100, runs over the period P = 100 + 400 and stands at
// e = offset + x: mode 1 takes fmod(e, P) - gap; mode 0 folds |e| into the
// period and mirrors a negative e (P - fmod(|e|, P) - gap); every other mode
// folds like mode 0. The glyph's quad, 10 wide, shows from max(-e, 0) / 10
// to (400 - e) / 10 of its width (each at most 1), at x = e - 200 (the
// rectangle's top edge runs on past its ends).
TEST(TextPhysics, FreeCrawlFoldsEveryModeButOneLikeModeZero) {
  const struct {
    int32_t wrap;
    float offset;
    float e;
  } cases[] = {{0, 700, 105},   {1, 700, 105},   {0, -100, 305},  {1, -100, -195},
               {2, -100, 305},  {-1, -100, 305}, {7, 700, 105},   {0, 1295, 200},
               {0, 490, 395},   {1, 90, -5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "wrap " << c.wrap << ", offset " << c.offset);
    ZOR_PtclSysPhys_CrawlingText crawl;
    OnTheRectangle(crawl, c.wrap);
    ParticleBudget budget;
    const ParticleList parents = OneParent();
    const ParticleList made = crawl.CreateParticles(&parents, budget);
    ASSERT_EQ(made.size(), 1u);
    crawl.crawlOffset = c.offset;
    crawl.Step(&parents, 0, budget);
    ASSERT_TRUE(crawl.freeCrawl);
    ASSERT_FLOAT_EQ(crawl.crawlOffset, c.offset);
    EXPECT_FLOAT_EQ(made[0]->lineValues[2], std::min(1.0f, std::max(-c.e, 0.0f) / 10));
    EXPECT_FLOAT_EQ(made[0]->lineValues[3], std::min(1.0f, std::max(400 - c.e, 0.0f) / 10));
    EXPECT_NEAR(made[0]->position.x, c.e - 200, 1e-3f);
  }
}

// Driven by the timeline (a timing kind other than 0) on a shape 400 long
// along u, with a text 100 long (A) and so centred at c = 150: hidden at -A,
// visible at c; appearing with wrap mode 1 from -A to c, otherwise from the
// end L to c; disappearing the other way round, by the timeline's value v.
// A glyph at x sits at u = (offset + x) / L: on the rectangle centred at 0,
// x = offset + x - L / 2.
TEST(TextPhysics, TimelineCrawlEntersFromTheWrapModesSideAndLeavesByTheOther) {
  const struct {
    int32_t state;
    float v;
    int32_t wrap;
    float offset;
  } cases[] = {{kStateHidden, 0.5f, 1, -100},       {kStateVisible, 0.5f, 0, 150},
               {kStateAppearing, 0.25f, 1, -37.5f}, {kStateAppearing, 0.25f, 0, 337.5f},
               {kStateAppearing, 1, 0, 150},        {kStateDisappearing, 0.4f, 1, 300},
               {kStateDisappearing, 0.4f, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "state " << c.state << ", v " << c.v << ", wrap " << c.wrap);
    ZOR_SmartTiming timing;
    timing.SetValue(ZOR_SmartTiming::kRandom);
    ZOR_PtclSysPhys_CrawlingText crawl;
    OnTheRectangle(crawl, c.wrap);
    crawl.BindOwnerNode(timing);
    ParticleBudget budget;
    const ParticleList parents = OneParent();
    const ParticleList made = crawl.CreateParticles(&parents, budget);
    ASSERT_EQ(made.size(), 1u);
    ZOR_Timing* line = timing.Current();
    ASSERT_NE(line, nullptr);
    line->state = c.state;
    line->value = c.v;
    crawl.Step(&parents, 0.1f, budget);
    EXPECT_FALSE(crawl.freeCrawl);
    EXPECT_FLOAT_EQ(crawl.crawlOffset, c.offset);
    EXPECT_NEAR(made[0]->position.x, c.offset + 5 - 200, 1e-3f);
  }
}

// ---- exploding picture ----

TEST(ExplodingPicture, ABurstMakesCountFragmentsPerParentThenReassembles) {
  ZOR_PtclSysPhys_ExplodingPic pic;  // 1 s assembled, 1 s burst
  pic.fragmentCount.value = 7;
  ParticleBudget budget;
  ParticleList parents = OneParent();
  parents.emplace_back(std::make_unique<PtclSysParticle>(Vec3{}));
  EXPECT_EQ(pic.CreateParticles(&parents, budget).size(), 2u);
  EXPECT_TRUE(pic.Step(&parents, 0.9f, budget).empty());
  const ParticleList burst = pic.Step(&parents, 0.2f, budget);
  EXPECT_EQ(burst.size(), 14u);
  EXPECT_EQ(pic.phase, ZOR_PtclSysPhys_ExplodingPic::kBurst);
  EXPECT_EQ(burst[0]->Parent(), parents[0].Get());
  EXPECT_EQ(burst[7]->Parent(), parents[1].Get());
  const ParticleList whole = pic.Step(&parents, 1.0f, budget);
  EXPECT_EQ(whole.size(), 2u);
  EXPECT_EQ(pic.phase, ZOR_PtclSysPhys_ExplodingPic::kAssembled);
  pic.KillAll();
  EXPECT_EQ(pic.particles.size(), 0u);
  EXPECT_EQ(pic.phaseTime, 0.0f);
}

TEST(ExplodingPicture, AFragmentDrawsSizeDirectionSpeedLifeThenItsSpin) {
  ZOR_PtclSysPhys_ExplodingPic pic;
  PtclSysParticle p({0, 0, 0});  // a new record draws values of its own
  const uint32_t seed = 4321;
  SRand(seed);
  const float size = RandUnit();
  Rand(), Rand();  // the direction's two angles
  const float speed = RandUnit();
  const float life = RandUnit();
  const float spinR = RandUnit();
  const float sign = Rand() % 2 == 0 ? 1.0f : -1.0f;
  SRand(seed);
  pic.SetUpFragment(p);
  EXPECT_EQ(RandState(), StateAfter(seed, 7));
  ASSERT_EQ(p.transforms.size(), 3u);
  EXPECT_NEAR(Vec3Length(p.direction), 1.0f, 1e-5f);
  EXPECT_NEAR(Vec3Length(p.position), 0.5f, 1e-5f);
  EXPECT_NEAR(Vec3Length(p.velocity), JitterRef(pic.fragmentSpeed).At(speed), 1e-2f);
  auto* spin = dynamic_cast<ZOR_PtclSysEffect<ZOR_PtclSysEffect_Spiner>*>(p.transforms[2].Get());
  ASSERT_NE(spin, nullptr);
  EXPECT_EQ(spin->r, spinR);
  EXPECT_EQ(spin->direction.sign, sign);
  (void)size, (void)life;
}

TEST(ExplodingPicture, TheExplodeNodeShowsEachPieceWhereItStartsInPixels) {
  // A sprite 200 pixels wide over a picture half as high: a piece at (x, y)
  // of scale s shows u in x + 0.5 -+ s / 2, v in y + 0.5 -+ s / 2 and starts
  // at (200 x, 100 y).
  ZOR_PtclSysNodePic_Explode node;
  node.size.value = 200;
  node.axisY = {0, 0.5f, 0};
  auto* pic = dynamic_cast<ZOR_PtclSysPhys_ExplodingPic*>(node.physics.Get());
  ASSERT_NE(pic, nullptr);
  for (const uint32_t seed : {5u, 77u, 901u}) {
    SCOPED_TRACE(seed);
    SRand(seed);
    const float size = 0.08f * (RandUnit() * 0.5f + 0.5f);  // the fragment size's draw comes first
    PtclSysParticle p({0, 0, 0});
    SRand(seed);
    pic->SetUpFragment(p);
    const float x = p.position.x, y = p.position.y;
    node.AttachTransforms(p);
    EXPECT_NEAR(p.scale, size, 1e-6f);
    const float rect[4] = {x + 0.5f - size / 2, x + 0.5f + size / 2, y + 0.5f - size / 2, y + 0.5f + size / 2};
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(p.texRect[k], rect[k], 1e-6f) << k;
    EXPECT_NEAR(p.position.x, 200 * x, 1e-3f);
    EXPECT_NEAR(p.position.y, 100 * y, 1e-3f);
  }
  // The whole picture: at the middle, scale 1.
  PtclSysParticle whole({0, 0, 0});
  node.AttachTransforms(whole);
  EXPECT_EQ(whole.texRect[0], 0.0f);
  EXPECT_EQ(whole.texRect[1], 1.0f);
  EXPECT_EQ(whole.texRect[2], 0.0f);
  EXPECT_EQ(whole.texRect[3], 1.0f);
  EXPECT_EQ(whole.position, Vec3{});
}

}  // namespace
}  // namespace zor
