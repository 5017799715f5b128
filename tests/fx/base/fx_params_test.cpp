// What each image effect hands its shader over scripted frames: the first
// frame (no step), a step, time running back (no step), a jump of 5 s (a
// fifth of a second's step), with the visibility going from 0 to 1. The
// picture is 1000 x 500.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "core/math/matrix.h"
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

using Floats = std::vector<float>;

// The time goes to Update as it stands; the visibility is written into the effect's timeline
// beforehand.
struct Frame {
  float time, visibility;
};
// Effect time after each frame, in seconds of speed 1: 0, 0.2, 0.2, 0.4.
constexpr Frame kScript[] = {{3.0f, 0.0f}, {4.0f, 0.5f}, {3.5f, 1.0f}, {8.5f, 1.0f}};
// Running totals, not single steps, index for index with kScript. From 3.0 to 4.0 is a whole
// second but counts as 0.2; back to 3.5 adds nothing; on to 8.5 adds another capped 0.2, giving
// 0.4.
constexpr float kSteps[] = {0.0f, 0.2f, 0.2f, 0.4f};

// A parameter that was not sent comes back from Last as an empty list, so the size check reports
// it before an element is read. The ASSERT leaves this helper only; the calling test goes on.
void ExpectNear(const Floats& got, const Floats& want, float tolerance, const char* name) {
  ASSERT_EQ(got.size(), want.size()) << name;
  for (size_t i = 0; i < want.size(); ++i) {
    // Two equal infinities differ by NaN, which lies within no tolerance, so an expected infinity
    // is compared for equality.
    if (std::isinf(want[i]))
      EXPECT_EQ(got[i], want[i]) << name << "[" << i << "]";
    else
      EXPECT_NEAR(got[i], want[i], tolerance) << name << "[" << i << "]";
  }
}

// Two ways to drive an effect: the scripted frames, or one draw at a known phase. Both take the
// recorder that Record has put into that same effect; with another one the checks would look at
// draws that went elsewhere.
class FxParams : public FxRecordingTest {
 protected:
  // Runs the script; `check` gets the frame's index, effect time (speed
  // included) and visibility after each update and draw.
  template <class Check>
  void Script(TQ_FX_Constructor& fx, NamedRecordingEffect& effect, Check&& check) {
    // An infinite last time makes the first frame look like time running back, so it adds no step.
    // Without this reset, a Script run after Once would start from a last time of 0, take 3.0 as a
    // jump and put each total 0.2 too high.
    fx.speed.totalTime = 0;
    fx.speed.lastTime = std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < std::size(kScript); ++i) {
      SCOPED_TRACE(testing::Message() << "frame " << i);
      // Set before Update as well as Render, because some effects use the visibility while
      // updating: the rotation works out its angle there.
      fx.Timeline()->value = kScript[i].visibility;
      // Drops the previous frame's records, so a parameter the effect stops sending shows up as
      // missing instead of passing with an old value.
      effect.Forget();
      fx.Update(kScript[i].time);
      fx.Render(renderer_);
      EXPECT_NEAR(fx.EffectTime(), kSteps[i] * fx.speed.result, 1e-4f);
      check(i, fx.EffectTime(), kScript[i].visibility);
    }
  }
  // Draws once at effect time 0 and full visibility.
  void Once(TQ_FX_Constructor& fx, NamedRecordingEffect& effect) {
    effect.Forget();
    fx.Timeline()->value = 1.0f;
    // After a restart the clock counts from 0, so the update to time 0 adds no step and the waves
    // stand at the start of their phase.
    fx.Restart();
    fx.Update(0);
    fx.Render(renderer_);
  }
};

TEST_F(FxParams, LightPulsesItsMultiplier) {
  TQ_LightFX fx;
  auto effect = Record(fx);
  Once(fx, *effect);
  EXPECT_NEAR(effect->Last("multiplier")[0], 0.2f, 1e-6f);  // new, time 0, shown
  // The sine is moved from -1..1 to 0..1, then scaled by 0.4 and the visibility. Frame 0 therefore
  // gives 0, and at full visibility the value stays between 0 and 0.4.
  Script(fx, *effect, [&](size_t, float t, float v) {
    EXPECT_NEAR(effect->Last("multiplier")[0], 0.4f * (std::sin(0.2f * t) + 1) * 0.5f * v, 1e-5f);
  });
  fx.pulseMode.value = 1;  // thresholded: 0.5 is not above one half
  Once(fx, *effect);
  EXPECT_EQ(effect->Last("multiplier")[0], 0.0f);
  fx.pulseMode.value = 7;
  Once(fx, *effect);
  // The noise has no formula to compare with here, so the test holds it to its range: a factor
  // from 0 to 1, times 0.4, at full visibility.
  const float noise = effect->Last("multiplier")[0];
  EXPECT_GE(noise, 0.0f);
  EXPECT_LE(noise, 0.4f);
  EXPECT_EQ(effect->techniques.back(), "Main");
}

TEST_F(FxParams, LightTwoBlendsItsColourByTheChosenTechnique) {
  TQ_LightFX_II fx;
  auto effect = Record(fx);
  fx.lightColour.value = 0x0000FF80;  // red 128, green 255, blue 0
  fx.intensity.SetValue(80);
  fx.pulseMode.value = 1;
  // The stored colour keeps red in its lowest byte, so 0x80 gives 128 / 255 = 0.50196 as the first
  // number. The alpha is the intensity of 80 as 0.8, times the visibility, times the sine moved to
  // 0..1.
  Script(fx, *effect, [&](size_t, float t, float v) {
    ExpectNear(effect->Last("BlendColor"), {0.50196f, 1, 0, 0.8f * v * (std::sin(0.2f * t) + 1) * 0.5f}, 1e-5f,
               "BlendColor");
    EXPECT_EQ(effect->LastTexture("Background"), picture_);
    // Empty means that neither name was sent as floats in this frame: this effect does without the
    // picture scale and mask position that others send.
    EXPECT_TRUE(effect->Last("Scale").empty());
    EXPECT_TRUE(effect->Last("mask_position").empty());
  });
  const struct {
    int32_t pulse;
    float alpha;
  } pulses[] = {{0, 0.8f}, {2, 0.0f}, {9, 0.8f}};  // steady; square below the half; any other steady
  for (const auto& p : pulses) {
    fx.pulseMode.value = p.pulse;
    Once(fx, *effect);
    EXPECT_NEAR(effect->Last("BlendColor")[3], p.alpha, 1e-6f) << p.pulse;
  }
  // For a null entry no technique may be chosen at all, so the shader would go on with the one set
  // last. Once forgets the earlier names first, which is why an empty list proves it.
  const struct {
    int32_t blend;
    const char* technique;  // null: the technique stays as it was
  } blends[] = {{0, "Blend_Normal"}, {1, "Blend_Screen"}, {2, "Blend_ColorDodge"}, {3, "Linear_Dodge"},
                {4, nullptr},        {5, "Blend_Sum"},    {6, nullptr},              {-1, nullptr}};
  for (const auto& b : blends) {
    fx.blendMode.value = b.blend;
    Once(fx, *effect);
    if (b.technique) {
      ASSERT_EQ(effect->techniques.size(), 1u) << b.blend;
      EXPECT_EQ(effect->techniques[0], b.technique);
    } else {
      EXPECT_TRUE(effect->techniques.empty()) << b.blend;
    }
  }
}

TEST_F(FxParams, LightWaveSweepsItsBandFromStartToEnd) {
  TQ_LightWaveFX fx;
  auto effect = Record(fx);
  fx.startPoint.value = {100, 200, 0};
  fx.endPoint.value = {500, 200, 0};
  fx.bandCount.value = 4;
  fx.intensity.SetValue(50);
  // The band runs from start to end with the visibility: at 0.5 it stands at 100 + 400 x 0.5 =
  // 300. Its direction points back from the end to the start, hence -1, and the frequency is pi
  // over the four bands.
  Script(fx, *effect, [&](size_t, float, float v) {
    ExpectNear(effect->Last("WavePos"), {100 + 400 * v, 200}, 1e-4f, "WavePos");  // pulse 0 follows visibility
    ExpectNear(effect->Last("WaveDir"), {-1, 0}, 1e-6f, "WaveDir");
    ExpectNear(effect->Last("BgSize"), {1000, 500}, 0, "BgSize");
    ExpectNear(effect->Last("WaveFreq"), {3.1415927f / 4}, 1e-6f, "WaveFreq");
    EXPECT_NEAR(effect->Last("BlendColor")[3], 0.5f, 1e-6f);  // not faded with pulse 0
    EXPECT_EQ(effect->techniques.back(), "Blend_Normal");
  });
  // A triangle sweep: the middle at time 0, the end a quarter turn later; one way
  // folds the way back onto the way there.
  fx.pulseMode.value = 1;
  // The sweep swings 200 either side of the middle at 300. At t = 4.0 the triangle is 0.8584 past
  // pi, or 0.5465 of a quarter turn, so x = 300 - 109.3 = 190.7. One way mirrors that about the
  // middle: 300 + 109.3 = 409.3.
  const struct {
    float t;
    int32_t oneWay;
    float x;
  } sweeps[] = {{0, 0, 300}, {1.5707964f, 0, 500}, {3.1415927f, 0, 300}, {4.0f, 0, 190.704f}, {4.0f, 1, 409.296f}};
  for (const auto& s : sweeps) {
    fx.oneWay.value = s.oneWay;
    fx.Timeline()->value = 0.5f;
    fx.speed.totalTime = s.t;
    // With the last time and the new time both 0 there is no step, so the total written above
    // reaches the wave unchanged.
    fx.speed.lastTime = 0;
    fx.Update(0);
    fx.Render(renderer_);
    EXPECT_NEAR(effect->Last("WavePos")[0], s.x, 0.05f) << s.t << " one way " << s.oneWay;
    EXPECT_NEAR(effect->Last("BlendColor")[3], 0.25f, 1e-6f);  // faded with the other pulses
  }
  fx.bandCount.value = 0;  // sent as it stands
  fx.Render(renderer_);
  // Pi over a floating-point zero is infinity. Treating zero bands as one would send pi instead.
  EXPECT_EQ(effect->Last("WaveFreq")[0], std::numeric_limits<float>::infinity());
}

TEST_F(FxParams, ColourShiftTurnsHueAndScalesSaturationAndValue) {
  TQ_ColorShiftFX fx;
  auto effect = Record(fx);
  fx.saturationShift.SetValue(150);
  fx.valueShift.SetValue(50);
  fx.waveType.value = 0;
  fx.hueShift.SetValue(20);
  // With nothing shown both pairs are (1, 0). The values 150 and 50 lie equally far from 100, so
  // the first numbers agree, 0.75 at half visibility; the one above 100 also gets a second number,
  // 0.25 there.
  Script(fx, *effect, [&](size_t, float, float v) {
    ExpectNear(effect->Last("sat_shift"), {1 - 0.5f * v, 0.5f * v}, 1e-6f, "sat_shift");  // (0.5, 0.5) when shown
    ExpectNear(effect->Last("val_shift"), {1 - 0.5f * v, 0}, 1e-6f, "val_shift");
    EXPECT_NEAR(effect->Last("color_shift")[0], 0.2f * v, 1e-6f);
  });
  // On and off by whole units of the effect time before the frame's step.
  fx.waveType.value = 1;
  // The wave is on while the whole part of the time is odd: 0.5 and 2.2 are off, 1.5 is on. While
  // off, the saturation pair is (1, 0) but the hue keeps its own 0.2.
  for (const auto& [t, on] : {std::pair{0.5f, 0.0f}, std::pair{1.5f, 1.0f}, std::pair{2.2f, 0.0f}}) {
    fx.speed.totalTime = t;
    // Passing the last time back in makes a step of zero, so the total set above stays exact.
    fx.Update(fx.speed.lastTime);
    fx.Render(renderer_);
    ExpectNear(effect->Last("sat_shift"), on ? Floats{0.5f, 0.5f} : Floats{1, 0}, 1e-6f, "sat_shift");
    EXPECT_NEAR(effect->Last("color_shift")[0], 0.2f + 0.25f * on, 1e-6f) << t;
  }
  fx.waveType.value = 5;  // one more turn of hue every 2 pi
  fx.hueShift.SetValue(0);
  fx.speed.totalTime = 6.2831855f;
  fx.Update(fx.speed.lastTime);
  fx.Render(renderer_);
  // A full turn is sent as 1 and not wrapped to 0. The hue shift is 0 here, so the wave alone
  // supplies it.
  EXPECT_NEAR(effect->Last("color_shift")[0], 1.0f, 1e-6f);
}

TEST_F(FxParams, SaturationWaveSweepsAcrossTheEffectQuad) {
  TQ_SaturationWaveFX fx;
  auto effect = Record(fx);
  fx.quad.SetCentredRect(400, 100, 300, 250, 0);  // x from 100 to 500
  fx.waveMode.value = 1;
  fx.speed.SetValue(100);  // one unit of effect time per second
  // The position is 100 plus 500 times the fraction of t: 0.25 gives 225 and 1.5 gives 350. It
  // thus runs 100 past the quad's right side before starting over. In odd units, as at 1.5, the
  // two saturation limits trade places.
  const struct {
    float t;
    float x;
    float satMax, satMin;
  } cases[] = {{0.25f, 225, 1, 0}, {0.75f, 475, 1, 0}, {1.5f, 350, 0, 1}, {2.0f, 100, 1, 0}};
  for (const auto& c : cases) {
    fx.speed.totalTime = c.t;
    fx.speed.lastTime = 0;
    fx.Update(0);
    fx.Render(renderer_);
    ExpectNear(effect->Last("WavePos"), {c.x, 0}, 1e-3f, "WavePos");
    EXPECT_EQ(effect->Last("SatMax")[0], c.satMax) << c.t;
    EXPECT_EQ(effect->Last("SatMin")[0], c.satMin) << c.t;
  }
  ExpectNear(effect->Last("WaveDir"), {1, 0}, 0, "WaveDir");
  ExpectNear(effect->Last("WaveFreq"), {3.1415927f / 100}, 1e-7f, "WaveFreq");
  fx.waveMode.value = 2;  // there and back
  // The same 500 are covered in half a unit and then retraced, so 0.25 and 0.75 both give 350,
  // with the turn at 600.
  for (const auto& [t, x] : {std::pair{0.25f, 350.0f}, std::pair{0.5f, 600.0f}, std::pair{0.75f, 350.0f}}) {
    fx.speed.totalTime = t;
    fx.Update(fx.speed.lastTime);
    fx.Render(renderer_);
    EXPECT_NEAR(effect->Last("WavePos")[0], x, 1e-3f) << t;
  }
  EXPECT_EQ(effect->techniques.back(), "Main");  // mode 0 draws on the grid
}

TEST_F(FxParams, SaturationCoversThePictureWithAWaveOfStrength) {
  TQ_SaturationFX fx;
  auto effect = Record(fx);
  fx.waveMode.value = 0;
  // Position and frequency stay fixed while the strength follows the visibility. The infinite
  // frequency is compared with EXPECT_EQ, since a tolerance cannot match it.
  Script(fx, *effect, [&](size_t, float, float v) {
    ExpectNear(effect->Last("WavePos"), {1000, 0}, 0, "WavePos");
    EXPECT_NEAR(effect->Last("SatMax")[0], v, 1e-6f);
    EXPECT_EQ(effect->Last("SatMin")[0], 0.0f);
    EXPECT_EQ(effect->Last("WaveFreq")[0], std::numeric_limits<float>::infinity());
  });
  fx.waveMode.value = 2;  // (sine - 1) x -0.5: 0.5 at time 0
  Once(fx, *effect);
  EXPECT_NEAR(effect->Last("SatMax")[0], 0.5f, 1e-6f);
}

TEST_F(FxParams, DayToNightFadesWithTheObject) {
  TQ_DayToNight fx;
  auto effect = Record(fx);
  fx.multiplyColour.value = 0x00FF8000;
  fx.softLight.colour = {0.1f, 0.2f, 0.3f, 0.4f};
  fx.desaturation.SetValue(30);
  Script(fx, *effect, [&](size_t, float, float v) {
    // A quarter sine over the visibility: 0 and 1 at its ends, but already 0.707 at one half,
    // ahead of a straight fade.
    EXPECT_NEAR(effect->Last("Fade")[0], std::sin(v * 1.5707964f), 1e-6f);
    // Red is the lowest byte: 0x00FF8000 gives red 0, green 128 and blue 255. The top byte is 0,
    // yet the fourth number is sent as 1.
    ExpectNear(effect->Last("mul_color"), {0, 128 / 255.0f, 1, 1}, 1e-6f, "mul_color");
    ExpectNear(effect->Last("soft_light_color"), {0.1f, 0.2f, 0.3f, 0.4f}, 0, "soft_light_color");
    EXPECT_NEAR(effect->Last("Disaturate")[0], 0.3f, 1e-6f);
    ExpectNear(effect->Last("Scale"), {2, 1, 0.5f, 1}, 0, "Scale");
  });
}

TEST_F(FxParams, CopyShiftsAndMirrors) {
  TQ_BackgroundCopy fx;
  auto effect = Record(fx);
  fx.sourceRect.anchorX.value = 100;
  fx.sourceRect.anchorY.value = -50;
  // An anchor is divided by the picture's side on its own axis: 100 / 1000 = 0.1 and -50 / 500 =
  // -0.1. A mirror flag adds 1 on its axis, giving 1.1 and 0.9.
  const struct {
    int32_t h, v;
    Floats offset;
  } cases[] = {{1, 1, {1.1f, 0.9f}}, {0, 0, {0.1f, -0.1f}}, {1, 0, {1.1f, -0.1f}}};
  for (const auto& c : cases) {
    fx.horizontalFlag.value = c.h;
    fx.verticalFlag.value = c.v;
    Once(fx, *effect);
    ExpectNear(effect->Last("offset"), c.offset, 1e-6f, "offset");
    ExpectNear(effect->Last("Scale"), {2, 1}, 0, "Scale");
    EXPECT_EQ(effect->LastTexture("Background"), picture_);
  }
}

TEST_F(FxParams, EraseLayerSenses) {
  TQ_EraseLayerFX fx;
  auto effect = Record(fx);
  for (const auto& [sense, keep] : {std::pair{0, Floats{1, -1}}, std::pair{5, Floats{0, 1}}}) {
    fx.maskSense.value = sense;
    Once(fx, *effect);
    // A tolerance of 0 asks for the exact numbers.
    ExpectNear(effect->Last("mask_mod"), keep, 0, "mask_mod");
    EXPECT_EQ(effect->techniques.back(), "MainFX");
  }
}

TEST_F(FxParams, BlurRadiusAndItsThreePasses) {
  TQ_BlureFX fx;
  fx.radius.value = 10;
  // Makes the blur targets the passes draw into. Record comes after it, so the recorder is what
  // the effect draws with, whatever the set-up left there.
  fx.CreateDeviceObjects(nullptr);
  auto effect = Record(fx);
  Script(fx, *effect, [&](size_t, float, float v) {
    ExpectNear(effect->Last("Radius"), {5 * v}, 1e-6f, "Radius");
    // Two names for three draws: the horizontal pass goes on with the technique chosen for the
    // vertical one.
    EXPECT_EQ(effect->techniques, (std::vector<std::string>{"BlurPassBG", "FinalPass"}));
  });
  fx.radiusWave.value = 2;  // the sine: half at time 0
  Once(fx, *effect);
  ExpectNear(effect->Last("Radius"), {5}, 1e-6f, "Radius");
  // The recorder keeps its calls in order, so the pairs show the pass order. The zero picks the
  // axis: one pixel of the 500 high picture first, then one of its 1000 width.
  std::vector<Floats> sizes;
  for (const auto& [name, values] : effect->arrays)
    if (name == "PixelSize") sizes.push_back(values);
  EXPECT_EQ(sizes, (std::vector<Floats>{{0, 1 / 500.0f}, {1 / 1000.0f, 0}}));
  // Vertical into one blur target, horizontal from it into the other, the result onto the picture.
  const TextureRef a = fx.blurTargets.textures[0], b = fx.blurTargets.textures[1];
  std::vector<TextureRef> backgrounds;
  for (const auto& [name, texture] : effect->named)
    if (name == "Background") backgrounds.push_back(texture);
  ASSERT_EQ(backgrounds.size(), 3u);
  EXPECT_EQ(backgrounds[0], picture_);
  // Which target comes first is left open. What counts is that the two differ, because a pass must
  // not read the texture it is drawing into.
  EXPECT_TRUE(backgrounds[1] == a || backgrounds[1] == b);
  EXPECT_EQ(backgrounds[2], backgrounds[1] == a ? b : a);
  // Every mode keeps the mask through the final pass.
  const TextureRef mask = Device().CreateTexture(4, 4, 1, 0, gfx::D3DFMT_A8, gfx::D3DPOOL_MANAGED);
  fx.SetMaskTexture(mask);
  for (int32_t mode : {0, 1, 2}) {
    SCOPED_TRACE(mode);
    fx.mode.value = mode;
    Once(fx, *effect);
    EXPECT_EQ(effect->techniques,
              (std::vector<std::string>{mode == 0 ? "BlurPassBG" : "BlurPass", "FinalPass"}));
    std::vector<TextureRef> masks;
    for (const auto& [name, texture] : effect->named)
      if (name == "Mask") masks.push_back(texture);
    EXPECT_EQ(masks, std::vector<TextureRef>{mask});  // set once, never cleared
  }
  // The passes switch the render target. It has to be the back buffer again afterwards, or later
  // draws would land in a blur texture.
  EXPECT_EQ(Device().GetRenderTarget(0).get(), Device().GetBackBuffer().get());
}

TEST_F(FxParams, PatternTilesTurnsAndAnimates) {
  TQ_PatternBrush fx;
  auto effect = Record(fx);
  fx.frames.width = 256;
  fx.frames.height = 128;
  renderer_.screenQuad.SetPictureTexture({picture_, 1024, 512, 0.5f});
  // At scale 100 the 1024 x 512 picture holds four 256 x 128 patterns each way, hence the 4s.
  // Flipping negates the first. Scale 400 leaves 4 / 4 = 1, and a turn of 90 degrees moves it off
  // the diagonal.
  const struct {
    int32_t flipH;
    uint32_t angle;
    uint32_t scale;
    Floats transform;
  } cases[] = {{0, 0, 100, {4, 0, 0, 4}}, {1, 0, 100, {-4, 0, 0, 4}}, {0, 90, 400, {0, 1, -1, 0}}};
  for (const auto& c : cases) {
    fx.flipHorizontally.value = c.flipH;
    fx.angle.value = c.angle;
    fx.patternScale.SetValue(c.scale);
    Once(fx, *effect);
    ExpectNear(effect->Last("coord_transf"), c.transform, 1e-6f, "coord_transf");
    ExpectNear(effect->Last("scale"), {2, 1}, 0, "scale");
  }
  // The last case's settings, a 90 degree turn at scale 400, still hold, so the offset is checked
  // under them.
  fx.offsetX.SetValue(50);
  fx.offsetY.SetValue(50);
  Once(fx, *effect);
  ExpectNear(effect->Last("offset"), {-0.5f, 0.5f}, 1e-6f, "offset");
  ExpectNear(effect->Last("mix_color"), {1, 1, 1, 1}, 0, "mix_color");

  // Frames of 0.1 s and 0.2 s at speed 1; only one texture, so the second
  // frame wraps to it.
  auto only = Device().CreateTexture(4, 4, 1, 0, gfx::D3DFMT_A8R8G8B8, gfx::D3DPOOL_MANAGED);
  fx.frames.textures = {only};
  fx.frames.delays = {0.1f, 0.2f};
  fx.Restart();
  // At exactly 0.1 frame 0 is still shown; by 0.15 it has given way, and by 0.36 the count has
  // gone round to 0. The times lie less than a fifth of a second apart, so the clock's cap
  // shortens none of them.
  const struct {
    float time;
    uint32_t frame;
  } steps[] = {{0.0f, 0}, {0.1f, 0}, {0.15f, 1}, {0.3f, 1}, {0.36f, 0}};
  for (const auto& s : steps) {
    fx.Update(s.time);
    fx.Render(renderer_);
    EXPECT_EQ(fx.frames.frameIndex, s.frame) << s.time;
    EXPECT_EQ(effect->LastTexture("Pattern"), only);
  }
  // Visibility shows through "mix_color" while the time mode is 1; no pattern, no draw.
  fx.Timeline()->value = 0.25f;
  // A pattern without height still sends its colour but chooses no technique.
  fx.frames.height = 0;
  effect->Forget();
  fx.Render(renderer_);
  ExpectNear(effect->Last("mix_color"), {1, 1, 1, 0.25f}, 0, "mix_color");
  EXPECT_TRUE(effect->techniques.empty());
}

TEST_F(FxParams, MoveShiftsAlongItsDirection) {
  TQ_MoveFX fx;
  auto effect = Record(fx);
  Script(fx, *effect, [&](size_t, float, float v) { ExpectNear(effect->Last("Direction"), {-0.01f * v, 0}, 1e-8f, "Direction"); });
  // Wave 1 reverses the -0.01 that wave 0 gives at full visibility, and 90 degrees turns that
  // -0.01 along x into 0.01 along y. Wave 3 is the sine, which matches wave 0 when it stands at 1.
  const struct {
    int32_t wave;
    uint32_t angle;
    Floats direction;
  } cases[] = {{1, 0, {0.01f, 0}}, {0, 90, {0, 0.01f}}, {3, 0, {-0.01f, 0}}};
  for (const auto& c : cases) {
    fx.waveType.value = c.wave;
    fx.angle.SetValue(c.angle);
    fx.minimum.SetValue(0);
    fx.speed.totalTime = 1.5707964f;  // a quarter turn: the sine is 1
    fx.Timeline()->value = 1;
    fx.Update(fx.speed.lastTime);
    fx.Render(renderer_);
    ExpectNear(effect->Last("Direction"), c.direction, 1e-7f, "Direction");
  }
}

TEST_F(FxParams, ExpandPulsesAboutItsCentre) {
  TQ_ExpandFX fx;
  auto effect = Record(fx);
  fx.SetCentre({500, 250, 0});
  Script(fx, *effect, [&](size_t, float, float v) {
    ExpectNear(effect->Last("amplitude"), {v > 0 ? 0.25f * v : 0, 0}, 1e-6f, "amplitude");
    ExpectNear(effect->Last("Center"), {0.5f, 0.5f}, 0, "Center");
  });
  // With this wave the amplitude moves to the second number and the first becomes 0.
  fx.waveType.value = 1;
  fx.minimum.SetValue(50);
  Once(fx, *effect);
  ExpectNear(effect->Last("amplitude"), {0, 0.25f}, 1e-6f, "amplitude");
  // The offset is added at drawing time, so it shows without another update: (500 + 100) / 1000 =
  // 0.6 and (250 - 50) / 500 = 0.4.
  fx.SetOriginOffset(100, -50, 0);  // a group's offset moves the centre
  fx.Render(renderer_);
  ExpectNear(effect->Last("Center"), {0.6f, 0.4f}, 1e-6f, "Center");
}

TEST_F(FxParams, RadialWaveDefaultsAndTravel) {
  TQ_RadialWaveFX fx;
  auto effect = Record(fx);
  fx.SetCentre({250, 125, 0});
  // The centre is divided by the picture's own sides, 250 / 1000 and 125 / 500. The visibility
  // scales the amplitude alone; the time runs negative with the effect's clock.
  Script(fx, *effect, [&](size_t, float t, float v) {
    ExpectNear(effect->Last("bg_scale_factor"), {1, 0.5f}, 1e-6f, "bg_scale_factor");
    ExpectNear(effect->Last("center"), {0.25f, 0.25f}, 1e-6f, "center");
    ExpectNear(effect->Last("frequency"), {1 / 0.006f}, 1e-2f, "frequency");
    ExpectNear(effect->Last("amplitude"), {0.0125f * v}, 1e-7f, "amplitude");
    ExpectNear(effect->Last("time"), {-0.08f * t}, 1e-5f, "time");
  });
  // Reverses the sign of the time. The script has left the clock above 0, without which a strict
  // comparison could not hold.
  fx.travel.value = 1;
  fx.Render(renderer_);
  EXPECT_GT(effect->Last("time")[0], 0.0f);
}

TEST_F(FxParams, RotationTurnsAboutTheCentre) {
  TQ_RotationFX fx;
  auto effect = Record(fx);
  fx.SetCentre({500, 250, 0});
  // A stretch of 1000 acts as a factor of 1, leaving the bare turn in the matrix. The angle in
  // radians is the effect time itself, and the offset is the centre as a fraction of the picture,
  // negated.
  fx.stretch.SetValue(1000);
  Script(fx, *effect, [&](size_t, float t, float) {
    const float a = t;
    ExpectNear(effect->Last("coord_transf"), {std::cos(a), std::sin(a), -std::sin(a), std::cos(a)}, 1e-6f,
               "coord_transf");
    ExpectNear(effect->Last("offset"), {-0.5f, -0.5f}, 0, "offset");
    ExpectNear(effect->Last("mix_color"), {1, 1, 1, 1}, 0, "mix_color");
  });
  // The angle now comes from the visibility instead of the clock: nothing shown gives 0 although
  // time moves on, and fully shown gives the whole 90 degrees, negated by the reverse flag.
  fx.followVisibility.value = 1;
  fx.turn.SetValue(90);
  fx.Timeline()->value = 0;
  fx.Update(100);
  EXPECT_EQ(fx.rotationAngle, 0.0f);
  fx.Timeline()->value = 1;
  fx.reverse.value = 1;
  fx.Update(100);
  EXPECT_NEAR(fx.rotationAngle, -1.5707963f, 1e-6f);
  // A stretch of 0 acts as 1 instead of dividing by zero.
  fx.stretch.SetValue(0);
  // Drawn with the angle of the last update, -90 degrees: cosine 0 and sine -1 give (0, -1, 1, 0).
  fx.Render(renderer_);
  ExpectNear(effect->Last("coord_transf"), {0, -1, 1, 0}, 1e-6f, "coord_transf");
  // On a random timeline the visibility shows through "mix_color".
  fx.timing.SetValue(ZOR_SmartTiming::kRandom);
  fx.Timeline()->value = 0.3f;
  fx.Render(renderer_);
  ExpectNear(effect->Last("mix_color"), {1, 1, 1, 0.3f}, 0, "mix_color");
}

TEST_F(FxParams, BendSwingsBetweenItsLimits) {
  TQ_BendFX fx;
  auto effect = Record(fx);
  fx.SetCentre({500, 250, 0});
  fx.maximum.SetValue(100);
  fx.bend.SetValue(50);
  // The angle follows the visibility, -0.1 at one half, while the bend stays at 1 even with
  // nothing shown.
  Script(fx, *effect, [&](size_t, float, float v) {
    ExpectNear(effect->Last("Angle"), {-0.2f * v}, 1e-6f, "Angle");
    ExpectNear(effect->Last("Bend"), {1}, 1e-6f, "Bend");
    ExpectNear(effect->Last("Center"), {0.5f, 0.5f}, 0, "Center");
  });
  // At the start of its phase this wave stands at the opposite limit, 0.2 instead of -0.2.
  fx.waveType.value = 1;
  Once(fx, *effect);
  ExpectNear(effect->Last("Angle"), {0.2f}, 1e-6f, "Angle");
}

}  // namespace
}  // namespace zor::test
