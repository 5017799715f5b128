// The stored forms of the image effects, from bytes laid out by hand: every
// version a reader tells apart, read through the scene-object registry,
// written back as the newest version, and refused when cut short.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/io/class_names.h"
#include "fx/effects/background_copy.h"
#include "fx/effects/bend_fx.h"
#include "fx/effects/blure_fx.h"
#include "fx/effects/color_shift_fx.h"
#include "fx/effects/day_to_night.h"
#include "fx/effects/erase_layer_fx.h"
#include "fx/effects/expand_fx.h"
#include "fx/effects/light_fx.h"
#include "fx/effects/light_fx_ii.h"
#include "fx/effects/light_wave_fx.h"
#include "fx/effects/move_fx.h"
#include "fx/effects/pattern_brush.h"
#include "fx/effects/radial_wave_fx.h"
#include "fx/effects/rotation_fx.h"
#include "fx/effects/saturation_fx.h"
#include "tests/fx/base/fx_fixture.h"

namespace zor::test {
namespace {

// The object that a version 2 background copy names as its source. It goes into the bytes as text
// through GuidToText and is compared as a Guid once read.
const Guid kSourceGuid{0x11111111, 0x2222, 0x3333, {4, 4, 5, 5, 6, 6, 7, 7}};

// Takes the version as read, so bytes marked 5 are checked here as 4. Each field tied to a version
// has two expected values: the stored one from the version that introduced it, and the
// constructor's default below that. The other fields are expected to be the same in all versions.
// The speed of 7 comes out as 7.0 because TQ_LightFX leaves it unscaled, while other effects
// multiply it by a factor of their own.
void ExpectBaseFields(const TQ_FX_Constructor& fx, uint32_t version) {
  SCOPED_TRACE(testing::Message() << "base level version " << version);
  EXPECT_FLOAT_EQ(fx.speed.result, 7.0f);
  EXPECT_EQ(fx.mode.value, 2);
  EXPECT_EQ(fx.maskGuid, kMaskGuid);
  EXPECT_EQ(fx.maskName, u"mask");
  EXPECT_EQ(fx.maskFlag, 0);
  EXPECT_EQ(fx.effectFile.path, u"fx.bin");
  EXPECT_EQ(fx.effectFile.id, 0x0123456789ABCDEF);
  // Scale arrives with version 2. The stored 25 gives a result of 0.5 and the default 50 gives
  // 1.0, so the result is the value divided by 50.
  EXPECT_EQ(fx.scale.value, version >= 2 ? 25u : 50u);
  EXPECT_FLOAT_EQ(fx.scale.result, version >= 2 ? 0.5f : 1.0f);
  EXPECT_EQ(fx.quad.corners[3].value, version >= 3 ? (Vec3{310, 220, 0}) : Vec3{});
  EXPECT_EQ(fx.quadOption.value, version >= 3 ? 9 : 0);
  // Phase arrives with version 4 and is a percentage of a full turn: 25 gives a quarter turn,
  // about 1.5708 radians.
  EXPECT_EQ(fx.phase.value, version >= 4 ? 25u : 0u);
  EXPECT_NEAR(fx.phase.result, version >= 4 ? 1.5707965f : 0.0f, 1e-6f);
  EXPECT_EQ(fx.name, u"effect");
  EXPECT_EQ(fx.depth.value, 80u);
  EXPECT_EQ(fx.guid, kObjectGuid);
}

// A base level written back: version 4, with what older versions left at their defaults.
FxLevelValues WrittenFrom(uint32_t version) {
  // Starts from the fixture's stored values and puts back the default for each field the given
  // version lacks. The checks are cumulative: version 1 resets scale, quad, quad option and phase,
  // version 3 resets phase alone, and version 4 resets nothing. These defaults must agree with the
  // ones ExpectBaseFields expects.
  FxLevelValues v;
  if (version < 2) v.scale = 50;
  if (version < 3) {
    v.quad = {};
    v.quadOption = 0;
  }
  if (version < 4) v.phase = 0;
  return v;
}

// Runs the base level through TQ_LightFX, whose own level adds just two fields, so that
// differences between versions come from the base level.
std::vector<StoredCase> BaseCases() {
  std::vector<StoredCase> cases;
  for (uint32_t version : {1u, 2u, 3u, 4u, 5u}) {
    // Version 5 stands for a version newer than the reader knows. It is expected to be read like
    // version 4 and written back marked 4.
    const uint32_t read = version > 4 ? 4 : version;
    // A case holds a name, a function that lays out the input bytes, one that checks the object
    // read from them, and one that lays out the bytes expected back. The lambdas capture by value
    // because they run after this loop and function have ended; references to version and read
    // would dangle.
    cases.push_back({"base level", [=](ByteFixture& f) { FxLevel(f.Level(u"TQ_LightFX", 1).U32(55).I32(2), version); },
                     [=](TQ_ABObj_Constructor& o) {
                       auto& fx = As<TQ_LightFX>(o);
                       ExpectBaseFields(fx, read);
                       EXPECT_FLOAT_EQ(fx.intensity.result, 0.55f);
                       EXPECT_EQ(fx.pulseMode.value, 2);
                     },
                     [=](ByteFixture& f) { FxLevel(f.Level(u"TQ_LightFX", 1).U32(55).I32(2), 4, WrittenFrom(read)); }});
  }
  return cases;
}

// Levels are laid out from the most derived class down to the base. A light wave is therefore its
// own level, then the TQ_LightFX_II level, then the base effect level, each with its own version
// number. Cases without a last function start from bytes already in the form that is written back.
std::vector<StoredCase> LightCases() {
  // Versions before 3 carry no pass choice, and write back choice 0.
  auto light2 = [](ByteFixture& f, uint32_t version, int32_t blend, const FxLevelValues& base = {}, int32_t pass = 1) {
    // The field order here is the stored order: intensity, pulse mode, blend mode, colour, then
    // the pass choice from version 3 on. The base level must follow directly after them.
    f.Level(u"TQ_LightFX_II", version).U32(30).I32(3).I32(blend).U32(0x00FF8040);
    if (version >= 3) f.I32(pass);
    FxLevel(f, 4, base);
  };
  // The base level expected back from a version 1 light. Whatever link its bytes carry, it ends up
  // on effect 190 of common_res.dll. The 64-bit id is stored as two 32-bit halves, so the high
  // half has to be cleared as well, or part of the fixture's id would remain.
  FxLevelValues module;
  module.effectPath = u"common_res.dll";
  module.effectIdLow = 190;
  module.effectIdHigh = 0;
  // Takes the light by reference to TQ_LightFX_II, so the light wave cases can check their
  // inherited part with it too. The flag tells whether the link should be the replaced one (true)
  // or the one stored in the bytes (false).
  auto checkLight2 = [](TQ_LightFX_II& fx, int32_t blend, int32_t pass, bool module) {
    EXPECT_FLOAT_EQ(fx.intensity.result, 0.3f);
    EXPECT_EQ(fx.pulseMode.value, 3);
    EXPECT_EQ(fx.blendMode.value, blend);
    EXPECT_EQ(fx.lightColour.value, 0x00FF8040u);
    EXPECT_EQ(fx.passChoice.value, pass);
    EXPECT_EQ(fx.effectFile.path, module ? u"common_res.dll" : u"fx.bin");
    EXPECT_EQ(fx.effectFile.id, module ? 190 : 0x0123456789ABCDEF);
  };
  return {
      {"light II version 1 takes effect 190 and blend 4 for 3",
       [=](ByteFixture& f) { light2(f, 1, 3); },
       [=](TQ_ABObj_Constructor& o) { checkLight2(As<TQ_LightFX_II>(o), 4, 0, true); },
       [=](ByteFixture& f) { light2(f, 3, 4, module, 0); }},
      {"light II version 1 keeps other blends", [=](ByteFixture& f) { light2(f, 1, 5); },
       [=](TQ_ABObj_Constructor& o) { checkLight2(As<TQ_LightFX_II>(o), 5, 0, true); },
       [=](ByteFixture& f) { light2(f, 3, 5, module, 0); }},
      {"light II version 2 keeps its blend and link", [=](ByteFixture& f) { light2(f, 2, 3); },
       [=](TQ_ABObj_Constructor& o) { checkLight2(As<TQ_LightFX_II>(o), 3, 0, false); },
       [=](ByteFixture& f) { light2(f, 3, 3, {}, 0); }},
      {"light II version 3", [=](ByteFixture& f) { light2(f, 3, 2); },
       [=](TQ_ABObj_Constructor& o) { checkLight2(As<TQ_LightFX_II>(o), 2, 1, false); }},
      {"light wave version 1",
       [=](ByteFixture& f) {
         // The six floats are two points, start (1, 2, 3) and end (4, 5, 6), followed by the band
         // count of 12. Version 1 stops there; version 2 adds the one-way flag, which is expected
         // to be 0 after reading version 1.
         f.Level(u"TQ_LightWaveFX", 1).F32(1).F32(2).F32(3).F32(4).F32(5).F32(6).U32(12);
         light2(f, 3, 0);
       },
       [=](TQ_ABObj_Constructor& o) {
         auto& fx = As<TQ_LightWaveFX>(o);
         EXPECT_EQ(fx.startPoint.value, (Vec3{1, 2, 3}));
         EXPECT_EQ(fx.endPoint.value, (Vec3{4, 5, 6}));
         EXPECT_EQ(fx.bandCount.value, 12u);
         EXPECT_EQ(fx.oneWay.value, 0);
         // The light wave scales the base speed by 0.02, so the stored 7 gives 0.14 where
         // TQ_LightFX gives 7.0.
         EXPECT_FLOAT_EQ(fx.speed.result, 7 * 0.02f);
         checkLight2(fx, 0, 1, false);
       },
       [=](ByteFixture& f) {
         f.Level(u"TQ_LightWaveFX", 2).F32(1).F32(2).F32(3).F32(4).F32(5).F32(6).U32(12).I32(0);
         light2(f, 3, 0);
       }},
      {"light wave version 2 over a version 1 light",
       [=](ByteFixture& f) {
         f.Level(u"TQ_LightWaveFX", 2).F32(1).F32(2).F32(3).F32(4).F32(5).F32(6).U32(0).I32(1);
         // An old inner level under a newest outer one. The light's version 1 rules must still
         // apply, turning blend 3 into 4 and replacing the link, because each level is converted
         // by its own version. Both levels are then written back in their newest form.
         light2(f, 1, 3);
       },
       [=](TQ_ABObj_Constructor& o) {
         auto& fx = As<TQ_LightWaveFX>(o);
         EXPECT_EQ(fx.bandCount.value, 0u);
         EXPECT_EQ(fx.oneWay.value, 1);
         checkLight2(fx, 4, 0, true);
       },
       [=](ByteFixture& f) {
         f.Level(u"TQ_LightWaveFX", 2).F32(1).F32(2).F32(3).F32(4).F32(5).F32(6).U32(0).I32(1);
         light2(f, 3, 4, module, 0);
       }},
      {"colour shift",
       [](ByteFixture& f) { FxLevel(f.Level(u"TQ_ColorShiftFX", 1).I32(5).U32(60).U32(70).U32(150).U32(40)); },
       [](TQ_ABObj_Constructor& o) {
         auto& fx = As<TQ_ColorShiftFX>(o);
         EXPECT_EQ(fx.waveType.value, 5);
         // The factors differ by field. Hue amplitude is in steps of 0.005, so 60 gives 0.3, while
         // hue shift is in hundredths, so 70 gives 0.7.
         EXPECT_FLOAT_EQ(fx.hueAmplitude.result, 0.3f);
         EXPECT_FLOAT_EQ(fx.hueShift.result, 0.7f);
         // Saturation and value shifts are stored around 100 so that an unsigned number can
         // express both signs: 150 gives (150 - 100) / 100 = 0.5, and 40 gives -0.6.
         EXPECT_FLOAT_EQ(fx.saturationShift.result, 0.5f);
         EXPECT_FLOAT_EQ(fx.valueShift.result, -0.6f);
         EXPECT_FLOAT_EQ(fx.speed.result, 7 * 0.02f);
       }},
      {"saturation wave",
       [](ByteFixture& f) { FxLevel(f.Level(u"TQ_SaturationWaveFX", 1).I32(1).U32(33).U32(80).U32(90).U32(250)); },
       [](TQ_ABObj_Constructor& o) {
         auto& fx = As<TQ_SaturationWaveFX>(o);
         EXPECT_EQ(fx.waveMode.value, 1);
         EXPECT_EQ(fx.reservedLevel.value, 33u);
         EXPECT_FLOAT_EQ(fx.saturation.result, 0.8f);
         EXPECT_EQ(fx.direction.value, 90u);
         EXPECT_NEAR(fx.direction.direction.y, 1.0f, 1e-6f);  // recomputed from the angle
         EXPECT_EQ(fx.bandWidth.value, 250u);
       }},
      {"saturation",
       [](ByteFixture& f) {
         // TQ_SaturationFX has no fields of its own, yet its level header must be there before the
         // TQ_SaturationWaveFX level that holds the data.
         f.Level(u"TQ_SaturationFX", 1);
         FxLevel(f.Level(u"TQ_SaturationWaveFX", 1).I32(3).U32(50).U32(100).U32(0).U32(0));
       },
       [](TQ_ABObj_Constructor& o) {
         auto& fx = As<TQ_SaturationFX>(o);
         EXPECT_EQ(fx.waveMode.value, 3);
         EXPECT_EQ(fx.bandWidth.value, 0u);
         // The speed factor here is 0.1, so the stored 7 gives 0.7.
         EXPECT_FLOAT_EQ(fx.speed.result, 0.7f);
       }},
      {"day to night",
       [](ByteFixture& f) {
         // The four floats are the soft light's finished colour, stored next to the hue,
         // saturation and brightness. They are chosen by hand, so a reader that derived the colour
         // from those three would fail the comparison below.
         f.Level(u"TQ_DayToNight", 1).U32(0x00204080).U32(200).U32(30).U32(40).F32(0.1f).F32(0.2f).F32(0.3f).F32(0.4f);
         FxLevel(f.U32(45));
       },
       [](TQ_ABObj_Constructor& o) {
         auto& fx = As<TQ_DayToNight>(o);
         EXPECT_EQ(fx.multiplyColour.value, 0x00204080u);
         EXPECT_EQ(fx.softLight.hue.value, 200u);
         EXPECT_EQ(fx.softLight.saturation.value, 30u);
         EXPECT_EQ(fx.softLight.brightness.value, 40u);
         EXPECT_EQ(fx.softLight.colour, (RgbaF{0.1f, 0.2f, 0.3f, 0.4f}));  // as stored, not recomputed
         EXPECT_FLOAT_EQ(fx.desaturation.result, 0.45f);
       }},
  };
}

std::vector<StoredCase> LayerCases() {
  // Writes the source rectangle's four edges and two anchors, then the vertical and horizontal
  // flags. The source object's text follows from version 2 on; a version 1 reader must go straight
  // to the base level.
  auto copy = [](ByteFixture& f, uint32_t version) {
    f.Level(u"TQ_BackgroundCopy", version).I32(1).I32(2).I32(3).I32(4).I32(100).I32(-50).I32(1).I32(0);
    if (version >= 2) f.Wide(GuidToText(kSourceGuid));
    FxLevel(f, 4);
  };
  auto pattern = [](ByteFixture& f) {
    // The picture's id is 64 bits wide and is written low half first, as 42 and 0. The flips,
    // angle, scale and two offsets come after it.
    f.Level(u"TQ_PatternBrush", 1).Wide(u"tile.png").U32(42).U32(0).I32(1).I32(0).U32(90).U32(200).U32(50).U32(30);
    FxLevel(f, 4);
  };
  auto checkPattern = [](TQ_PatternBrush& fx) {
    EXPECT_EQ(fx.patternPicture.path, u"tile.png");
    EXPECT_EQ(fx.patternPicture.id, 42);
    EXPECT_EQ(fx.flipVertically.value, 1);
    EXPECT_EQ(fx.flipHorizontally.value, 0);
    EXPECT_EQ(fx.angle.value, 90u);
    EXPECT_FLOAT_EQ(fx.patternScale.result, 2.0f);
    // The horizontal offset changes sign and the vertical one does not: a stored 50 gives -0.5,
    // while 30 gives 0.3. Dropping the sign in either direction would mirror old patterns.
    EXPECT_FLOAT_EQ(fx.offsetX.result, -0.5f);
    EXPECT_FLOAT_EQ(fx.offsetY.result, 0.3f);
    EXPECT_FLOAT_EQ(fx.speed.result, 7 * 0.02f);
  };
  return {
      {"background copy version 1 copies the picture", [=](ByteFixture& f) { copy(f, 1); },
       [](TQ_ABObj_Constructor& o) {
         auto& fx = As<TQ_BackgroundCopy>(o);
         EXPECT_EQ(fx.sourceRect.left.value, 1);
         EXPECT_EQ(fx.sourceRect.bottom.value, 4);
         EXPECT_EQ(fx.sourceRect.anchorX.value, 100);
         EXPECT_EQ(fx.sourceRect.anchorY.value, -50);
         EXPECT_EQ(fx.verticalFlag.value, 1);
         EXPECT_EQ(fx.horizontalFlag.value, 0);
         EXPECT_TRUE(fx.sourceObject.value.IsNull());
       },
       [=](ByteFixture& f) {
         f.Level(u"TQ_BackgroundCopy", 2).I32(1).I32(2).I32(3).I32(4).I32(100).I32(-50).I32(1).I32(0);
         // A copy read without a source is written back with the null Guid spelled out as text,
         // since version 2 always has the field.
         FxLevel(f.Wide(GuidToText(Guid{})), 4);
       }},
      {"background copy version 2", [=](ByteFixture& f) { copy(f, 2); },
       [](TQ_ABObj_Constructor& o) { EXPECT_EQ(As<TQ_BackgroundCopy>(o).sourceObject.value, kSourceGuid); }},
      {"erase layer", [](ByteFixture& f) { FxLevel(f.Level(u"TQ_EraseLayerFX", 1).I32(5)); },
       [](TQ_ABObj_Constructor& o) { EXPECT_EQ(As<TQ_EraseLayerFX>(o).maskSense.value, 5); }},
      {"blur", [](ByteFixture& f) { FxLevel(f.Level(u"TQ_BlureFX", 1).U32(12).I32(3)); },
       [](TQ_ABObj_Constructor& o) {
         auto& fx = As<TQ_BlureFX>(o);
         EXPECT_EQ(fx.radius.value, 12u);
         EXPECT_EQ(fx.radiusWave.value, 3);
         // Blur scales the base speed by 0.04, twice the factor used by the light wave and the
         // pattern brush.
         EXPECT_FLOAT_EQ(fx.speed.result, 7 * 0.04f);
       }},
      {"pattern brush", pattern, [=](TQ_ABObj_Constructor& o) { checkPattern(As<TQ_PatternBrush>(o)); }},
      {"pattern brush twin",
       [=](ByteFixture& f) {
         // The twin is a bare level around a complete TQ_PatternBrush level, so the same bytes and
         // the same checks serve both classes.
         f.Level(u"TQ_PatternBrushC", 1);
         pattern(f);
       },
       [=](TQ_ABObj_Constructor& o) { checkPattern(As<TQ_PatternBrushC>(o)); }},
  };
}

std::vector<StoredCase> GeometryCases() {
  // A direction level with the amount and the angle sits between the move level and the base
  // level. The minimum is written from version 2 on, so the default of 40 has no effect on version
  // 1 bytes.
  auto move = [](ByteFixture& f, uint32_t version, int32_t wave, uint32_t minimum = 40) {
    f.Level(u"TQ_MoveFX", version).I32(wave);
    if (version >= 2) f.U32(minimum);
    FxLevel(f.Level(u"TQ_DirectionBased", 1).U32(80).U32(90), 4);
  };
  auto checkMove = [](TQ_MoveFX& fx, int32_t wave, uint32_t minimum) {
    EXPECT_EQ(fx.waveType.value, wave);
    EXPECT_EQ(fx.amount.value, 80u);
    EXPECT_FLOAT_EQ(fx.amount.result, 0.016f);
    EXPECT_EQ(fx.minimum.value, minimum);
    // Amount and minimum share the factor 0.0002: 80 gives 0.016 and 40 gives 0.008. In version 1
    // the minimum takes over the amount, so both are 80 and the movement has no range to swing
    // through.
    EXPECT_FLOAT_EQ(fx.minimum.result, float(minimum) * 0.0002f);
    EXPECT_EQ(fx.angle.value, 90u);
    // At 90 degrees the move direction points to y = -1, whereas the saturation wave's direction
    // at the same angle points to y = +1. The two must not share one conversion without minding
    // the sign.
    EXPECT_NEAR(fx.direction.y, -1.0f, 1e-6f);
  };
  auto expand = [](ByteFixture& f, uint32_t version) {
    f.Level(u"TQ_ExpandFX", version).U32(60).U32(20).I32(1);
    Centre(f, 320, 240, 1);
    FxLevel(f, 4);
  };
  // Version 1 has just a centre. The amplitude, wavelength, pattern scale and travel flag appear
  // in front of it from version 2 on, so misjudging the version would shift all reads that follow.
  auto radial = [](ByteFixture& f, uint32_t version) {
    f.Level(u"TQ_RadialWaveFX", version);
    if (version >= 2) f.U32(10).U32(20).U32(30).I32(1);
    Centre(f, 5, 6, 7);
    FxLevel(f, 4);
  };
  // The follow flag and the turn angle are inserted between the reverse flag and the centre from
  // version 2 on.
  auto rotation = [](ByteFixture& f, uint32_t version) {
    f.Level(u"TQ_RotationFX", version).U32(2000).U32(45).I32(1);
    if (version >= 2) f.I32(1).U32(90);
    Centre(f, 100, 50, 0);
    FxLevel(f, 4);
  };
  // Both versions have the same layout; they differ in how the wave type is numbered, so the
  // version alone decides whether it is shifted.
  auto bend = [](ByteFixture& f, uint32_t version, int32_t wave) {
    f.Level(u"TQ_BendFX", version).U32(10).U32(20).U32(30).I32(wave);
    Centre(f, 1, 2, 3);
    FxLevel(f, 4);
  };
  return {
      {"move version 1 takes the maximum as minimum and counts waves 3 up", [=](ByteFixture& f) { move(f, 1, 0); },
       [=](TQ_ABObj_Constructor& o) { checkMove(As<TQ_MoveFX>(o), 3, 80); },
       [=](ByteFixture& f) { move(f, 3, 3, 80); }},
      {"move version 2 counts waves 3 up", [=](ByteFixture& f) { move(f, 2, 1); },
       [=](TQ_ABObj_Constructor& o) { checkMove(As<TQ_MoveFX>(o), 4, 40); }, [=](ByteFixture& f) { move(f, 3, 4); }},
      {"move version 3", [=](ByteFixture& f) { move(f, 3, 0); },
       [=](TQ_ABObj_Constructor& o) { checkMove(As<TQ_MoveFX>(o), 0, 40); }},
      {"expand version 1 counts waves 2 up", [=](ByteFixture& f) { expand(f, 1); },
       [](TQ_ABObj_Constructor& o) {
         auto& fx = As<TQ_ExpandFX>(o);
         // Version 1 wave types move up by 2 here, so 1 becomes 3, while the move and bend effects
         // move theirs up by 3. The shift must happen once: the value is written back as 3 under
         // version 2, which is read unshifted.
         EXPECT_EQ(fx.waveType.value, 3);
         EXPECT_FLOAT_EQ(fx.maximum.result, 0.3f);
         EXPECT_FLOAT_EQ(fx.minimum.result, 0.1f);
         EXPECT_EQ(fx.centre.value, (Vec3{320, 240, 1}));
       },
       [=](ByteFixture& f) {
         f.Level(u"TQ_ExpandFX", 2).U32(60).U32(20).I32(3);
         Centre(f, 320, 240, 1);
         FxLevel(f, 4);
       }},
      {"expand version 2", [=](ByteFixture& f) { expand(f, 2); },
       [](TQ_ABObj_Constructor& o) { EXPECT_EQ(As<TQ_ExpandFX>(o).waveType.value, 1); }},
      {"radial wave version 1 keeps its defaults", [=](ByteFixture& f) { radial(f, 1); },
       [](TQ_ABObj_Constructor& o) {
         auto& fx = As<TQ_RadialWaveFX>(o);
         // These results belong to the default 50 in each of the three fields, the same 50s
         // expected in the bytes written back.
         EXPECT_FLOAT_EQ(fx.amplitude.result, 0.0125f);
         EXPECT_FLOAT_EQ(fx.wavelength.result, 0.006f);
         EXPECT_FLOAT_EQ(fx.patternScale.result, 75.0f);
         EXPECT_EQ(fx.travel.value, 0);
         EXPECT_EQ(fx.centre.value, (Vec3{5, 6, 7}));
       },
       [=](ByteFixture& f) {
         f.Level(u"TQ_RadialWaveFX", 3).U32(50).U32(50).U32(50).I32(0);
         Centre(f, 5, 6, 7);
         FxLevel(f, 4);
       }},
      {"radial wave version 3", [=](ByteFixture& f) { radial(f, 3); },
       [](TQ_ABObj_Constructor& o) {
         auto& fx = As<TQ_RadialWaveFX>(o);
         // With the version 1 case these give two points for each conversion. Amplitude is value ×
         // 0.00025 (10 gives 0.0025). Wavelength fits 0.001 + value × 0.0001 (20 gives 0.003, 50
         // gives 0.006). Pattern scale fits value + 25 (30 gives 55, 50 gives 75).
         EXPECT_FLOAT_EQ(fx.amplitude.result, 0.0025f);
         EXPECT_FLOAT_EQ(fx.wavelength.result, 0.003f);
         EXPECT_FLOAT_EQ(fx.patternScale.result, 55.0f);
         EXPECT_EQ(fx.travel.value, 1);
       }},
      {"rotation version 1 neither follows nor turns", [=](ByteFixture& f) { rotation(f, 1); },
       [](TQ_ABObj_Constructor& o) {
         auto& fx = As<TQ_RotationFX>(o);
         // Stretch is stored in thousandths, so 2000 gives 2.0.
         EXPECT_FLOAT_EQ(fx.stretch.result, 2.0f);
         EXPECT_EQ(fx.axisAngle.value, 45u);
         EXPECT_EQ(fx.reverse.value, 1);
         EXPECT_EQ(fx.followVisibility.value, 0);
         EXPECT_EQ(fx.turn.value, 0u);
       },
       [=](ByteFixture& f) {
         f.Level(u"TQ_RotationFX", 2).U32(2000).U32(45).I32(1).I32(0).U32(0);
         Centre(f, 100, 50, 0);
         FxLevel(f, 4);
       }},
      {"rotation version 2", [=](ByteFixture& f) { rotation(f, 2); },
       [](TQ_ABObj_Constructor& o) {
         auto& fx = As<TQ_RotationFX>(o);
         EXPECT_EQ(fx.followVisibility.value, 1);
         // The turn is stored in degrees and its result is in radians, so 90 gives about half of
         // pi.
         EXPECT_NEAR(fx.turn.result, 1.5707961f, 1e-6f);
       }},
      {"bend version 1 counts waves 3 up", [=](ByteFixture& f) { bend(f, 1, 0); },
       [](TQ_ABObj_Constructor& o) {
         auto& fx = As<TQ_BendFX>(o);
         EXPECT_EQ(fx.waveType.value, 3);
         // Maximum and minimum use the factor 0.002 (10 gives 0.02, 20 gives 0.04), and the bend
         // itself uses 0.02 (30 gives 0.6). Nothing reorders a maximum that is below its minimum.
         EXPECT_FLOAT_EQ(fx.maximum.result, 0.02f);
         EXPECT_FLOAT_EQ(fx.minimum.result, 0.04f);
         EXPECT_FLOAT_EQ(fx.bend.result, 0.6f);
       },
       [=](ByteFixture& f) { bend(f, 2, 3); }},
      {"bend version 2", [=](ByteFixture& f) { bend(f, 2, 0); },
       [](TQ_ABObj_Constructor& o) { EXPECT_EQ(As<TQ_BendFX>(o).waveType.value, 0); }},
      {"a wave type near the top wraps as the stored value does", [=](ByteFixture& f) { bend(f, 1, 0x7FFFFFFF); },
       [](TQ_ABObj_Constructor& o) { EXPECT_EQ(As<TQ_BendFX>(o).waveType.value, int32_t(0x80000002u)); },
       [=](ByteFixture& f) { bend(f, 2, int32_t(0x80000002u)); }},
  };
}

TEST(FxStoredForm, BaseLevelByVersion) { RunCases(BaseCases()); }
TEST(FxStoredForm, LightAndColourEffects) { RunCases(LightCases()); }
TEST(FxStoredForm, LayerCopyBlurAndPatternEffects) { RunCases(LayerCases()); }
TEST(FxStoredForm, DirectionAndCentreEffects) { RunCases(GeometryCases()); }

TEST(FxStoredForm, EveryEffectIsReadUnderTheNameItDeclares) {
  // The typed null pointer just carries the class into the generic lambda and is never
  // dereferenced, so no effect is constructed.
  auto expect = [](auto* typed) {
    using T = std::remove_pointer_t<decltype(typed)>;
    const std::string name = ToUtf8(T::kStoredName);
    EXPECT_TRUE(IsStoredClassName(ClassFamily::kSceneObject, T::kStoredName)) << name;
    // Comparing addresses shows that the name leads to this very class's reader. A name that is
    // missing from the registry, or taken by another class, would fail here.
    const auto* reader = &IOF_Virtual_ReaderT_II<T, TQ_ABObj_Constructor>::Instance();
    EXPECT_EQ(IOF_Virtual_ReaderII<TQ_ABObj_Constructor>::Find(T::kStoredName), reader) << name;
  };
  expect(static_cast<TQ_LightFX*>(nullptr));
  expect(static_cast<TQ_LightFX_II*>(nullptr));
  expect(static_cast<TQ_LightWaveFX*>(nullptr));
  expect(static_cast<TQ_ColorShiftFX*>(nullptr));
  expect(static_cast<TQ_SaturationWaveFX*>(nullptr));
  expect(static_cast<TQ_SaturationFX*>(nullptr));
  expect(static_cast<TQ_DayToNight*>(nullptr));
  expect(static_cast<TQ_BackgroundCopy*>(nullptr));
  expect(static_cast<TQ_EraseLayerFX*>(nullptr));
  expect(static_cast<TQ_BlureFX*>(nullptr));
  expect(static_cast<TQ_PatternBrush*>(nullptr));
  expect(static_cast<TQ_PatternBrushC*>(nullptr));
  expect(static_cast<TQ_MoveFX*>(nullptr));
  expect(static_cast<TQ_ExpandFX*>(nullptr));
  expect(static_cast<TQ_RadialWaveFX*>(nullptr));
  expect(static_cast<TQ_RotationFX*>(nullptr));
  expect(static_cast<TQ_BendFX*>(nullptr));
}

// New effects: the constructors' defaults.
TEST(FxStoredForm, NewEffectsHoldTheirDefaults) {
  TQ_LightFX light;
  EXPECT_FLOAT_EQ(light.speed.result, 40.0f);
  EXPECT_EQ(light.mode.value, 0);
  EXPECT_FLOAT_EQ(light.scale.result, 1.0f);
  EXPECT_EQ(light.phase.result, 0.0f);
  EXPECT_EQ(light.maskFlag, 1);
  EXPECT_TRUE(light.maskName.empty());
  EXPECT_FALSE(light.maskGuid.IsNull());
  // A new effect gets a mask Guid of its own, so a second one must differ from the first. A fixed
  // default would pass the null check above but fail here.
  EXPECT_NE(light.maskGuid, TQ_LightFX().maskGuid);
  EXPECT_FALSE(light.GetMaskTexture());
  EXPECT_EQ(light.effectFile.Key(), (LinkKey{u"common_res.dll", 76}));
  EXPECT_FLOAT_EQ(light.intensity.result, 0.4f);

  EXPECT_EQ(TQ_LightFX_II().effectFile.path, u"");
  // One step of the stored speed at this effect's factor of 0.02; the blur's default below is
  // likewise one step of 0.04.
  EXPECT_FLOAT_EQ(TQ_LightWaveFX().speed.result, 0.02f);
  EXPECT_FLOAT_EQ(TQ_ColorShiftFX().speed.result, 1.0f);
  EXPECT_FLOAT_EQ(TQ_SaturationWaveFX().speed.result, 0.5f);
  EXPECT_FLOAT_EQ(TQ_SaturationFX().speed.result, 5.0f);
  EXPECT_EQ(TQ_SaturationFX().bandWidth.value, 0u);
  EXPECT_EQ(TQ_BackgroundCopy().effectFile.id, 75);
  EXPECT_EQ(TQ_EraseLayerFX().mode.value, 2);
  EXPECT_FLOAT_EQ(TQ_BlureFX().speed.result, 0.04f);
  TQ_PatternBrush pattern;
  EXPECT_FLOAT_EQ(pattern.speed.result, 1.0f);
  EXPECT_FLOAT_EQ(pattern.patternScale.result, 1.0f);
  EXPECT_EQ(pattern.timing.timeMode.value, 1);
  EXPECT_EQ(pattern.effectFile.id, 78);
  TQ_MoveFX move;
  // The factors from the stored cases put this default at 50 steps of 0.0002. The expand maximum
  // below is also 50 steps, of 0.005 each.
  EXPECT_FLOAT_EQ(move.amount.result, 0.01f);
  EXPECT_EQ(move.effectFile.id, 91);
  EXPECT_FLOAT_EQ(TQ_ExpandFX().maximum.result, 0.25f);
  EXPECT_FLOAT_EQ(TQ_RadialWaveFX().speed.result, 50.0f);
  TQ_RotationFX rotation;
  EXPECT_FLOAT_EQ(rotation.speed.result, 0.005f);
  EXPECT_EQ(rotation.timing.value, ZOR_SmartTiming::kManual);
  EXPECT_EQ(rotation.axisAngle.value, 0u);
  EXPECT_FLOAT_EQ(TQ_BendFX().speed.result, 0.02f);
}

}  // namespace
}  // namespace zor::test
