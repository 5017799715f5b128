/*
 * Greys the picture by mixing it with its luma, either behind a front that travels along a
 * direction or evenly over the whole picture. Update turns effect time into a front position and a
 * strength, and Render hands them to the shader as uniforms, so Update has to run before each
 * Render that should show a new time. The whole-picture class reuses the travelling one's storage,
 * drawing and shader, but replaces the motion by a fixed front and a varying strength.
 */
#include "fx/effects/saturation_fx.h"

#include <algorithm>
#include <cmath>

#include "core/io/archive.h"
#include "fx/base/fx_glsl.h"
#include "player/render/slide_renderer.h"

namespace zor {

TQ_SaturationWaveFX::TQ_SaturationWaveFX() {
  speed.scale = 0.01f;
  speed.SetValue(50);
}

TQ_SaturationWaveFX::TQ_SaturationWaveFX(const TQ_SaturationWaveFX& source)
    : FxKind(source),
      waveMode(source.waveMode),
      reservedLevel(source.reservedLevel),
      saturation(source.saturation),
      bandWidth(source.bandWidth),
      bandPosition(source.bandPosition),
      forward(source.forward),
      currentSaturation(source.currentSaturation),
      bandLow(source.bandLow),
      bandHigh(source.bandHigh) {
  // The direction is not in the initialiser list, so it is default-built first and takes its state
  // here; without this call a copy would lose the source's direction.
  direction.CopyFrom(source.direction);
}

// The fields are read in exactly the order Save writes them, and the base part comes last behind a
// level header of its own. A field added to one of the two must go to the same place in the other.
void TQ_SaturationWaveFX::Load(TQ_IOF_Archive& archive, uint32_t) {
  waveMode.LoadRaw(archive);
  reservedLevel.LoadNotifying(archive);
  saturation.LoadNotifying(archive);
  direction.LoadRaw(archive);
  direction.Recompute();
  bandWidth.LoadRaw(archive);
  TQ_FX_Constructor::Load(archive, archive.ReadLevelHeader());
}

bool TQ_SaturationWaveFX::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  waveMode.Save(archive);
  reservedLevel.Save(archive);
  saturation.Save(archive);
  direction.Save(archive);
  bandWidth.Save(archive);
  return TQ_FX_Constructor::Save(archive);
}

void TQ_SaturationWaveFX::CreateDeviceObjects(const TextureRef& mask) {
  TQ_FX_Constructor::CreateDeviceObjects(mask);
  MakeGrid();
}

void TQ_SaturationWaveFX::Update(float time) {
  TQ_FX_Constructor::Update(time);
  const float t = EffectTime();
  forward = 1;
  const Vec4& d = direction.direction;
  float low = 0, high = 0;
  for (size_t i = 0; i < quad.corners.size(); ++i) {
    const Vec3& c = quad.corners[i].value;
    // Projects the corner on the direction with y negated, the same flip WaveDir makes, so the
    // extremes and the front are measured along one axis.
    const float along = c.x * d.x - c.y * d.y + c.z * d.z;
    low = i == 0 ? along : std::min(low, along);
    high = i == 0 ? along : std::max(high, along);
  }
  bandLow = low;
  // The extra width lets the band clear the far corner: with extremes 0 and 800 and a width of 100
  // the front runs from 0 to 900, and at 900 the corner at 800 is a full band behind.
  bandHigh = high + float(bandWidth.value);
  const Vec2 dir = WaveDir();
  float p = t;
  switch (waveMode.value) {
    case 0:
      p = 1.0f;
      break;
    case 1:
      // Even units of time spread the grey, odd ones take it away: t = 2.25 gives forward 1 and p
      // = 0.25, t = 3.25 gives forward 0 and again p = 0.25.
      forward = std::fmod(std::trunc(t), 2.0f) == 0.0f ? 1 : 0;
      p = t - std::floor(t);
      break;
    case 2:
      // A triangle wave: t = 0 gives 0, 0.25 gives 0.5, 0.5 gives 1 and 0.75 gives 0.5 again.
      p = (std::fabs(t - std::floor(t) - 0.5f) - 0.5f) * -2.0f;
      break;
  }
  // Visibility shortens the travel here instead of weakening the grey; at 0 the front stays at
  // bandLow.
  const float along = bandLow + (bandHigh - bandLow) * (p * Visibility());
  bandPosition = {dir.x * along, dir.y * along, 0.0f};
  currentSaturation = saturation.result;
}

void TQ_SaturationWaveFX::Render(TQ_2D_Light& renderer) {
  if (!effect) return;
  const Vec2 view = ViewSize(renderer), dir = WaveDir();
  const float size[2] = {view.x, view.y}, waveDir[2] = {dir.x, dir.y}, pos[2] = {bandPosition.x, bandPosition.y};
  effect->SetFloatArray("BgSize", size, 2);
  effect->SetFloatArray("WaveDir", waveDir, 2);
  effect->SetFloatArray("WavePos", pos, 2);
  effect->SetFloat("WaveFreq", 3.1415927f / float(bandWidth.value));
  // Swapping the two ends turns a greying sweep into a restoring one. When mode 1 restarts at full
  // visibility, the front jumps back as the ends swap, so the picture stays grey throughout.
  effect->SetFloat("SatMax", forward ? currentSaturation : 0.0f);
  effect->SetFloat("SatMin", forward ? 0.0f : currentSaturation);
  effect->SetTexture("Mask", GetMaskTexture());
  effect->SetTexture("Background", renderer.GetCurrentTarget());
  DrawMainOrFX(renderer);
}

// Runs after the base constructor, so the speed value of 50 stays and only its scale grows
// tenfold, which is why the result is recomputed.
TQ_SaturationFX::TQ_SaturationFX() {
  bandWidth.value = 0;
  speed.scale = 0.1f;
  speed.Recompute();
}

void TQ_SaturationFX::Load(TQ_IOF_Archive& archive, uint32_t) {
  TQ_SaturationWaveFX::Load(archive, archive.ReadLevelHeader());
}

bool TQ_SaturationFX::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  return TQ_SaturationWaveFX::Save(archive);
}

void TQ_SaturationFX::Update(float time) {
  // Goes past the travelling class's Update on purpose: that one would move the front and
  // overwrite the strength.
  TQ_FX_Constructor::Update(time);
  // Maps a wave value of 1 to 0, 0 to 0.5 and -1 to 1; mode 0 holds full strength.
  const float c = waveMode.value == 0 ? 1.0f : (Wave(waveMode.value + 1) - 1.0f) * -0.5f;
  currentSaturation = saturation.result * c * Visibility();
}

void TQ_SaturationFX::Render(TQ_2D_Light& renderer) {
  // With a wave direction of (1, 0) no point of the view lies ahead of this front.
  bandPosition = {ViewSize(renderer).x, 0.0f, 0.0f};
  TQ_SaturationWaveFX::Render(renderer);
}

std::shared_ptr<const EffectDescription> SaturationEffect() {
  // How far the front has passed a point is its distance behind the front
  // along the wave's direction, in band widths times pi. The distance runs
  // linearly over the picture and the two saturations are the parameters'
  // own, so they are worked out once per vertex; the frequency multiplies
  // per pixel, since an infinite one (a band of width 0) makes the band a
  // sharp edge.
  static const auto description = [] {
    const auto vertex = ParameterVertex(R"(
uniform vec2 BgSize;
uniform vec2 WaveDir;
uniform vec2 WavePos;
uniform float SatMax;
uniform float SatMin;
out float v_behind;
flat out vec2 v_saturation;
)",
                                        R"(
  v_behind = dot(WavePos, WaveDir) - dot(a_tex0.xy * BgSize, WaveDir);
  v_saturation = vec2(Safe(SatMin), Safe(SatMax));
)");
    // With a width of 100, a point 50 behind the front has x = pi / 2 and gets an even mix of both
    // saturations. With width 0, a point exactly on the front gives 0 times infinity, which is NaN
    // and counts as ahead.
    return MainAndFxEffect(
        {{"BgSize", 2, {1, 1}}, {"WaveDir", 2, {1, 0}}, {"WavePos", 2, {}}, {"WaveFreq", 1, {}}, {"SatMax", 1, {}},
         {"SatMin", 1, {}}},
        R"(
uniform float WaveFreq;
in float v_behind;
flat in vec2 v_saturation;
void main() {
  vec2 uv = v_tex0.xy;
  vec3 picture = Picture(uv);
  float x = v_behind * WaveFreq;
  float behind = isnan(x) ? 0.0 : 0.5 - 0.5 * cos(clamp(x, 0.0, 3.1415927));
  float amount = clamp(mix(v_saturation.x, v_saturation.y, behind), 0.0, 1.0);
  vec3 grey = vec3(dot(picture, vec3(0.299, 0.587, 0.114)));
  Emit(picture, mix(picture, grey, amount), Coverage(uv));
}
)",
                           vertex);
  }();
  return description;
}

}  // namespace zor
