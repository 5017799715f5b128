#include "fx/effects/color_shift_fx.h"

#include <cmath>

#include "core/io/archive.h"
#include "fx/base/fx_glsl.h"

namespace zor {
namespace {

// (f, 0) below 1, scaling down; (2 - f, f - 1) from 1, moving towards 1.
void SetShiftPair(RenderEffect& effect, std::string_view name, float f) {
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
    case 1: {
      const float h = std::fmod(std::floor(t), 2.0f);
      s = (s - 1.0f) * h + 1.0f;
      u = (u - 1.0f) * h + 1.0f;
      g = hueAmplitude.result * h;
      break;
    }
    case 5:
      g = t / 6.2831855f;
      break;
    default:
      g = Wave(waveType.value) * hueAmplitude.result;
  }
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
  static const auto description =
      MainAndFxEffect({{"color_shift", 1, {}}, {"val_shift", 2, {1, 0}}, {"sat_shift", 2, {1, 0}}}, R"(
uniform float color_shift;
uniform vec2 val_shift;
uniform vec2 sat_shift;
// The hue chosen by selects: a software rasteriser would run every pixel
// through each branch of an if chain anyway.
vec3 ToHsv(vec3 c) {
  float high = max(c.r, max(c.g, c.b)), low = min(c.r, min(c.g, c.b)), range = high - low;
  float inverse = range > 0.0 ? 1.0 / range : 0.0;
  float h = high == c.r ? mod((c.g - c.b) * inverse, 6.0)
          : high == c.g ? (c.b - c.r) * inverse + 2.0
                        : (c.r - c.g) * inverse + 4.0;
  return vec3(range > 0.0 ? h / 6.0 : 0.0, high > 0.0 ? range / high : 0.0, high);
}
vec3 ToRgb(vec3 hsv) {
  vec3 k = clamp(abs(mod(hsv.x * 6.0 + vec3(0.0, 4.0, 2.0), 6.0) - 3.0) - 1.0, 0.0, 1.0);
  return hsv.z * mix(vec3(1.0), k, hsv.y);
}
void main() {
  vec2 uv = v_tex0.xy;
  vec3 picture = Picture(uv);
  vec3 hsv = ToHsv(picture);
  hsv.x = fract(hsv.x + Safe(color_shift));
  hsv.y = clamp(hsv.y * Safe(sat_shift.x) + Safe(sat_shift.y), 0.0, 1.0);
  hsv.z = clamp(hsv.z * Safe(val_shift.x) + Safe(val_shift.y), 0.0, 1.0);
  Emit(picture, ToRgb(hsv), Coverage(uv));
}
)");
  return description;
}

}  // namespace zor
