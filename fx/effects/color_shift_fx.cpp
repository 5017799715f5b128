/*
 * Turns the hue of the picture and scales its saturation and value, by amounts that can follow a
 * wave. Update works the three amounts out from the shifts, the wave and the visibility and leaves
 * them in members; Render only hands these to the effect, so a frame shows what the last Update
 * stored. The shader takes each pixel apart into hue, saturation and value, applies the amounts
 * and shows the result by the mask's coverage.
 */
#include "fx/effects/color_shift_fx.h"

#include <cmath>

#include "core/io/archive.h"
#include "fx/base/fx_glsl.h"

namespace zor {
namespace {

// (f, 0) below 1, scaling down; (2 - f, f - 1) from 1, moving towards 1.
void SetShiftPair(RenderEffect& effect, std::string_view name, float f) {
  // The shader turns an amount x into x * pair[0] + pair[1]. For f = 0.4 the pair is (0.4, 0) and
  // 0.5 falls to 0.2; for f = 1.6 it is (0.4, 0.6) and 0.5 rises to 0.8, while 1 stays 1.
  const float pair[2] = {f < 1.0f ? f : 2.0f - f, f < 1.0f ? 0.0f : f - 1.0f};
  effect.SetFloatArray(name, pair, 2);
}

}  // namespace

TQ_ColorShiftFX::TQ_ColorShiftFX() {
  speed.scale = 0.02f;
  speed.SetValue(50);
}

void TQ_ColorShiftFX::Load(TQ_IOF_Archive& archive, uint32_t) {
  waveType.LoadRaw(archive);
  // Read in the order Save writes them; a change to one list needs the same change in the other.
  for (UINTSclaleTo<float>* p : {&hueAmplitude, &hueShift, &saturationShift, &valueShift}) p->LoadNotifying(archive);
  TQ_FX_Constructor::Load(archive, archive.ReadLevelHeader());
}

bool TQ_ColorShiftFX::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  waveType.Save(archive);
  for (const UINTSclaleTo<float>* p : {&hueAmplitude, &hueShift, &saturationShift, &valueShift}) p->Save(archive);
  return TQ_FX_Constructor::Save(archive);
}

void TQ_ColorShiftFX::Update(float time) {
  const float v = Visibility(), t = EffectTime();
  float s = saturationShift.result * v + 1.0f, u = valueShift.result * v + 1.0f, g = 0.0f;
  switch (waveType.value) {
    case 0:
      break;
    // h is 0 or 1: t = 2.7 gives h = 0, which leaves s and u at 1 and g at 0, while t = 3.2 gives
    // h = 1 and the full shifts.
    case 1: {
      const float h = std::fmod(std::floor(t), 2.0f);
      s = (s - 1.0f) * h + 1.0f;
      u = (u - 1.0f) * h + 1.0f;
      g = hueAmplitude.result * h;
      break;
    }
    // One full turn for each 2 pi of effect time, whatever the amplitude; the shader's fract drops
    // whole turns.
    case 5:
      g = t / 6.2831855f;
      break;
    default:
      g = Wave(waveType.value) * hueAmplitude.result;
  }
  // Visibility scales the wave along with the fixed shift, so at 0 the hue is not turned.
  colourShift = (hueShift.result + g) * v;
  saturation = s;
  value = u;
  TQ_FX_Constructor::Update(time);
}

void TQ_ColorShiftFX::Render(TQ_2D_Light& renderer) {
  if (!effect) return;
  effect->SetFloat("color_shift", colourShift);
  SetShiftPair(*effect, "val_shift", value);
  SetShiftPair(*effect, "sat_shift", saturation);
  RenderDefault(renderer);
}

std::shared_ptr<const EffectDescription> ColorShiftEffect() {
  // The hue is kept in sixths of a turn from the picture's colour to the
  // shown one, so the shift (in sixths, per vertex) adds into the one mod
  // that makes the colour again. The shifts of saturation and value are per
  // vertex too.
  static const auto description = [] {
    const auto vertex = ParameterVertex(R"(
uniform float color_shift;
uniform vec2 val_shift;
uniform vec2 sat_shift;
flat out vec3 v_hue;
flat out vec4 v_sat_val;
)",
                                        R"(
  v_hue = 6.0 * fract(Safe(color_shift)) + vec3(0.0, 4.0, 2.0);
  v_sat_val = vec4(Safe(sat_shift), Safe(val_shift));
)");
    return MainAndFxEffect({{"color_shift", 1, {}}, {"val_shift", 2, {1, 0}}, {"sat_shift", 2, {1, 0}}}, R"(
flat in vec3 v_hue;
flat in vec4 v_sat_val;
// The hue chosen by selects: a software rasteriser would run every pixel
// through each branch of an if chain anyway. A grey (no range) has hue 0.
void main() {
  vec2 uv = v_tex0.xy;
  vec3 c = Picture(uv);
  float high = max(c.r, max(c.g, c.b)), range = high - min(c.r, min(c.g, c.b));
  float inverse = range > 0.0 ? 1.0 / range : 0.0;
  float hue = high == c.r ? mod((c.g - c.b) * inverse, 6.0)
            : high == c.g ? (c.b - c.r) * inverse + 2.0
                          : (c.r - c.g) * inverse + 4.0;
  float saturation = clamp((high > 0.0 ? range / high : 0.0) * v_sat_val.x + v_sat_val.y, 0.0, 1.0);
  float value = clamp(high * v_sat_val.z + v_sat_val.w, 0.0, 1.0);
  vec3 k = clamp(abs(mod(hue + v_hue, 6.0) - 3.0) - 1.0, 0.0, 1.0);
  Emit(c, value * mix(vec3(1.0), k, saturation), Coverage(uv));
}
)",
                           vertex);
  }();
  return description;
}

}  // namespace zor
