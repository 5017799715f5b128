// The flame and underwater renderers: every stored version read, the newest
// written back, every cut refused; the inner effects read whatever class name
// they bear; the heat drift and the underwater renderer's pass.
#include <gtest/gtest.h>

#include "fx/renderers/fake_undervater.h"
#include "fx/renderers/flame_light.h"
#include "platform/effects/effect_registry.h"
#include "tests/fx/renderers/picture_renderer_fixture.h"

namespace zor::test {
namespace {

// The fire a version-2 flame holds: every own field away from its default.
// Every new effect draws a fresh mask GUID: fixtures share this one.
const Guid& FixedMaskGuid() {
  static const Guid guid = Guid::New();
  return guid;
}

void SetStoredFire(TQ_FireFX& fire) {
  fire.maskGuid = FixedMaskGuid();
  fire.firstColour.SetValue(0x00112233);
  fire.density.SetValue(40);
  fire.brightness.SetValue(30);
  fire.patternPicture.SetKey({u"tongue.png", 3});
  fire.speed.SetValue(70);
}

std::string StoredFire() {
  TQ_FireFX fire;
  SetStoredFire(fire);
  return Saved(fire);
}

// The flame level up to the inner fire: on, heat 2, size 100, (v1: fire
// speed 80), bump and effect links, speed 60, strength 20, bump scale 50.
ByteFixture FlameHead(uint32_t version) {
  ByteFixture f;
  f.Level(u"TQ_FlameLight", version).I32(0).I32(2).U32(100);
  if (version < 2) f.U32(80);
  f.Wide(u"heat.png").U32(5).U32(0).Wide(u"heat.fx").U32(6).U32(0).U32(60).U32(20).U32(50);
  return f;
}

TEST(FlameStoredForm, EveryVersionReadsItsFieldsAndWritesTheNewest) {
  for (uint32_t version : {1u, 2u}) {
    SCOPED_TRACE(testing::Message() << "version " << version);
    ByteFixture f = FlameHead(version);
    if (version < 2) f.Wide(u"old1.png").U32(1).U32(0).Wide(u"old2.png").U32(2).U32(0);
    const std::string bytes = f.Str() + (version < 2 ? "" : StoredFire()) + SlideRendererLevel();
    const auto flame = ReadRenderer<TQ_FlameLight>(bytes);
    ASSERT_TRUE(flame);
    EXPECT_EQ(flame->flameOn.value, 0);
    EXPECT_EQ(flame->heatOn.value, 2);
    EXPECT_EQ(flame->flameSize.value, 100u);
    EXPECT_EQ(flame->heat.bumpImage.path, u"heat.png");
    EXPECT_EQ(flame->heat.bumpImage.id, 5);
    EXPECT_EQ(flame->heat.heatEffect.path, u"heat.fx");
    EXPECT_FLOAT_EQ(flame->heat.speed.result, 0.06f);
    EXPECT_FLOAT_EQ(flame->heat.strength.result, 0.04f);
    EXPECT_FLOAT_EQ(flame->heat.bumpScale.result, 1.0f - 0.45f);
    EXPECT_EQ(flame->pictureLink.path, u"pond.png");
    if (version < 2) {
      // The old fire speed reaches the fire; everything else keeps the
      // flame's defaults (its own flame picture).
      EXPECT_EQ(flame->fire.speed.value, 80u);
      EXPECT_EQ(flame->fire.patternPicture.path, u"common_res.dll");
      EXPECT_EQ(flame->fire.patternPicture.id, TQ_FlameLight::kFlamePictureId);
      EXPECT_EQ(flame->fire.density.value, 100u);
    } else {
      EXPECT_EQ(flame->fire.speed.value, 70u);
      EXPECT_EQ(flame->fire.patternPicture.path, u"tongue.png");
      EXPECT_EQ(flame->fire.firstColour.value, 0x00112233u);
      EXPECT_FLOAT_EQ(flame->fire.density.result, -0.6f);
      EXPECT_FLOAT_EQ(flame->fire.brightness.result, 0.6f);
    }
    TQ_FireFX written;
    if (version >= 2) {
      SetStoredFire(written);
    } else {
      written.patternPicture.SetKey({u"common_res.dll", TQ_FlameLight::kFlamePictureId});
      written.speed.SetValue(80);
      written.maskGuid = flame->fire.maskGuid;
    }
    EXPECT_EQ(Saved(*flame), FlameHead(2).Str() + Saved(written) + SlideRendererLevel());
    ExpectEveryCutRefused(bytes);
  }
}

TEST(FlameStoredForm, InnerFireIsReadWhateverItsClassName) {
  const std::string fire = StoredFire();
  ByteFixture renamed;
  renamed.Wide(u"SomethingElse");
  // Swap the fire's own class name for another; the rest stays as written.
  const size_t nameBytes = ByteFixture().Wide(TQ_FireFX::kStoredName).Size();
  const std::string bytes = FlameHead(2).Str() + renamed.Str() + fire.substr(nameBytes) + SlideRendererLevel();
  const auto flame = ReadRenderer<TQ_FlameLight>(bytes);
  ASSERT_TRUE(flame);
  EXPECT_EQ(flame->fire.patternPicture.path, u"tongue.png");
}

// An inner fire of version 1 holds no fields of its own: it counts from a
// plain fire's defaults, whose pattern is the fire's, not the flame tongue.
TEST(FlameStoredForm, InnerFireWithoutOwnFieldsKeepsThePlainFirePattern) {
  TQ_FireFX plain;
  plain.maskGuid = FixedMaskGuid();
  const std::string whole = Saved(plain);
  ByteFixture own;
  own.Level(TQ_FireFX::kStoredName, TQ_FireFX::kVersion).U32(0).U32(0).I32(0);
  own.Wide(u"common_res.dll").U32(TQ_FireFX::kPatternPictureId).U32(0);
  own.Wide(u"common_res.dll").U32(TQ_FireFX::kNoisePictureId).U32(0).U32(0).U32(0).U32(0);
  ByteFixture v1;
  v1.Level(TQ_FireFX::kStoredName, 1);
  const std::string bytes = FlameHead(2).Str() + v1.Str() + whole.substr(own.Size()) + SlideRendererLevel();
  const auto flame = ReadRenderer<TQ_FlameLight>(bytes);
  ASSERT_TRUE(flame);
  EXPECT_EQ(flame->fire.patternPicture.id, TQ_FireFX::kPatternPictureId);
  EXPECT_EQ(flame->fire.noisePicture.id, TQ_FireFX::kNoisePictureId);
  EXPECT_EQ(flame->fire.maskGuid, FixedMaskGuid());
}

TEST(FlameHeat, DriftIsClampedAndTimeGoingBackDoesNotJump) {
  FlameHeatDistortion heat;  // speed 0.05 per second
  struct Step {
    float t, total;
  };
  // The first step only sets the clock; a long gap moves 0.2 s worth; going
  // back restarts from the earlier time without a jump.
  const Step steps[] = {{1.0f, 0.0f}, {1.1f, 0.005f}, {5.0f, 0.015f}, {2.0f, 0.015f}, {2.1f, 0.02f}};
  for (const Step& s : steps) {
    heat.Step(s.t);
    EXPECT_NEAR(heat.speed.totalTime, s.total, 1e-6f) << "t " << s.t;
  }
}

TEST(UnderwaterDraw, AlwaysAsksForAPass) {
  FakeUndervater water;
  EXPECT_TRUE(water.NeedsPass());
}

TEST(FlameHeat, HeatEffectIdCarriesTheDistortTechnique) {
  const EffectFamily* family = FindEffectFamily(uint32_t(FlameHeatDistortion::kEffectId));
  ASSERT_NE(family, nullptr);
  bool found = false;
  for (const auto& technique : family->description->techniques) found |= technique.name == "BumpmapDistortLow2";
  EXPECT_TRUE(found);
}

ByteFixture UnderwaterHead(uint32_t version) {
  ByteFixture f;
  f.Level(u"FakeUndervater", version);
  if (version == 1) f.U32(80);
  return f;
}

// The inner effect as the underwater level stores it, under `name`:
// amplitude 30, wavelength 70, speed 44.
std::string StoredWater(std::u16string_view name) {
  TQ_UnderwaterFX water;
  water.amplitude.SetValue(30);
  water.wavelength.SetValue(70);
  water.speed.SetValue(44);
  water.maskGuid = FixedMaskGuid();
  const std::string bytes = Saved(water);
  const size_t nameBytes = ByteFixture().Wide(TQ_UnderwaterFX::kStoredName).Size();
  return ByteFixture().Wide(name).Str() + bytes.substr(nameBytes);
}

TEST(UnderwaterStoredForm, EveryVersionReadsItsFieldsAndWritesTheNewest) {
  struct Case {
    uint32_t version;
    std::u16string_view innerName;
  };
  for (const Case& c : {Case{1, u""}, Case{2, u"TQ_UnderwaterFX"}, Case{2, u"TQ_WavesFX"}}) {
    SCOPED_TRACE(testing::Message() << "version " << c.version);
    const std::string bytes =
        UnderwaterHead(c.version).Str() + (c.version == 1 ? "" : StoredWater(c.innerName)) + SlideRendererLevel();
    const auto under = ReadRenderer<FakeUndervater>(bytes);
    ASSERT_TRUE(under);
    EXPECT_EQ(under->pictureLink.path, u"pond.png");
    if (c.version == 1) {
      // The old speed is halved; the rest keeps the defaults.
      EXPECT_EQ(under->water.speed.value, 40u);
      EXPECT_EQ(under->water.amplitude.value, 50u);
      TQ_UnderwaterFX written;
      written.speed.SetValue(40);
      written.maskGuid = under->water.maskGuid;
      EXPECT_EQ(Saved(*under), UnderwaterHead(2).Str() + Saved(written) + SlideRendererLevel());
    } else {
      EXPECT_EQ(under->water.speed.value, 44u);
      EXPECT_FLOAT_EQ(under->water.amplitude.result, 30 * 0.000125f);
      EXPECT_FLOAT_EQ(under->water.wavelength.result, 70 * 0.002f + 0.001f);
      EXPECT_EQ(Saved(*under),
                UnderwaterHead(2).Str() + StoredWater(TQ_UnderwaterFX::kStoredName) + SlideRendererLevel());
    }
    ExpectEveryCutRefused(bytes);
  }
}

}  // namespace
}  // namespace zor::test
