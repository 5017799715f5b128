// Stored forms of the water, wave, shape, fire, cloud, heat and bump effects
// from bytes laid out by hand: each version a reader tells apart, read through
// the scene-object registry, written back as the newest, refused when cut.
#include <gtest/gtest.h>

#include "core/io/class_names.h"
#include "fx/water_fire/bump_fx.h"
#include "fx/water_fire/cloud_fx.h"
#include "fx/water_fire/fire_fx.h"
#include "fx/water_fire/heat_distortion.h"
#include "fx/water_fire/ostrel_fx.h"
#include "fx/water_fire/perspective_fx.h"
#include "fx/water_fire/water_fx.h"
#include "fx/water_fire/waterfall_fx.h"
#include "fx/water_fire/waves_fx.h"
#include "tests/fx/base/fx_fixture.h"

namespace zor::test {
namespace {

// Writes the line level that the perspective and stretch effects nest between their own fields and
// the common effect level. The perspective checks find the 30 again as lineDirection and the three
// floats as the centre (400, 300, 0), so changing a number here means changing the checks in
// ShapeCases too.
void Line(ByteFixture& f) { f.Level(u"TQ_LineBased", 1).U32(30).F32(400).F32(300).F32(0); }
// The same stored pair serves two effects that scale it differently: 80 becomes an amount of 80 *
// 0.004 = 0.32 in the waterfall but 0.16 in the linear Ostrel. The factor therefore belongs to the
// effect and not to this shared level.
void Direction(ByteFixture& f) { f.Level(u"TQ_DirectionBased", 1).U32(80).U32(90); }

// A case holds a name, a function that lays out the input bytes and a check of the object read
// from them. A fourth entry, used in the shape and fire lists, lays out the expected newest form
// when the input is an older version. These three cases go without it because their input is
// already in the newest form.
std::vector<StoredCase> WaterCases() {
  return {
      {"waves",
       [](ByteFixture& f) { FxLevel(f.Level(u"TQ_WavesFX", 1).U32(100).U32(10).U32(90).I32(1)); },
       [](TQ_ABObj_Constructor& o) {
         // The checks look at result where a number is scaled on its way in and at value where the
         // stored number itself matters. Here 100 gives an amplitude of 0.025, while the angle
         // stays 90.
         auto& fx = As<TQ_WavesFX>(o);
         EXPECT_FLOAT_EQ(fx.amplitude.result, 0.025f);
         EXPECT_FLOAT_EQ(fx.wavelength.result, 0.006f);
         EXPECT_EQ(fx.angle.value, 90u);
         EXPECT_EQ(fx.normalMode.value, 1);
       }},
      {"water",
       [](ByteFixture& f) {
         // The running numbers 1 to 7 differ from one another, so a reader that swaps two fields
         // shows up in the checks: the fifth number must come back as directionAngle 5 and the
         // seventh as a light height of 0.7.
         f.Level(u"TQ_WaterFX", 1).U32(1).U32(2).U32(3).U32(4).U32(5).U32(6).U32(7).U32(0x00102030);
         // A picture link is stored as a path and two numbers. The first number belongs to the key
         // compared below, {bump.png, 7}; the second is 0 in these layouts and is not part of that
         // key.
         FxLevel(f.Wide(u"bump.png").U32(7).U32(0));
       },
       [](TQ_ABObj_Constructor& o) {
         auto& fx = As<TQ_WaterFX>(o);
         EXPECT_FLOAT_EQ(fx.surfaceFactor.result, 0.0001f);
         EXPECT_FLOAT_EQ(fx.rippleSize.result, 0.003f);
         EXPECT_EQ(fx.directionAngle.value, 5u);
         EXPECT_FLOAT_EQ(fx.lightHeight.result, 0.7f);
         EXPECT_EQ(fx.waterColour.value, 0x00102030u);
         EXPECT_EQ(fx.bumpPicture.Key(), (LinkKey{u"bump.png", 7}));
       }},
      {"waterfall",
       [](ByteFixture& f) {
         // The effect's own fields come first, then the direction level, then the common effect
         // level. The order is part of the stored form, as the levels are read one after another
         // from the same bytes.
         f.Level(u"TQ_WaterfallFX", 1).U32(50).U32(4).U32(20).U32(9).U32(300).Wide(u"noise.png").U32(3).U32(0);
         f.U32(0x00FF0000).I32(1);
         Direction(f);
         FxLevel(f);
       },
       [](TQ_ABObj_Constructor& o) {
         auto& fx = As<TQ_WaterfallFX>(o);
         EXPECT_FLOAT_EQ(fx.translucency.result, 0.5f);
         EXPECT_EQ(fx.layerCount.value, 4u);
         EXPECT_FLOAT_EQ(fx.noiseAmplitude.result, 0.002f);
         // The reserved number has to survive a load, so it gets the distinctive value 9 rather
         // than 0, which could pass for a field that was never read.
         EXPECT_EQ(fx.reserved.value, 9u);
         // This scale runs backwards: the stored 300 gives 0.7, that is 1 - 300 / 1000.
         EXPECT_FLOAT_EQ(fx.threshold.result, 0.7f);
         EXPECT_EQ(fx.noisePicture.path, u"noise.png");
         EXPECT_EQ(fx.baseColour.value, 0x00FF0000u);
         EXPECT_EQ(fx.suppress.value, 1);
         EXPECT_FLOAT_EQ(fx.amount.result, 80 * 0.004f);
         EXPECT_EQ(fx.angle.value, 90u);
       }},
  };
}

std::vector<StoredCase> ShapeCases() {
  // Version 1 carries a mode where the wave type stands, and no minimum.
  auto perspective = [](ByteFixture& f, uint32_t version, int32_t modeOrWave) {
    // The third number changes meaning with the version: a mode in version 1, the wave type from
    // version 2 on. The minimum follows it from version 3 on, so the older layouts are one number
    // shorter.
    f.Level(u"TQ_PerspectiveFX", version).U32(50).U32(3).I32(modeOrWave);
    if (version >= 3) f.U32(20);
    Line(f);
    FxLevel(f);
  };
  // Builds the expected version 3 bytes for an older input. The returned function captures by
  // value because it runs after this call has ended, when references to the three parameters would
  // dangle.
  auto written = [](uint32_t maximum, uint32_t minimum, int32_t wave) {
    return [=](ByteFixture& f) {
      f.Level(u"TQ_PerspectiveFX", 3).U32(maximum).U32(3).I32(wave).U32(minimum);
      Line(f);
      FxLevel(f);
    };
  };
  // Checks both the raw numbers and their scaled results, at 0.002 a step: a maximum of 50 gives
  // 0.1. The strength, line direction and centre are the same for every perspective case, since
  // the layouts differ just in the maximum, minimum and wave type.
  auto raws = [](uint32_t maximum, uint32_t minimum, int32_t wave) {
    return [=](TQ_ABObj_Constructor& o) {
      auto& fx = As<TQ_PerspectiveFX>(o);
      EXPECT_EQ(fx.maximum.value, maximum);
      EXPECT_FLOAT_EQ(fx.maximum.result, maximum * 0.002f);
      EXPECT_EQ(fx.minimum.value, minimum);
      EXPECT_FLOAT_EQ(fx.minimum.result, minimum * 0.002f);
      EXPECT_EQ(fx.waveType.value, wave);
      EXPECT_FLOAT_EQ(fx.strength.result, 30.0f);
      EXPECT_EQ(fx.lineDirection.value, 30u);
      EXPECT_EQ(fx.centre.value, (Vec3{400, 300, 0}));
    };
  };
  // Version 2 puts the axis between the amplitude and the centre. Reading it from a version 1
  // level would take the first bytes of what follows as an axis and shift the rest.
  auto radial = [](ByteFixture& f, uint32_t version) {
    f.Level(u"TQ_OstrelRadial", version).U32(40);
    if (version >= 2) f.I32(1);
    Centre(f, 5, 6, 7);
    FxLevel(f);
  };
  // For perspective version 1 the one stored amount, 50, is shared out by mode: mode 0 gives
  // maximum 50 and minimum 0, mode 1 gives 0 and 50, mode 2 gives 50 and 50. The wave type comes
  // out as 3 whichever mode was stored, although a newly built effect has wave type 0. The helpers
  // are captured by copy because the cases outlive this function.
  return {
      {"perspective version 1, mode 0 drops the minimum", [=](ByteFixture& f) { perspective(f, 1, 0); },
       raws(50, 0, 3), written(50, 0, 3)},
      {"perspective version 1, mode 1 drops the maximum", [=](ByteFixture& f) { perspective(f, 1, 1); },
       raws(0, 50, 3), written(0, 50, 3)},
      {"perspective version 1, mode 2 keeps both", [=](ByteFixture& f) { perspective(f, 1, 2); }, raws(50, 50, 3),
       written(50, 50, 3)},
      {"perspective version 2 keeps the minimum's default", [=](ByteFixture& f) { perspective(f, 2, 4); },
       raws(50, 0, 4), written(50, 0, 4)},
      {"perspective version 3", [=](ByteFixture& f) { perspective(f, 3, 5); }, raws(50, 20, 5)},
      {"stretch",
       [=](ByteFixture& f) {
         // Unlike the perspective effect, the wave type comes before the two amounts here, and a
         // step is worth 0.01 instead of 0.002, so 10 and 20 give 0.1 and 0.2.
         f.Level(u"TQ_StretchFX", 1).I32(2).U32(10).U32(20);
         Line(f);
         FxLevel(f);
       },
       [](TQ_ABObj_Constructor& o) {
         auto& fx = As<TQ_StretchFX>(o);
         EXPECT_EQ(fx.waveType.value, 2);
         EXPECT_FLOAT_EQ(fx.maximum.result, 0.1f);
         EXPECT_FLOAT_EQ(fx.minimum.result, 0.2f);
       }},
      {"Ostrel linear",
       [=](ByteFixture& f) {
         f.Level(u"TQ_OstrelLinear", 1);
         Direction(f);
         FxLevel(f);
       },
       [](TQ_ABObj_Constructor& o) { EXPECT_FLOAT_EQ(As<TQ_OstrelLinear>(o).amount.result, 0.16f); }},
      {"Ostrel radial version 1 has axis 0", [=](ByteFixture& f) { radial(f, 1); },
       [](TQ_ABObj_Constructor& o) {
         auto& fx = As<TQ_OstrelRadial>(o);
         EXPECT_FLOAT_EQ(fx.amplitude.result, 0.2f);
         EXPECT_EQ(fx.axis.value, 0);
       },
       [=](ByteFixture& f) {
         // Writing back upgrades the level to version 2, so the axis missing from the input
         // appears as an explicit 0.
         f.Level(u"TQ_OstrelRadial", 2).U32(40).I32(0);
         Centre(f, 5, 6, 7);
         FxLevel(f);
       }},
      {"Ostrel radial version 2", [=](ByteFixture& f) { radial(f, 2); },
       [](TQ_ABObj_Constructor& o) { EXPECT_EQ(As<TQ_OstrelRadial>(o).axis.value, 1); }},
      {"Ostrel vortical",
       [=](ByteFixture& f) {
         // The ellipse's deformation and angle, the reverse flag and the amplitude stand in this
         // order before the centre. The amplitude uses the same step as the radial effect, 0.005:
         // 60 gives 0.3 here and 40 gives 0.2 there.
         f.Level(u"TQ_OstrelVortical", 1).U32(100).U32(45).I32(1).U32(60);
         Centre(f, 5, 6, 7);
         FxLevel(f);
       },
       [](TQ_ABObj_Constructor& o) {
         auto& fx = As<TQ_OstrelVortical>(o);
         EXPECT_FLOAT_EQ(fx.ellipseDeformation.result, 0.1f);
         EXPECT_EQ(fx.ellipseAngle.value, 45u);
         EXPECT_EQ(fx.reverse.value, 1);
         EXPECT_FLOAT_EQ(fx.amplitude.result, 0.3f);
         EXPECT_EQ(fx.centre.value, (Vec3{5, 6, 7}));
       }},
  };
}

// The fire's own fields as version 3 stores them.
void FireFields(ByteFixture& f) {
  // Both fire versions 2 and 3 store this run of fields, which is why it is shared. Version 2 puts
  // its quad before the run and its quad option after it.
  f.U32(0x00112233).U32(0x00445566).I32(7).Wide(u"pattern.png").U32(1).U32(0).Wide(u"noise.png").U32(2).U32(0);
}
// Density, brightness and texture length, read back as 0.5, 0.6 and 0.5. Density counts from 100,
// so 150 gives (150 - 100) / 100 = 0.5 and the default 100 gives 0. Brightness is the number over
// 50 and texture length the number over 100.
void FireScales(ByteFixture& f) { f.U32(150).U32(30).U32(50); }

// Shared by the version 2 and version 3 cases, so both must lead to the same fire fields whatever
// the layout they came from.
void ExpectFireFields(const TQ_FireFX& fx) {
  EXPECT_EQ(fx.firstColour.value, 0x00112233u);
  EXPECT_EQ(fx.secondColour.value, 0x00445566u);
  EXPECT_EQ(fx.fireOption.value, 7);
  EXPECT_EQ(fx.patternPicture.Key(), (LinkKey{u"pattern.png", 1}));
  EXPECT_EQ(fx.noisePicture.Key(), (LinkKey{u"noise.png", 2}));
  EXPECT_FLOAT_EQ(fx.density.result, 0.5f);
  EXPECT_FLOAT_EQ(fx.brightness.result, 0.6f);
  EXPECT_FLOAT_EQ(fx.textureLength.result, 0.5f);
}

std::vector<StoredCase> FireCases() {
  // A base level of version 2 holds no quad, so the fire's version 2 quad stays.
  FxLevelValues oldBase;
  FxLevelValues oldBaseWritten;
  // These are the values the base level must hold once a version 2 fire is written back: the
  // twelve floats and the option 5 that the old fire level kept for itself, with a phase of 0.
  oldBaseWritten.phase = 0;
  oldBaseWritten.quad = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  oldBaseWritten.quadOption = 5;
  auto fire3 = [](ByteFixture& f) {
    f.Level(u"TQ_FireFX", 3);
    FireFields(f);
    FireScales(f);
    FxLevel(f);
  };
  // The version 1 input has no fire fields at all, just the header and the base level. What the
  // check sees therefore comes from the constructor, and the expected output spells those defaults
  // out in full, such as 15 for a brightness of 15 / 50 = 0.3.
  return {
      {"fire version 1 keeps every default", [](ByteFixture& f) { FxLevel(f.Level(u"TQ_FireFX", 1)); },
       [](TQ_ABObj_Constructor& o) {
         auto& fx = As<TQ_FireFX>(o);
         EXPECT_EQ(fx.firstColour.value, 0x0000FFFFu);
         EXPECT_EQ(fx.secondColour.value, 0x000000FFu);
         EXPECT_EQ(fx.patternPicture.Key(), (LinkKey{u"common_res.dll", 93}));
         EXPECT_EQ(fx.noisePicture.Key(), (LinkKey{u"common_res.dll", 8}));
         EXPECT_FLOAT_EQ(fx.density.result, 0.0f);
         EXPECT_FLOAT_EQ(fx.brightness.result, 0.3f);
         EXPECT_FLOAT_EQ(fx.textureLength.result, 1.0f);
       },
       [](ByteFixture& f) {
         f.Level(u"TQ_FireFX", 3).U32(0x0000FFFF).U32(0x000000FF).I32(0);
         f.Wide(u"common_res.dll").U32(93).U32(0).Wide(u"common_res.dll").U32(8).U32(0).U32(100).U32(15).U32(100);
         FxLevel(f);
       }},
      {"fire version 2 puts its quad and option into the base",
       [](ByteFixture& f) {
         f.Level(u"TQ_FireFX", 2);
         // Twelve floats make four corners of three coordinates, so the last corner must read back
         // as (10, 11, 12).
         for (int i = 1; i <= 12; ++i) f.F32(float(i));
         FireFields(f);
         f.I32(5);
         FireScales(f);
         // The base level follows the fire's own fields in the stream and is loaded after them. It
         // is written as version 2 here because a newer one would bring a quad of its own and
         // replace the one just read.
         FxLevel(f, 2);
       },
       [](TQ_ABObj_Constructor& o) {
         auto& fx = As<TQ_FireFX>(o);
         ExpectFireFields(fx);
         EXPECT_EQ(fx.quad.corners[3].value, (Vec3{10, 11, 12}));
         EXPECT_EQ(fx.quadOption.value, 5);
       },
       [=](ByteFixture& f) {
         // The quad and its option have left the fire level and now appear in the version 4 base
         // level, so nothing is lost although the fire level is shorter.
         f.Level(u"TQ_FireFX", 3);
         FireFields(f);
         FireScales(f);
         FxLevel(f, 4, oldBaseWritten);
       }},
      {"fire version 3", fire3, [](TQ_ABObj_Constructor& o) { ExpectFireFields(As<TQ_FireFX>(o)); }},
      {"cloud",
       [](ByteFixture& f) {
         // Two colours and two picture links come first, then eight numbers, then the direction
         // and base levels. The links have different paths and numbers, so swapping the two
         // pictures fails the key checks.
         f.Level(u"TQ_CloudFX", 1).U32(0x000000FF).U32(0x00FFFFFF).Wide(u"cloud.png").U32(4).U32(0);
         f.Wide(u"other.png").U32(5).U32(0).U32(10).U32(20).U32(50).U32(4).U32(30).I32(1).U32(6).U32(7);
         Direction(f);
         FxLevel(f);
       },
       [](TQ_ABObj_Constructor& o) {
         auto& fx = As<TQ_CloudFX>(o);
         EXPECT_EQ(fx.firstColour.value, 0x000000FFu);
         EXPECT_EQ(fx.cloudPicture.Key(), (LinkKey{u"cloud.png", 4}));
         EXPECT_EQ(fx.secondPicture.Key(), (LinkKey{u"other.png", 5}));
         EXPECT_FLOAT_EQ(fx.threshold.result, 1.2f);
         EXPECT_FLOAT_EQ(fx.density.result, 0.4f);
         EXPECT_FLOAT_EQ(fx.scroll.horizontalScale.result, 2.0f);
         EXPECT_FLOAT_EQ(fx.scroll.height.result, 1.0f);
         EXPECT_FLOAT_EQ(fx.scroll.shift.result, 0.3f);
         EXPECT_EQ(fx.scroll.mirror.value, 1);
         // This result has an offset: the stored 6 gives 1.6, while the 7 after it gives a plain
         // 0.07.
         EXPECT_FLOAT_EQ(fx.scroll.fourth.result, 1.6f);
         EXPECT_FLOAT_EQ(fx.scroll.fifth.result, 0.07f);
       }},
      {"heat",
       [](ByteFixture& f) { FxLevel(f.Level(u"TQ_HeatDistortion", 1).U32(20).U32(25).U32(100)); },
       [](TQ_ABObj_Constructor& o) {
         auto& fx = As<TQ_HeatDistortion>(o);
         EXPECT_FLOAT_EQ(fx.shimmer.result, 0.02f);
         EXPECT_FLOAT_EQ(fx.strength.result, 0.05f);
         // The tolerance is wider than the few rounding steps EXPECT_FLOAT_EQ allows, leaving room
         // for rounding in how 0.1 is worked out from 100.
         EXPECT_NEAR(fx.bumpScale.result, 0.1f, 1e-6f);
       }},
      {"bump",
       [](ByteFixture& f) {
         f.Level(u"TQ_BumpFX", 1).I32(0).I32(3).U32(50).Wide(u"relief.png").U32(9).U32(0).U32(90).U32(180).U32(25);
         FxLevel(f);
       },
       [](TQ_ABObj_Constructor& o) {
         auto& fx = As<TQ_BumpFX>(o);
         EXPECT_EQ(fx.animationMode.value, 0);
         EXPECT_EQ(fx.waveType.value, 3);
         EXPECT_FLOAT_EQ(fx.strength.result, 5.0f);
         EXPECT_EQ(fx.bumpPicture.Key(), (LinkKey{u"relief.png", 9}));
         // Angles are stored in whole degrees and kept in radians as well: 90 gives pi / 2 and 180
         // gives pi.
         EXPECT_NEAR(fx.elevation.radians, 1.5707964f, 1e-6f);
         EXPECT_NEAR(fx.azimuth.radians, 3.1415927f, 1e-6f);
         EXPECT_FLOAT_EQ(fx.animationSpeed.result, 0.5f);
       }},
  };
}

TEST(FxWaterStoredForm, WavesWaterAndWaterfall) { RunCases(WaterCases()); }
TEST(FxPerspStoredForm, PerspectiveStretchAndOstrel) { RunCases(ShapeCases()); }
TEST(FxFireStoredForm, FireCloudHeatAndBump) { RunCases(FireCases()); }

// The underwater level is read by the picture renderer that holds it: its own
// Save and Load meet, and at top level the name is unknown, refusing the load.
TEST(FxWaterStoredForm, UnderwaterLevelIsReadOnlyByItsHolder) {
  TQ_UnderwaterFX fx;
  fx.amplitude.SetValue(80);
  fx.wavelength.SetValue(10);
  const std::string bytes = Saved(fx);
  // Only the start of the saved bytes is laid out by hand, up to the header of the base level,
  // which shows that the base is nested at version 4. The contents of the base are covered by the
  // round trip below.
  ByteFixture level;
  level.Level(u"TQ_UnderwaterFX", 1).U32(80).U32(10).Level(u"TQ_FX_Constructor", 4);
  EXPECT_EQ(bytes.substr(0, level.Size()), level.Str());

  MemoryArchive memory(bytes);
  TQ_UnderwaterFX read;
  // Load expects the level header to have been read already, so the caller reads it and passes it
  // on, as a holder must. Zero bytes left afterwards shows that Load took exactly what Save wrote.
  read.Load(memory.archive, memory.archive.ReadLevelHeader());
  EXPECT_EQ(memory.BytesLeft(), 0u);
  // The numbers 80 and 10 give 0.01 and 0.021 here. The waves effect scales its own amplitude and
  // wavelength differently, so its expected results cannot be reused.
  EXPECT_FLOAT_EQ(read.amplitude.result, 0.01f);
  EXPECT_FLOAT_EQ(read.wavelength.result, 0.021f);
  EXPECT_EQ(Saved(read), bytes);

  // The bytes are the ones that have just loaded without trouble, so the throw comes from the name
  // missing in the scene-object family and not from damaged data.
  EXPECT_FALSE(IsStoredClassName(ClassFamily::kSceneObject, TQ_UnderwaterFX::kStoredName));
  EXPECT_ANY_THROW(LoadWhole<TQ_ABObj_Constructor>(bytes));
}

TEST(FxWaterStoredForm, EveryEffectIsReadUnderTheNameItDeclares) {
  // The list is kept by hand: a new effect is covered only once its name is added. The underwater
  // effect stays out because the test above requires its name to be unknown here.
  for (std::u16string_view name :
       {TQ_WavesFX::kStoredName, TQ_WaterFX::kStoredName, TQ_WaterfallFX::kStoredName, TQ_PerspectiveFX::kStoredName,
        TQ_StretchFX::kStoredName, TQ_OstrelLinear::kStoredName, TQ_OstrelRadial::kStoredName,
        TQ_OstrelVortical::kStoredName, TQ_FireFX::kStoredName, TQ_CloudFX::kStoredName,
        TQ_HeatDistortion::kStoredName, TQ_BumpFX::kStoredName})
    EXPECT_TRUE(IsStoredClassName(ClassFamily::kSceneObject, name)) << ToUtf8(name);
}

// Parameters constructors leave to the stream start at zero.
TEST(FxWaterStoredForm, NewEffectsHoldTheirDefaults) {
  // Mostly scaled results are compared, so these checks fail if either a default number or its
  // factor changes. Changing a default also affects old projects, since fields missing from an
  // earlier version can keep what the constructor set, as in the fire version 1 case.
  TQ_WavesFX waves;
  EXPECT_FLOAT_EQ(waves.speed.result, 25.0f);
  EXPECT_EQ(waves.effectFile.Key(), (LinkKey{u"common_res.dll", 77}));
  TQ_WaterFX water;
  EXPECT_FLOAT_EQ(water.scale.result, 0.6f);
  EXPECT_FLOAT_EQ(water.speed.result, 1.0f);
  EXPECT_EQ(water.bumpPicture.Key(), (LinkKey{u"common_res.dll", 89}));
  EXPECT_FLOAT_EQ(TQ_WaterfallFX().speed.result, 0.02f);
  // The waterfall starts with no effect file, whereas the waves and fire effects start with links
  // into common_res.dll.
  EXPECT_TRUE(TQ_WaterfallFX().effectFile.path.empty());
  EXPECT_EQ(TQ_PerspectiveFX().waveType.value, 0);
  EXPECT_EQ(TQ_StretchFX().waveType.value, 0);
  EXPECT_FLOAT_EQ(TQ_StretchFX().speed.result, 0.05f);
  TQ_OstrelVortical vortical;
  EXPECT_EQ(vortical.ellipseAngle.value, 0u);
  EXPECT_EQ(vortical.reverse.value, 0);
  EXPECT_FLOAT_EQ(vortical.speed.result, 0.1f);
  EXPECT_EQ(TQ_CloudFX().scroll.mirror.value, 0);
  EXPECT_FLOAT_EQ(TQ_CloudFX().scale.result, 0.4f);
  EXPECT_FLOAT_EQ(TQ_CloudFX().speed.result, 0.001f);
  EXPECT_EQ(TQ_FireFX().effectFile.Key(), (LinkKey{u"common_res.dll", 92}));
  EXPECT_FLOAT_EQ(TQ_HeatDistortion().shimmer.result, 0.001f);
  TQ_BumpFX bump;
  EXPECT_EQ(bump.elevation.value, 45u);
  EXPECT_FLOAT_EQ(bump.strength.result, 10.0f);
  EXPECT_FLOAT_EQ(bump.animationSpeed.result, 1.0f);
}

}  // namespace
}  // namespace zor::test
