// The effect base: per-particle copies that share their template's settings
// and draw their own values, the clock a particle's copies run on, and the
// wrapper that makes every effect a transform.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/math/matrix.h"
#include "core/random.h"
#include "particles/tree/effects_vector.h"
#include "particles/tree/rotation_effect.h"

namespace zor {
namespace {

// An effect that notes the clock it is run with; each copy draws one value.
class ClockProbe : public ZOR_ParticlSystem_Effect {
 public:
  static constexpr std::u16string_view kStoredName = u"ClockProbe";

  ClockProbe() : seen(new std::vector<float>) {}
  bool Apply(EffectClock& clock, PtclSysParticle& particle) override {
    seen->push_back(clock.total);
    lastStep = clock.step;
    particle.value9 += 1;
    return true;
  }
  bool InitForParticle(PtclSysParticle& particle) override {
    particle.value10 = drawn;
    return true;
  }
  void Load(TQ_IOF_Archive& archive, uint32_t version) { ZOR_ParticlSystem_Effect::Load(archive, version); }

  TQ_SafePtr<std::vector<float>> seen;  // shared with the copies
  float drawn = RandUnit();
  float lastStep = -1;

 protected:
  ClockProbe(const ClockProbe& source) : ZOR_ParticlSystem_Effect(source), seen(source.seen) {}
};

using Probe = ZOR_PtclSysEffect<ClockProbe>;
using Rotation = ZOR_PtclSysEffect<ZOR_PtclSysEffect_Rotation>;

TEST(ParticleEffectBase, NoEffectsNoCopiesNoChange) {
  EffectList none;
  PtclSysParticle p({1, 2, 3});
  PtclTr_EffectsVector vector(none, nullptr);
  vector.Init(p);
  EXPECT_TRUE(vector.copies.empty());
  const Matrix rotation = p.rotation;
  EXPECT_TRUE(vector.Apply(0.1f, p));
  EXPECT_EQ(p.rotation, rotation);
  EXPECT_EQ(p.position, (Vec3{1, 2, 3}));
}

TEST(ParticleEffectBase, CopiesRunInListOrderOnAClampedClock) {
  EffectList effects;
  auto* probe = new Probe;
  effects.Add(TQ_SafePtr<ZOR_ParticlSystem_Effect>(probe));
  effects.value.push_back(TQ_SafePtr<ZOR_ParticlSystem_Effect>());  // a holder without an effect is passed over
  PtclSysParticle p(Vec3{});
  PtclTr_EffectsVector vector(effects, nullptr);
  vector.Init(p);
  ASSERT_EQ(vector.copies.size(), 1u);
  EXPECT_NE(vector.copies[0].Get(), probe) << "a copy, not the template";
  vector.Apply(0, p);
  vector.Apply(0.1f, p);
  vector.Apply(1.0f, p);  // a long frame counts 0.2 s
  EXPECT_EQ(*probe->seen, (std::vector<float>{0, 0.1f, 0.3f}));
  EXPECT_FLOAT_EQ(static_cast<Probe&>(*vector.copies[0]).lastStep, 0.2f);
  EXPECT_EQ(p.value9, 3);
  // Init again rebuilds the copies from the list as it is now.
  effects.Add(TQ_SafePtr<ZOR_ParticlSystem_Effect>(new Probe));
  vector.Init(p);
  EXPECT_EQ(vector.copies.size(), 2u);
}

TEST(ParticleEffectBase, EachCopyDrawsItsOwnValuesInListOrder) {
  EffectList effects;
  SRand(5);
  effects.Add(TQ_SafePtr<ZOR_ParticlSystem_Effect>(new Probe));      // draws one value
  effects.Add(TQ_SafePtr<ZOR_ParticlSystem_Effect>(new Rotation));   // draws its r
  PtclSysParticle a(Vec3{}), b(Vec3{});
  PtclTr_EffectsVector forA(effects, nullptr), forB(effects, nullptr);
  SRand(100);
  const float first = RandUnit(), second = RandUnit(), third = RandUnit(), fourth = RandUnit();
  SRand(100);
  forA.Init(a);
  forB.Init(b);
  EXPECT_EQ(static_cast<Probe&>(*forA.copies[0]).drawn, first);
  EXPECT_EQ(static_cast<Rotation&>(*forA.copies[1]).r, second);
  EXPECT_EQ(static_cast<Probe&>(*forB.copies[0]).drawn, third);
  EXPECT_EQ(static_cast<Rotation&>(*forB.copies[1]).r, fourth);
  EXPECT_EQ(a.value10, first) << "InitForParticle ran on the copy";
}

TEST(ParticleEffectBase, CopiesShareTheSettingsOfTheirTemplate) {
  Rotation rotation;
  rotation.angle->base.SetValue(90);
  std::unique_ptr<Rotation> a = rotation.Copy(), b = rotation.Copy();
  EXPECT_EQ(a->angle.Get(), rotation.angle.Get());
  a->r = 0.5f;  // the middle of the spread: the base angle
  b->r = 1.0f;  // the far end
  rotation.angle->spread.SetValue(30);  // reaches every copy
  PtclSysParticle pa(Vec3{}), pb(Vec3{});
  a->Apply(0.1f, pa);
  b->Apply(0.1f, pb);
  EXPECT_EQ(pa.rotation, MatrixRotationZ(-(rotation.angle->base.result)));
  EXPECT_EQ(pb.rotation, MatrixRotationZ(-(rotation.angle->base.result + rotation.angle->spread.result)));
}

// Bit for bit, so that a -0 cannot pass for a +0.
bool SameBits(const Matrix& a, const Matrix& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(ParticleEffectBase, ACopyKeepsItsTurnBitForBitAcrossStepsAndSettingChanges) {
  Rotation rotation;
  std::unique_ptr<Rotation> copy = rotation.Copy();
  copy->r = 0.5f;  // the base angle
  // Each base twice: the first step after a change computes the turn, the
  // second reuses it; no turn leaves the identity as it is.
  for (float base : {0.0f, 90.0f, 30.0f}) {
    rotation.angle->base.SetValue(base);
    const Matrix expected = base == 0 ? Matrix{} : MatrixRotationZ(-rotation.angle->base.result);
    for (int step = 0; step < 2; ++step) {
      PtclSysParticle p(Vec3{});
      copy->Apply(0.1f, p);
      EXPECT_TRUE(SameBits(p.rotation, expected)) << base << " step " << step;
    }
  }
}

TEST(ParticleEffectBase, RunAsATransformTheWrapperStartsAFreshClock) {
  Probe probe;
  PtclSysParticle p(Vec3{});
  EXPECT_TRUE(probe.Apply(0.5f, p));
  EXPECT_TRUE(probe.Apply(0.5f, p));
  EXPECT_EQ(*probe.seen, (std::vector<float>{0, 0}));
  EXPECT_EQ(probe.lastStep, 0);
}

}  // namespace
}  // namespace zor
