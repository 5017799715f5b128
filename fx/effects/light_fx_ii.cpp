/*
 * Lays a coloured light over the picture with a selectable blend formula, its opacity pulsing in
 * time. Render packs the colour and the opacity into one parameter, binds the mask and the current
 * target, picks the technique for the blend mode and draws the screen quad itself. The techniques
 * differ only in their Blend function: the shared shader mixes its result in by opacity, then by
 * the mask's coverage and an optional band.
 */
#include "fx/effects/light_fx_ii.h"

#include <string>
#include <utility>

#include "core/io/archive.h"
#include "fx/base/fx_glsl.h"
#include "fx/effects/light_pulse.h"
#include "player/render/slide_renderer.h"

namespace zor {
namespace {

// Technique per blend mode; mode 4 has none.
constexpr const char* kBlendTechniques[] = {"Blend_Normal", "Blend_Screen", "Blend_ColorDodge",
                                            "Linear_Dodge", nullptr,        "Blend_Sum"};

}  // namespace

void TQ_LightFX_II::Load(TQ_IOF_Archive& archive, uint32_t version) {
  intensity.LoadNotifying(archive);
  pulseMode.LoadRaw(archive);
  blendMode.LoadRaw(archive);
  lightColour.LoadRaw(archive);
  // Files before version 3 hold no pass choice, so reading one would take bytes of the base level
  // that follows; the member keeps its value instead.
  if (version >= 3) passChoice.LoadRaw(archive);
  TQ_FX_Constructor::Load(archive, archive.ReadLevelHeader());
  // Runs after the base has loaded, so the module effect set here is not overwritten by that load.
  // A blend mode of 3 in such a file becomes kNoBlendChosen, while a 3 from version 2 on stays and
  // selects Linear_Dodge.
  if (version < 2) {
    SetModuleEffect(kEffectId);
    if (blendMode.value == 3) blendMode.value = kNoBlendChosen;
  }
}

bool TQ_LightFX_II::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  intensity.Save(archive);
  pulseMode.Save(archive);
  blendMode.Save(archive);
  lightColour.Save(archive);
  passChoice.Save(archive);
  return TQ_FX_Constructor::Save(archive);
}

void TQ_LightFX_II::CreateDeviceObjects(const TextureRef& mask) {
  TQ_FX_Constructor::CreateDeviceObjects(mask);
  MakeGrid();
}

// The modes sit one higher than in TQ_LightFX: 0 and unknown values mean a steady full light, and
// noise is 3 alone.
float TQ_LightFX_II::Pulse() const {
  const float t = EffectTime();
  switch (pulseMode.value) {
    case 1:
      return SinePulse(t);
    case 2:
      return SquarePulse(SinePulse(t));
    case 3:
      return NoisePulse(t);
    default:
      return 1.0f;
  }
}

// Uses the effect without a check, so the caller must have made sure that there is one, as Render
// does.
void TQ_LightFX_II::SetBlendColor(float alpha) {
  const uint32_t c = lightColour.value;
  // Red is in the lowest byte: 0x000080FF gives red 255 / 255 = 1, green 128 / 255 = 0.502 and
  // blue 0.
  const float colour[4] = {float(c & 0xFF) / 255.0f, float(c >> 8 & 0xFF) / 255.0f, float(c >> 16 & 0xFF) / 255.0f,
                           alpha};
  effect->SetFloatArray("BlendColor", colour, 4);
}

void TQ_LightFX_II::Render(TQ_2D_Light& renderer) {
  if (!effect) return;
  SetBlendColor(intensity.result * Visibility() * Pulse());
  effect->SetTexture("Mask", GetMaskTexture());
  effect->SetTexture("Background", renderer.GetCurrentTarget());
  // Mode 4, and any value without a technique, keeps the one the effect has.
  const int32_t blend = blendMode.value;
  // The range test must come before the lookup, and its 6 must follow the length of
  // kBlendTechniques.
  if (blend >= 0 && blend < 6 && kBlendTechniques[blend]) effect->SetTechnique(kBlendTechniques[blend]);
  renderer.DrawTexStrip(renderer.GetScreenQuad(), effect.get());
}

std::shared_ptr<const EffectDescription> LightBlendEffect() {
  static const auto description = [] {
    // Per vertex: the light, its opacity, and the band's phase, which is
    // affine in the coordinate (so interpolating it is exact); without a band
    // the phase stays at the hump's top, where the light falls whole.
    const auto vertex = ParameterVertex(R"(
uniform vec4 BlendColor;
uniform vec2 WavePos;
uniform vec2 WaveDir;
uniform vec2 BgSize;
uniform float WaveFreq;
flat out vec3 v_light;
flat out float v_opacity;
out float v_along;
)",
                                        R"(
  v_light = clamp(BlendColor.rgb, 0.0, 1.0);
  v_opacity = clamp(Safe(BlendColor.a), 0.0, 1.0);
  float along = dot(a_tex0.xy * BgSize - WavePos, WaveDir) * WaveFreq;
  v_along = WaveFreq == 0.0 ? 1.5707964 : Finite(along) ? along : -1.0;
)");
    // Where the light falls: everywhere without a band; with one, a hump of
    // light pi / WaveFreq pixels wide behind its position.
    const std::string shared = R"(
flat in vec3 v_light;
flat in float v_opacity;
in float v_along;
vec3 Blend(vec3 picture, vec3 light);
void main() {
  vec2 uv = v_tex0.xy;
  vec3 picture = Picture(uv);
  float band = v_along >= 0.0 && v_along <= 3.1415927 ? sin(v_along) : 0.0;
  Emit(picture, mix(picture, Blend(picture, v_light), v_opacity), Coverage(uv) * band);
}
)";
    // Each body completes the Blend function that the shared source declares, and each name must
    // match its entry in kBlendTechniques. With picture and light both 0.5, screen gives 0.75 and
    // the sums give 1. The dodge divides by at least 1 / 255, so a light of 1 does not divide by
    // zero.
    const struct {
      const char* technique;
      const char* blend;
    } blends[] = {
        {"Blend_Normal", "return light;"},
        {"Blend_Screen", "return 1.0 - (1.0 - picture) * (1.0 - light);"},
        {"Blend_ColorDodge", "return min(picture / max(1.0 - light, vec3(1.0 / 255.0)), 1.0);"},
        {"Linear_Dodge", "return min(picture + light, 1.0);"},
        {"Blend_Sum", "return picture + light;"},
    };
    auto d = std::make_shared<EffectDescription>();
    d->parameters = FxParameters(
        {{"BlendColor", 4, {}}, {"WavePos", 2, {}}, {"WaveDir", 2, {}}, {"BgSize", 2, {1, 1}}, {"WaveFreq", 1, {}}});
    for (const auto& b : blends) {
      d->techniques.push_back(
          {b.technique,
           {FxPass(shared + "vec3 Blend(vec3 picture, vec3 light) { " + b.blend + " }\n", FxDraw::kFullScreen, vertex)}});
    }
    return std::shared_ptr<const EffectDescription>(std::move(d));
  }();
  return description;
}

}  // namespace zor
