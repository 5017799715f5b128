// What the water, wave, shape, fire, cloud, heat and bump effects hand their
// shaders at chosen effect times and visibilities. The picture is 1000 x 500.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/math/matrix.h"
#include "fx/water_fire/bump_fx.h"
#include "fx/water_fire/cloud_fx.h"
#include "fx/water_fire/fire_fx.h"
#include "fx/water_fire/heat_distortion.h"
#include "fx/water_fire/ostrel_fx.h"
#include "fx/water_fire/perspective_fx.h"
#include "fx/water_fire/water_fx.h"
#include "fx/water_fire/waterfall_fx.h"
#include "fx/water_fire/waves_fx.h"
#include "player/document/doc_res_manager.h"
#include "tests/fx/base/fx_fixture.h"

namespace zor::test {
namespace {

using Floats = std::vector<float>;
// Single precision on purpose: the expected values are then worked out in the same float
// arithmetic as the parameters they are compared with.
constexpr float kPi = 3.1415927f;

// The size check comes first because the loop indexes `got` by the length of `want`. A failed
// ASSERT leaves only this helper, so the calling test goes on to its next check.
void ExpectNear(const Floats& got, const Floats& want, const char* name, float tolerance = 1e-5f) {
  ASSERT_EQ(got.size(), want.size()) << name;
  for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], tolerance) << name << "[" << i << "]";
}

class FxWaterFireParams : public FxRecordingTest {
 protected:
  // One update that moves no time, with the effect's clock at `effectTime`
  // and the timeline at `visibility`, then a draw.
  void At(TQ_FX_Constructor& fx, NamedRecordingEffect& effect, float effectTime, float visibility = 1.0f) {
    // Drops what an earlier draw recorded. Tests that call At more than once compare the whole
    // technique list, which would otherwise still hold the previous draw's entries.
    effect.Forget();
    fx.speed.totalTime = effectTime;
    // Must equal the time handed to Update below: the elapsed time is then 0 and the clock stays
    // at `effectTime`, whatever the effect's speed.
    fx.speed.lastTime = 1.0f;
    fx.Timeline()->value = visibility;
    fx.Update(1.0f);
    fx.Render(renderer_);
  }
  // The device's count runs on through the whole test, so callers take it before and after an At
  // and compare the two.
  size_t Draws() { return Device().Draws().size(); }
};

TEST_F(FxWaterFireParams, WavesRunAlongTheirAngle) {
  struct Case {
    uint32_t angle;
    int32_t normalMode;
    Floats direction, normal;
  };
  // Normal mode 0 sends a normal at right angles to the direction, and mode 1 sends the direction
  // itself: at 90 degrees (1, 0) against (0, 1).
  const Case cases[] = {{0, 0, {-1, 0}, {0, 1}}, {90, 0, {0, 1}, {1, 0}}, {90, 1, {0, 1}, {0, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "angle " << c.angle << ", normal mode " << c.normalMode);
    TQ_WavesFX stored;
    stored.angle.value = c.angle;  // as a reader sets it: the clone that draws catches up
    stored.normalMode.value = c.normalMode;
    auto fx = stored.Clone();
    auto effect = Record(*fx);
    At(*fx, *effect, 2.0f, 0.5f);
    ExpectNear(effect->Last("direction"), c.direction, "direction");
    ExpectNear(effect->Last("direction_n"), c.normal, "direction_n");
    // The frequency is about 38.5, too large for the default tolerance of 1e-5 in single
    // precision.
    ExpectNear(effect->Last("frequency"), {1.0f / 0.026f}, "frequency", 1e-3f);
    ExpectNear(effect->Last("amplitude"), {0.0125f * 0.5f}, "amplitude");
    // The wave clock runs at 0.08 per unit of effect time, so 2.0 gives 0.16.
    ExpectNear(effect->Last("time"), {0.16f}, "time");
  }
  // A listener follows a change of the angle on a live effect.
  TQ_WavesFX live;
  // SetValue notifies, so the direction is right at once, with no clone or update. The effect
  // keeps y = -1 at 90 degrees while the shader above gets y = 1: the vector is sent negated.
  live.angle.SetValue(90);
  EXPECT_NEAR(live.direction.y, -1.0f, 1e-6f);
}

TEST_F(FxWaterFireParams, UnderwaterRipplesByThePictureAspect) {
  TQ_UnderwaterFX fx;
  auto effect = Record(fx);
  At(fx, *effect, 1.0f, 0.0f);
  // The x frequency carries the picture's aspect, 1000 / 500 = 2, so ripples keep the same size in
  // pixels both ways: about 19.8 across and 9.9 down.
  ExpectNear(effect->Last("frequency"), {2.0f / 0.101f, 1.0f / 0.101f}, "frequency", 1e-3f);
  // The draw is made at visibility 0, so an amplitude scaled by visibility would arrive here as 0.
  ExpectNear(effect->Last("amplitude"), {0.00625f}, "amplitude (not by visibility)");
  ExpectNear(effect->Last("time"), {0.08f}, "time");
}

TEST_F(FxWaterFireParams, WaterSurfaceAtTimeZero) {
  TQ_WaterFX fx;
  auto effect = Record(fx);
  At(fx, *effect, 0.0f);
  // At time zero the bump transform has no turn, which leaves a plain diagonal of 0.02.
  ExpectNear(effect->Last("BampTrans"), {0.02f, -0.0f, 0.0f, 0.02f}, "BampTrans");
  ExpectNear(effect->Last("P1"), {-0.998f, -1, -0.998f}, "P1");
  // With surface factor a, "P1" holds a - 1 and "P2".y is (sqrt(e) + e) / (e - 1), where e = 2 / a
  // - 1. Here a = 0.002 gives e = 999 and about 1.033.
  const float e = 2 / 0.002f - 1;
  ExpectNear(effect->Last("P2"), {1, (std::sqrt(e) + e) / (e - 1), 1}, "P2");
  const float s5 = std::sqrt(5.0f);
  // The vector (1, 2, h) brought to unit length, h being the light height: at h = 0 its length is
  // the square root of 5.
  ExpectNear(effect->Last("Vhalf"), {1 / s5, 2 / s5, 0}, "Vhalf");
  ExpectNear(effect->Last("Color"), {1, 1, 1}, "Color");
  // Both directions share one heading of 40 degrees, taken backwards. The first is divided by the
  // ripple size 0.011 and the second multiplied by the drift 0.005, hence their very different
  // magnitudes and tolerances.
  const float c = std::cos(40 * kPi / 180), s = std::sin(40 * kPi / 180);
  ExpectNear(effect->Last("Direction1"), {c * -0.5f / 0.011f, s * -0.5f / 0.011f}, "Direction1", 1e-3f);
  ExpectNear(effect->Last("Direction2"), {c * -0.5f * 0.005f, s * -0.5f * 0.005f}, "Direction2");
  // The surface factor 1 sends "P2".y infinite, as computed; 2 sends 0.
  fx.surfaceFactor.SetValue(10000);
  // Raw 10000 is a = 1, so e = 1 and the quotient is 2 / 0. Only a new draw sends the changed
  // value.
  At(fx, *effect, 0.0f);
  EXPECT_TRUE(std::isinf(effect->Last("P2")[1]));
  fx.surfaceFactor.SetValue(20000);
  At(fx, *effect, 0.0f);
  // Raw 20000 is a = 2, so e = 0 and the quotient is 0 / -1. That is a negative zero, which
  // EXPECT_EQ takes as equal to 0.
  EXPECT_EQ(effect->Last("P2")[1], 0.0f);
}

TEST_F(FxWaterFireParams, WaterfallLayersStaggerOverOneUnitOfTime) {
  TQ_WaterfallFX fx;
  fx.layerCount.value = 2;
  fx.translucency.SetValue(20);  // 0.8
  fx.amount.SetValue(100);       // 0.4
  // The layers are built here from the stored count, so the count has to be set before this call.
  fx.CreateDeviceObjects(nullptr);
  auto effect = Record(fx);
  const size_t before = Draws();
  At(fx, *effect, 0.25f);
  ASSERT_EQ(fx.layers.size(), 2u);
  // Angle 0 falls along +x: shifts run against it.
  EXPECT_NEAR(fx.layers[0].shiftX, -0.25f * 0.4f, 1e-6f);
  // Layer i of n stands at f = the fraction of time + i / n: 0.25 and 0.75 here. Its shift is -f x
  // amount, so -0.1 and -0.3.
  EXPECT_NEAR(fx.layers[1].shiftX, -0.75f * 0.4f, 1e-6f);
  // A layer fades in and out over its cycle by 1 - |2f - 1|. That is 0.5 at both f = 0.25 and f =
  // 0.75, so the two layers are equally strong although their shifts differ.
  EXPECT_NEAR(fx.layers[0].translucency, 0.5f * 0.8f, 1e-6f);
  EXPECT_NEAR(fx.layers[1].translucency, 0.5f * 0.8f, 1e-6f);
  EXPECT_NEAR(fx.noiseShift[0], -0.1f * 0.25f, 1e-6f);
  // No noise pass at a stored amplitude of 0: one draw per layer.
  EXPECT_EQ(effect->techniques, (std::vector<std::string>{"ColorWaves"}));
  // The technique is recorded once while two draws are counted: both layers are drawn under one
  // "ColorWaves".
  EXPECT_EQ(Draws() - before, 2u);

  // Any amplitude above the stored 0 used so far brings in the noise pass, which has to come
  // before the layers are drawn.
  fx.noiseAmplitude.SetValue(10);
  At(fx, *effect, 0.25f);
  EXPECT_EQ(effect->techniques, (std::vector<std::string>{"Noise", "ColorWaves"}));
  ExpectNear(effect->Last("bump_scale"), {2.0f, 1.0f}, "bump_scale");

  fx.suppress.value = 1;
  // Counted with the noise pass and both layers still switched on, so an unchanged count shows
  // that suppression stops every draw of the effect.
  const size_t suppressed = Draws();
  At(fx, *effect, 0.25f);
  EXPECT_EQ(Draws(), suppressed);
}

TEST_F(FxWaterFireParams, WaterfallLayerCountIsCappedAndKeepsItsPrefix) {
  TQ_WaterfallFX fx;
  fx.layerCount.value = 4;
  fx.CreateDeviceObjects(nullptr);
  // A marker no update has produced: finding it again after the count falls from 4 to 2 shows that
  // the surviving layers are kept and not rebuilt.
  fx.layers[1].shiftX = 7;
  fx.layerCount.value = 2;
  fx.CreateDeviceObjects(nullptr);
  ASSERT_EQ(fx.layers.size(), 2u);
  EXPECT_EQ(fx.layers[1].shiftX, 7.0f);
  // The largest 32-bit count. Without the cap, set-up would try to allocate more than four
  // thousand million layers.
  fx.layerCount.value = 0xFFFFFFFFu;
  fx.CreateDeviceObjects(nullptr);
  EXPECT_EQ(fx.layers.size(), TQ_WaterfallFX::kMaxLayers);
}

TEST_F(FxWaterFireParams, PerspectiveSwaysPerWaveType) {
  struct Case {
    int32_t wave;
    uint32_t maximum, minimum;
    float theta, m;
  };
  // Maximum and minimum raw 100 are 0.2.
  const Case cases[] = {{0, 100, 0, 1, 0.2f}, {1, 0, 100, -1, 0.2f}, {0, 0, 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "wave type " << c.wave << ", max " << c.maximum << ", min " << c.minimum);
    TQ_PerspectiveFX fx;
    fx.waveType.value = c.wave;
    fx.maximum.SetValue(c.maximum);
    fx.minimum.SetValue(c.minimum);
    fx.strength.SetValue(2);  // 20
    auto effect = Record(fx);
    At(fx, *effect, 0.0f);
    // The cosine is even, so theta 1 and -1 give the same amplitude, (0.5403 - 1) x 0.2 = -0.092.
    // Only the sign of "p_amplitude" tells the two sways apart.
    ExpectNear(effect->Last("amplitude"), {(std::fabs(std::cos(c.theta)) - 1) * c.m}, "amplitude");
    // For theta 1 this is 0.8415 x 20 x 0.2 x 10 = 33.66, large enough to need the wider
    // tolerance.
    ExpectNear(effect->Last("p_amplitude"), {std::sin(c.theta) * 20 * c.m * 10}, "p_amplitude", 1e-4f);
  }
}

TEST_F(FxWaterFireParams, StretchFollowsItsWaveType) {
  struct Case {
    int32_t wave;
    float stretch;
  };
  // Maximum raw 10 (0.1), minimum raw 30 (0.3), visibility 0.5.
  for (const Case& c : {Case{0, -0.15f}, Case{1, 0.05f}, Case{-4, 0.05f}}) {
    SCOPED_TRACE(testing::Message() << "wave type " << c.wave);
    TQ_StretchFX fx;
    fx.waveType.value = c.wave;
    fx.maximum.SetValue(10);
    fx.minimum.SetValue(30);
    auto effect = Record(fx);
    At(fx, *effect, 0.0f, 0.5f);
    // Wave 0 draws in by the minimum, -0.3 x 0.5 = -0.15, and wave 1 stretches by the maximum, 0.1
    // x 0.5 = 0.05. The out-of-range type -4 behaves as wave 1.
    ExpectNear(effect->Last("amplitude"), {c.stretch}, "amplitude");
  }
}

TEST_F(FxWaterFireParams, StretchSwingsWithItsPhaseAndTime) {
  // Wave 3 is sin(phase + effect time); the swing runs from -minimum (0.3) to
  // +maximum (0.1): 0.2 sin(phase + t) - 0.1. Phase raw 25 is a quarter turn.
  TQ_StretchFX fx;
  fx.waveType.value = 3;
  fx.maximum.SetValue(10);
  fx.minimum.SetValue(30);
  fx.phase.SetValue(25);
  auto effect = Record(fx);
  for (const float t : {0.0f, 1.0f, 2.0f, 3.0f}) {
    SCOPED_TRACE(testing::Message() << "effect time " << t);
    At(fx, *effect, t);
    // The quarter turn makes sin(phase + t) into cos(t), with t in radians. The stretch starts at
    // its maximum of 0.1 and is down to about -0.298 at t = 3.
    ExpectNear(effect->Last("amplitude"), {0.2f * std::cos(t) - 0.1f}, "amplitude");
  }
}

TEST_F(FxWaterFireParams, OstrelShiftCyclesEveryTwoPi) {
  // Shifts are compared without their whole cycles, so a result just under 1 counts as close to 0:
  // 0.99999 becomes -0.00001.
  for (auto [time, shift] : {std::pair{0.0f, 0.0f}, {kPi, 0.5f}, {2 * kPi, 0.0f}, {3 * kPi, 0.5f}})
    EXPECT_NEAR(std::fmod(OstrelShift(time) + 0.5f, 1.0f) - 0.5f, std::fmod(shift + 0.5f, 1.0f) - 0.5f, 1e-5f)
        << "time " << time;

  TQ_OstrelLinear linear;
  linear.amount.SetValue(50);  // 0.1
  auto effect = Record(linear);
  At(linear, *effect, kPi);
  ExpectNear(effect->Last("Direction"), {0.1f, 0.0f}, "Direction");
  ExpectNear(effect->Last("Shift"), {0.5f}, "Shift");

  TQ_OstrelRadial radial;
  // The raw scales differ between these effects: 20 is 0.1 here, while the linear effect above
  // needs 50 for the same 0.1.
  radial.amplitude.SetValue(20);  // 0.1
  effect = Record(radial);
  At(radial, *effect, 0);
  ExpectNear(effect->Last("Amplitude"), {0, 0.1f}, "Amplitude, axis 0");
  // Written straight to the stored value with no notification, so the effect has to read the axis
  // when it draws.
  radial.axis.value = 1;
  At(radial, *effect, 0);
  ExpectNear(effect->Last("Amplitude"), {0.1f, 0}, "Amplitude, axis 1");
}

TEST_F(FxWaterFireParams, VorticalTurnsItsEllipseAndReversesOnlyAtOne) {
  struct Case {
    uint32_t angle;
    int32_t reverse;
    float amplitude;
  };
  // Reverse 2 keeps the sign positive: the flag is matched against exactly 1, not against any
  // non-zero value.
  for (const Case& c : {Case{0, 0, 0.1f}, Case{0, 1, -0.1f}, Case{30, 2, 0.1f}}) {
    SCOPED_TRACE(testing::Message() << "angle " << c.angle << ", reverse " << c.reverse);
    TQ_OstrelVortical fx;
    fx.amplitude.SetValue(20);
    fx.ellipseAngle.value = c.angle;
    fx.reverse.value = c.reverse;
    auto effect = Record(fx);
    At(fx, *effect, 0);
    ExpectNear(effect->Last("Amplitude"), {c.amplitude}, "Amplitude");
    ASSERT_EQ(effect->matrices.size(), 2u);
    const Matrix there = effect->matrices[0].second, back = effect->matrices[1].second;
    EXPECT_EQ(effect->matrices[0].first, "r_matrix2");
    // The two matrices turn into the ellipse's axes and back again, so their product must be the
    // identity at any angle. At angle 0 each must already be the identity.
    const Matrix round = there * back;
    for (int r = 0; r < 4; ++r)
      for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(round.m[r][k], r == k ? 1.0f : 0.0f, 1e-6f);
        if (c.angle == 0) {
          EXPECT_NEAR(there.m[r][k], r == k ? 1.0f : 0.0f, 1e-6f);
        }
      }
  }
}

TEST_F(FxWaterFireParams, FireTintsAndFadesWithVisibility) {
  for (float v : {0.0f, 0.5f, 1.0f}) {
    SCOPED_TRACE(testing::Message() << "visibility " << v);
    TQ_FireFX fx;
    auto effect = Record(fx);
    At(fx, *effect, 1.0f, v);
    ExpectNear(effect->Last("ColorK1"), {1, 0, 0}, "ColorK1");
    // "ColorK2" is the step from the first tint to the second, not the second tint itself: yellow
    // (1, 1, 0) less red (1, 0, 0) leaves (0, 1, 0).
    ExpectNear(effect->Last("ColorK2"), {0, 1, 0}, "ColorK2");
    // Visibility counts twice here: at 0.5 the brightness is 0.3 x 0.25 = 0.075.
    ExpectNear(effect->Last("Brightness"), {0.3f * v * v}, "Brightness");
    // The density is moved so that it reaches -1 at visibility 0: (density + 1) x v - 1, which is
    // v - 1 at the default density of 0.
    ExpectNear(effect->Last("Density"), {v - 1}, "Density");
    ExpectNear(effect->Last("c12"), {0, 2.1f}, "c12");
    EXPECT_EQ(effect->techniques.back(), "Main");
  }
}

TEST_F(FxWaterFireParams, FireGridRunsToOneOverTheTextureLength) {
  TQ_FireFX fx;
  fx.quad.SetCentredRect(200, 100, 400, 300, 0);
  // The largest u across the grid: 1 / texture length, 0 at the first corner.
  auto widest = [&fx] {
    const auto* v = fx.grid.vertices.Lock<WorldTexturedVertex>();
    float lowest = 1e9f, highest = -1e9f;
    for (int i = 0; i < fx.grid.vertices.vertexCount; ++i) {
      lowest = std::min(lowest, v[i].u);
      highest = std::max(highest, v[i].u);
    }
    // Each Lock needs its Unlock before the grid is filled again, as happens between the two calls
    // of this lambda.
    fx.grid.vertices.Unlock();
    EXPECT_EQ(lowest, 0.0f);
    return highest;
  };
  fx.textureLength.SetValue(50);  // 0.5
  fx.CreateDeviceObjects(nullptr);
  ASSERT_TRUE(fx.grid.vertices.buffer);
  EXPECT_EQ(fx.grid.vertices.vertexCount, (TQ_FireFX::kGridCells + 1) * (TQ_FireFX::kGridCells + 1));
  EXPECT_FLOAT_EQ(widest(), 2.0f);
  // A zero length counts as 1.
  fx.textureLength.SetValue(0);
  // Refills the existing grid with the new length without building the device objects again.
  // Dividing by the raw zero would make u infinite.
  fx.UpdateMaskQuad();
  EXPECT_FLOAT_EQ(widest(), 1.0f);
}

TEST_F(FxWaterFireParams, CloudScrollsAndMirrors) {
  struct Case {
    int32_t mirror;
    Floats texShift;
  };
  // Mirroring changes the second and fourth numbers together and leaves the other two alone.
  for (const Case& c : {Case{0, {1, 1, -0.0f, 0}}, Case{1, {1, -1, -0.0f, 1}}}) {
    NamedRecordingEffect effect;
    CloudScrollTransform scroll;
    scroll.mirror.value = c.mirror;
    scroll.SetParams(effect);
    ExpectNear(effect.Last("PX_Transform"), {0}, "PX_Transform");
    ExpectNear(effect.Last("PY_TransformH"), {1}, "PY_TransformH");
    ExpectNear(effect.Last("PY_TransformZ"), {0}, "PY_TransformZ");
    ExpectNear(effect.Last("tex_shift"), c.texShift, "tex_shift");
  }
  // Horizontal scale raw 50 (2) and height raw 4 (1).
  NamedRecordingEffect effect;
  CloudScrollTransform scroll;
  scroll.horizontalScale.SetValue(50);
  scroll.height.SetValue(4);
  scroll.SetParams(effect);
  ExpectNear(effect.Last("PX_Transform"), {0.5f}, "PX_Transform");
  ExpectNear(effect.Last("PY_TransformH"), {1.5f}, "PY_TransformH");

  TQ_CloudFX fx;
  auto recorded = Record(fx);
  At(fx, *recorded, 10.0f);
  ExpectNear(recorded->Last("Velocity"), {-10, 0}, "Velocity");
  // The x scale carries the aspect of 2, giving 5 across and 2.5 down, so the clouds are not
  // stretched on a wide picture.
  ExpectNear(recorded->Last("Scale"), {2.0f / 0.4f, 1.0f / 0.4f}, "Scale");
}

// A quad that is no rectangle, on the 1000 x 500 picture: the first corner at
// (100, 50), the second (120, 450), the third (700, 80), the fourth (680, 430).
void SkewedQuadOfWaterFireParams(TQ_FX_Constructor& fx) {
  // The corners disagree on purpose, so that reading the wrong one shows: the width is (700 - 100)
  // / 1000 = 0.6 from the third corner but would be 0.58 from the fourth.
  const Vec3 corners[4] = {{100, 50, 0}, {120, 450, 0}, {700, 80, 0}, {680, 430, 0}};
  // This sets the stored corners only. The caller must then run UpdateMaskQuad or FillGrid for the
  // effect to work out its placement from them.
  for (int k = 0; k < 4; ++k) fx.quad.corners[k].value = corners[k];
}

// The clouds read their own picture as "Background" (not the picture drawn so
// far), their raw threshold and density scaled (0.02 from 1, 0.02 from 0),
// their colours as units, and the quad's place on the picture as
// "mask_tex_shift": ((third x - first x) / W, first x / W, (fourth y - third
// y) / H, first y / H). The relief's "BumpTexScale" is (first x / W, first y /
// H, W / (third x - first x), H / (fourth y - first y)).
TEST_F(FxWaterFireParams, CloudAndReliefPlaceTheirQuadOnThePicture) {
  TQ_DocResManager document;
  document.MakeCurrent();
  document.ViewSettings().pictureWidth = kPictureWidth;
  document.ViewSettings().pictureHeight = kPictureHeight;
  TQ_CloudFX clouds;
  clouds.threshold.SetValue(50);
  clouds.density.SetValue(25);
  clouds.firstColour.value = 0x0000FF;   // red
  // The lowest byte is red. Three different bytes make any swap of channels visible, which a grey
  // would hide.
  clouds.secondColour.value = 0x804020;  // red 0x20, green 0x40, blue 0x80
  const TextureRef cloud = Device().CreateTexture(16, 16, 1, 0, gfx::D3DFMT_A8R8G8B8, gfx::D3DPOOL_MANAGED);
  clouds.cloudTextures.textures = {cloud};
  SkewedQuadOfWaterFireParams(clouds);
  clouds.UpdateMaskQuad();
  auto effect = Record(clouds);
  At(clouds, *effect, 0, 0.5f);
  EXPECT_EQ(effect->LastTexture("Background"), cloud);
  // 1 + 50 x 0.02 = 2.
  ExpectNear(effect->Last("Threshold"), {2}, "Threshold");
  // 25 x 0.02 = 0.5, although the draw is at visibility 0.5: the density is not scaled by it, or
  // 0.25 would arrive.
  ExpectNear(effect->Last("Density"), {0.5f}, "Density");
  ExpectNear(effect->Last("ColorK1"), {1, 0, 0}, "ColorK1");
  ExpectNear(effect->Last("ColorK2"), {0x20 / 255.0f, 0x40 / 255.0f, 0x80 / 255.0f}, "ColorK2");
  ExpectNear(effect->Last("mask_tex_shift"), {0.6f, 0.1f, 0.7f, 0.1f}, "mask_tex_shift");

  TQ_BumpFX relief;
  SkewedQuadOfWaterFireParams(relief);
  relief.FillGrid();
  auto lit = Record(relief);
  At(relief, *lit, 0);
  // The height here runs from the first corner to the fourth, 430 - 50 = 380, whereas the clouds
  // above measure from the third, 430 - 80 = 350.
  ExpectNear(lit->Last("BumpTexScale"), {0.1f, 0.1f, 1 / 0.6f, 500 / 380.0f}, "BumpTexScale");
  // The document is a local of this test, so it must stop being the current one before it is
  // destroyed.
  SetCurrentDocument(nullptr);
}

TEST_F(FxWaterFireParams, HeatShimmersOnItsOwnClock) {
  TQ_HeatDistortion fx;
  fx.strength.SetValue(100);  // 0.2
  auto effect = Record(fx);
  fx.shimmer.totalTime = 2.5f;
  // At sets only the effect's main clock. The shimmer's last time must match the 1.0 given to
  // Update as well, or 2.5 would move on before the draw.
  fx.shimmer.lastTime = 1.0f;
  At(fx, *effect, 0.0f);
  ExpectNear(effect->Last("Offset"), {2.5f, -2.5f}, "Offset");
  // A twentieth of the strength is sent: 0.2 / 20 = 0.01.
  ExpectNear(effect->Last("stenght"), {0.01f}, "stenght");
  ExpectNear(effect->Last("bump_scale"), {1.0f, 0.5f}, "bump_scale");
  // A long frame moves the shimmer by at most a fifth of a second at its speed.
  fx.Update(60.0f);
  // The last update was at 1.0, so 59 seconds have passed. They are held to 0.2, which at speed
  // 0.001 adds 0.0002.
  EXPECT_NEAR(fx.shimmer.totalTime, 2.5f + 0.2f * 0.001f, 1e-6f);
}

TEST_F(FxWaterFireParams, BumpLightsFromItsElevation) {
  struct Case {
    uint32_t elevation, azimuth;
    Floats light;
    float ambient;
  };
  // Straight overhead the azimuth has no effect, so 0 and 77 must give the same light. Ambient
  // light goes the other way: none from overhead, full at the horizon.
  for (const Case& c : {Case{90, 0, {0, 0, 1}, 0}, Case{90, 77, {0, 0, 1}, 0}, Case{0, 0, {-1, 0, 0}, 1}}) {
    SCOPED_TRACE(testing::Message() << "elevation " << c.elevation << ", azimuth " << c.azimuth);
    TQ_BumpFX fx;
    fx.elevation.SetValue(c.elevation);
    fx.azimuth.SetValue(c.azimuth);
    auto effect = Record(fx);
    At(fx, *effect, 0);
    ExpectNear(effect->Last("LightDir"), c.light, "LightDir");
    ExpectNear(effect->Last("AmbientLight"), {c.ambient}, "AmbientLight");
  }
}

TEST_F(FxWaterFireParams, BumpAnimatorByMode) {
  // With strength 10 and visibility v, mode 0 sends (10v, 0), mode 1 sends (10, 1 - v) and mode 2
  // sends (10, 0). At v = 0.25 these are (2.5, 0), (10, 0.75) and (10, 0). The out-of-range wave
  // type -3 also follows the visibility alone.
  struct Case {
    int32_t mode, wave;
    float visibility;
    Floats animator;
  };
  // Strength 10; wave type 0 takes the visibility alone.
  const Case cases[] = {{1, 0, 1.0f, {10, 0}}, {1, 0, 0.25f, {10, 0.75f}}, {0, 0, 0.25f, {2.5f, 0}},
                        {2, 0, 0.25f, {10, 0}}, {0, -3, 0.5f, {5, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", wave " << c.wave << ", visibility " << c.visibility);
    TQ_BumpFX fx;
    fx.animationMode.value = c.mode;
    fx.waveType.value = c.wave;
    auto effect = Record(fx);
    At(fx, *effect, 0, c.visibility);
    ExpectNear(effect->Last("Animator"), c.animator, "Animator");
    // An empty bump set sends no relief, and its step divides as 1.
    EXPECT_TRUE(effect->named.back().first == "Bumpmap1" && !effect->named.back().second);
    ExpectNear(effect->Last("BumpStep"), {1, 1}, "BumpStep");
  }
}

}  // namespace
}  // namespace zor::test
