// What the settings block gives a newborn particle, drawn from a pinned
// generator, and the envelopes that shape size and opacity over a life.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>
#include <numbers>
#include <vector>

#include "core/math/matrix.h"
#include "core/random.h"
#include "particles/presets/engine/colour_routine.h"
#include "particles/presets/engine/ctrl_particle.h"
#include "particles/presets/engine/envelope.h"
#include "particles/presets/engine/motion_routines.h"
#include "particles/presets/engine/ptcl_sys_settings.h"
#include "particles/presets/engine/quad_colour.h"
#include "particles/presets/engine/value_routines.h"

namespace zor::test {
namespace {

// The generator's sequence from state 1.
constexpr int kDraws[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464, 5705};

float Unit(int i) { return float(kDraws[i]) / 32767.0f; }

TEST(SettingsInitParticle, DrawsInOrder) {
  PtclSysSettings s;
  s.spriteLinks.value.columns = 4;
  s.spriteLinks.value.rows = 2;
  s.spinDirection.value = 2;
  s.spinJitter.SetValue(50);  // lowest spin 0.5
  s.baseAngle.value = 30;
  s.angleSpread.value = 10;
  s.opacityOscillation.kind.value = HarmonicParams::kCosine;
  s.forwardWobble.kind.value = HarmonicParams::kCosine;
  s.flags = PtclSysSettings::kWobble | PtclSysSettings::kVerticalLaunch;
  s.launchMode.value = 2;
  s.launchSpeed.SetValue(10);
  s.airResistance.SetValue(20);
  CtrlParticle p({0, 0, 0});
  const TQ_SafePtr<IPR_ConstantAge> life(new IPR_ConstantAge(3.0f));
  SRand(1);
  s.InitParticle(p, life);

  EXPECT_EQ(p.atlas.u, 0.25f);  // 41 mod 4 = 1 of 4 columns
  EXPECT_EQ(p.atlas.v, 0.5f);   // 18467 mod 2 = 1 of 2 rows
  EXPECT_EQ(p.atlas.width, 0.25f);
  EXPECT_TRUE(p.lifeRoutine.SharesHolderWith(life));
  ASSERT_EQ(p.routines.size(), 4u);
  auto* colour = dynamic_cast<IPR_Color*>(p.routines[0].Get());
  ASSERT_NE(colour, nullptr);
  EXPECT_EQ(colour->phase, Unit(2));
  EXPECT_EQ(p.colour, 0xFFFFFFu);  // applied at once: the first colour
  EXPECT_FLOAT_EQ(p.params[CtrlParticle::kSpin], Unit(3) * 0.5f + 0.5f);  // 11478 is even: +s
  EXPECT_EQ(p.params[CtrlParticle::kRandomA], Unit(4));
  EXPECT_EQ(p.params[CtrlParticle::kRandomB], Unit(5));
  const float angle = -(30 + (Unit(7) * 20 - 10)) * 3.1415927f / 180;
  const Matrix rotation = MatrixRotationZ(angle);
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 2; ++c) EXPECT_NEAR(p.matrix.m[r][c], rotation.m[r][c], 1e-6);
  auto* opacity = dynamic_cast<IPR_Harmonic*>(p.routines[1].Get());
  auto* forward = dynamic_cast<IPR_Harmonic*>(p.routines[2].Get());
  ASSERT_TRUE(opacity && forward);
  EXPECT_EQ(opacity->index, CtrlParticle::kOpacityFactor);
  EXPECT_FLOAT_EQ(opacity->phase, Unit(8) * 6.2831855f);
  EXPECT_EQ(opacity->base, 0.5f);
  EXPECT_EQ(forward->index, CtrlParticle::kForwardOffset);
  EXPECT_FLOAT_EQ(forward->phase, Unit(9) * 6.2831855f);
  EXPECT_EQ(forward->base, 0.0f);  // an offset around 0 pixels
  EXPECT_EQ(forward->amplitude, 50.0f);
  EXPECT_EQ(p.constantAcceleration, (Vec3{0, -50, 0}));
  auto* air = dynamic_cast<IPR_AirResist*>(p.routines[3].Get());
  ASSERT_NE(air, nullptr);
  EXPECT_FLOAT_EQ(air->k, 0.2f);
  EXPECT_EQ(Rand(), kDraws[10]);  // nothing else drawn
}

TEST(SettingsInitParticle, SpinSignsAndDefaults) {
  PtclSysSettings s;
  int negative = 0;
  s.spinDirection.value = 2;
  SRand(3);
  for (int i = 0; i < 400; ++i) {
    CtrlParticle p({0, 0, 0});
    s.InitParticle(p, TQ_SafePtr<IPR_ConstantAge>::Null());
    negative += p.params[CtrlParticle::kSpin] < 0;
    EXPECT_EQ(std::fabs(p.params[CtrlParticle::kSpin]), 1.0f);  // no jitter: full spin
  }
  EXPECT_GT(negative, 160);
  EXPECT_LT(negative, 240);
  s.spinDirection.value = 7;  // no such direction: no spin
  CtrlParticle p({0, 0, 0});
  s.InitParticle(p, TQ_SafePtr<IPR_ConstantAge>::Null());
  EXPECT_EQ(p.params[CtrlParticle::kSpin], 0.0f);
  EXPECT_FALSE(p.lifeRoutine);
  EXPECT_EQ(p.routines.size(), 1u);  // the colour alone
}

TEST(Envelope, Table) {
  const struct {
    const char* what;
    float c, a, b, s, e, want;
  } cases[] = {
      {"default envelope leaves the base", 0.7f, 0, 1, 0, 0, 1},
      {"grow end 0.5 from 0 at 0.25", 0.25f, 0.5f, 1, 0, 0, 0.5f},
      {"grown at 0.5", 0.5f, 0.5f, 1, 0, 0, 1},
      {"shrink from 0.8 at 0.9", 0.9f, 0, 0.8f, 0, 0, 0.5f},
      {"shrink to an end scale", 1.0f, 0, 0.8f, 0, 0.4f, 0.4f},
      {"fade-out start 1 past the end: the end value", 1.5f, 0, 1, 0, 0.25f, 0.25f},
  };
  for (const auto& c : cases) EXPECT_NEAR(Envelope(c.c, c.a, c.b, c.s, c.e, 1), c.want, 1e-6) << c.what;
  EXPECT_EQ(Envelope(0.25f, 0.5f, 1, 0, 0, 8), 4.0f);
}

TEST(Envelope, OpacityAndSizeOfAParticle) {
  PtclSysSettings s;
  s.opacityEnvelope.p1.SetValue(50);  // fade in over the first half
  s.sizeEnvelope.p2.SetValue(80);     // shrink over the last fifth
  CtrlParticle p({0, 0, 0});
  p.SetLifeRoutine(TQ_SafePtr<IPR_ConstantAge>(new IPR_ConstantAge(4)));
  p.params[0] = 1;  // a quarter of its life
  EXPECT_NEAR(s.ParticleAlpha(p), 0.5f, 1e-6);
  p.params[0] = 3.6f;
  EXPECT_NEAR(s.SizeFactor(p), 0.5f, 1e-5);
  p.params[0] = 10;  // past its life, without dying of it: the fade-out at 1 gives its end value
  EXPECT_EQ(s.ParticleAlpha(p), 0.0f);

  CtrlParticle loose({0, 0, 0});  // no life routine: the age is the life fraction
  loose.params[0] = 0.25f;
  EXPECT_NEAR(s.ParticleAlpha(loose), 0.5f, 1e-6);
  s.opacityVariance.SetValue(50);
  loose.params[CtrlParticle::kRandomB] = 0.5f;
  loose.factors[CtrlParticle::kOpacityFactor] = 0.5f;
  EXPECT_NEAR(s.ParticleAlpha(loose), 0.75f * 0.5f * 0.5f, 1e-6);
  s.flags = PtclSysSettings::kRawSize | PtclSysSettings::kRawOpacity;
  loose.params[CtrlParticle::kRandomA] = 0.3f;
  EXPECT_EQ(s.SizeFactor(loose), 0.3f);
  EXPECT_EQ(s.ParticleAlpha(loose), 0.5f);
}

// Every picture of the block follows the frame clock (value / 100 a second,
// at most 0.2 s a frame): a frame moves on once the clock has run more than
// its delay since the frame began, and the next frame begins where the delay
// ended, so no time is lost; backwards, frame 0 goes to the last.
TEST(SettingsFrames, PicturesFollowTheFrameClockWithoutLosingTime) {
  const struct {
    int32_t backward;
    std::vector<float> delays;
    std::vector<uint32_t> shown;  // at 0, 0.05, 0.12, 0.2, 0.32, 0.5
  } cases[] = {{0, {0.1f, 0.2f, 0.1f}, {0, 0, 1, 1, 2, 0}}, {1, {0.1f, 0.2f, 0.15f}, {0, 0, 2, 2, 1, 0}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.backward);
    PtclSysSettings s;
    s.frameSpeed.SetValue(100);
    s.framesBackward.value = c.backward;
    FrameTextureSet set;
    set.textures.resize(3);
    set.delays = c.delays;
    s.textures = {set, set};
    const float times[] = {0, 0.05f, 0.12f, 0.2f, 0.32f, 0.5f};
    for (size_t i = 0; i < std::size(times); ++i) {
      s.Advance(times[i]);
      EXPECT_EQ(s.textures[0].frameIndex, c.shown[i]) << "at " << times[i];
      EXPECT_EQ(s.textures[1].frameIndex, c.shown[i]) << "at " << times[i];
    }
  }
}

TEST(QuadColour, BytesAndPacking) {
  const struct {
    float k;
    uint8_t want;
  } bytes[] = {{1.0f, 255}, {2.0f, 255}, {0.0f, 0}, {-1.0f, 0}, {std::numeric_limits<float>::quiet_NaN(), 0},
               {0.5f, 128}, {127.6f / 255, 128}};
  for (const auto& b : bytes) EXPECT_EQ(UnitToByte(b.k), b.want) << b.k;

  const struct {
    float opacity;
    uint32_t alpha;
  } packs[] = {{127.6f, 128}, {300, 255}, {-5, 0}};
  for (const auto& c : packs) {
    SpriteVertex quad[4] = {};
    WriteQuadColor(0x00204080, quad, c.opacity);  // red 128, green 64, blue 32
    for (const SpriteVertex& v : quad) EXPECT_EQ(v.colour, c.alpha << 24 | 0x804020u) << c.opacity;
  }
  PtclSysSettings s;
  s.colours.transparency.SetValue(50);
  EXPECT_EQ(s.colours.transparency.Alpha(), 127);
}

}  // namespace
}  // namespace zor::test
