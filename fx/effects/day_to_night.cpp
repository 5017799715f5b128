#include "fx/effects/day_to_night.h"

#include <cmath>

#include "core/io/archive.h"
#include "fx/base/fx_glsl.h"

namespace zor {

TQ_DayToNight::TQ_DayToNight() { softLight.ListenToOwnValues(); }

TQ_DayToNight::TQ_DayToNight(const TQ_DayToNight& source)
    : FxKind(source), multiplyColour(source.multiplyColour), desaturation(source.desaturation) {
  softLight.hue.AssignValue(source.softLight.hue.value);
  softLight.saturation.AssignValue(source.softLight.saturation.value);
  softLight.brightness.AssignValue(source.softLight.brightness.value);
  softLight.colour = source.softLight.colour;
  softLight.ListenToOwnValues();
}

void TQ_DayToNight::Load(TQ_IOF_Archive& archive, uint32_t) {
  multiplyColour.LoadRaw(archive);
  softLight.hue.LoadRaw(archive);
  softLight.saturation.LoadRaw(archive);
  softLight.brightness.LoadRaw(archive);
  RgbaF& c = softLight.colour;
  for (float* channel : {&c.r, &c.g, &c.b, &c.a}) archive.Read(*channel);
  desaturation.LoadNotifying(archive);
  TQ_FX_Constructor::Load(archive, archive.ReadLevelHeader());
}

bool TQ_DayToNight::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  multiplyColour.Save(archive);
  softLight.hue.Save(archive);
  softLight.saturation.Save(archive);
  softLight.brightness.Save(archive);
  const RgbaF& c = softLight.colour;
  for (float channel : {c.r, c.g, c.b, c.a}) archive.Write(channel);
  desaturation.Save(archive);
  return TQ_FX_Constructor::Save(archive);
}

void TQ_DayToNight::CreateDeviceObjects(const TextureRef& mask) {
  TQ_FX_Constructor::CreateDeviceObjects(mask);
  MakeGrid();
}

void TQ_DayToNight::Render(TQ_2D_Light& renderer) {
  if (!effect) return;
  SetCommonParams(renderer);
  const uint32_t m = multiplyColour.value;
  const float multiply[4] = {float(m & 0xFF) / 255.0f, float(m >> 8 & 0xFF) / 255.0f, float(m >> 16 & 0xFF) / 255.0f,
                             1.0f};
  effect->SetFloatArray("mul_color", multiply, 4);
  const RgbaF& c = softLight.colour;
  const float soft[4] = {c.r, c.g, c.b, c.a};
  effect->SetFloatArray("soft_light_color", soft, 4);
  effect->SetFloat("Fade", std::sin(Visibility() * 1.5707964f));
  effect->SetFloat("Disaturate", desaturation.result);
  DrawMainOrFX(renderer);
}

std::shared_ptr<const EffectDescription> DayToNightEffect() {
  // Per pixel, with p the picture and g its grey:
  //   night = mix(p, g, desaturation) * multiply
  //   lit   = mix(night, soft light of night, its alpha), where the soft
  //           light of n by L is (1 - 2L) n^2 + 2L n, so lit = n + K n (n - 1)
  //           with K = alpha (1 - 2L)
  //   out   = mix(p, lit, fade).
  // night = p * keep + g * grey with keep = (1 - desaturation) * multiply and
  // grey = desaturation * multiply: keep, grey, K and the fade depend on the
  // parameters alone and are worked out once per vertex.
  static const auto description = [] {
    const auto vertex = ParameterVertex(R"(
uniform vec4 mul_color;
uniform vec4 soft_light_color;
uniform float Fade;
uniform float Disaturate;
flat out vec3 v_keep;
flat out vec3 v_grey;
flat out vec3 v_soft;
flat out float v_fade;
)",
                                        R"(
  vec3 multiply = clamp(Safe(mul_color.rgb), 0.0, 1.0);
  vec3 light = clamp(Safe(soft_light_color.rgb), 0.0, 1.0);
  float greyed = clamp(Safe(Disaturate), 0.0, 1.0);
  v_keep = (1.0 - greyed) * multiply;
  v_grey = greyed * multiply;
  v_soft = clamp(Safe(soft_light_color.a), 0.0, 1.0) * (1.0 - 2.0 * light);
  v_fade = clamp(Safe(Fade), 0.0, 1.0);
)");
    return MainAndFxEffect(
        {{"mul_color", 4, {1, 1, 1, 1}}, {"soft_light_color", 4, {}}, {"Fade", 1, {}}, {"Disaturate", 1, {}}}, R"(
flat in vec3 v_keep;
flat in vec3 v_grey;
flat in vec3 v_soft;
flat in float v_fade;
void main() {
  vec2 uv = v_tex0.xy;
  vec3 picture = Picture(uv);
  vec3 night = picture * v_keep + dot(picture, vec3(0.299, 0.587, 0.114)) * v_grey;
  vec3 lit = night + v_soft * night * (night - 1.0);
  Emit(picture, mix(picture, lit, v_fade), Coverage(uv));
}
)",
                           vertex);
  }();
  return description;
}

}  // namespace zor
