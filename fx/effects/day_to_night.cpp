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
  static const auto description = MainAndFxEffect(
      {{"mul_color", 4, {1, 1, 1, 1}}, {"soft_light_color", 4, {}}, {"Fade", 1, {}}, {"Disaturate", 1, {}}}, R"(
uniform vec4 mul_color;
uniform vec4 soft_light_color;
uniform float Fade;
uniform float Disaturate;
vec3 SoftLight(vec3 base, vec3 light) { return (1.0 - 2.0 * light) * base * base + 2.0 * light * base; }
void main() {
  vec2 uv = v_tex0.xy;
  vec3 picture = Picture(uv);
  vec3 grey = vec3(dot(picture, vec3(0.299, 0.587, 0.114)));
  vec3 night = mix(picture, grey, clamp(Safe(Disaturate), 0.0, 1.0)) * clamp(mul_color.rgb, 0.0, 1.0);
  vec3 lit = mix(night, SoftLight(night, clamp(soft_light_color.rgb, 0.0, 1.0)),
                 clamp(Safe(soft_light_color.a), 0.0, 1.0));
  Emit(picture, mix(picture, lit, clamp(Safe(Fade), 0.0, 1.0)), Coverage(uv));
}
)");
  return description;
}

}  // namespace zor
