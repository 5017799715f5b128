#include "fx/water_fire/waterfall_fx.h"

#include <algorithm>
#include <cmath>

#include "core/io/archive.h"
#include "fx/base/fx_glsl.h"
#include "fx/water_fire/water_fire_draw.h"
#include "player/device/quad_rect.h"
#include "player/render/slide_renderer.h"

namespace zor {

TQ_WaterfallFX::TQ_WaterfallFX() {
  amount.scale = 0.004f;
  amount.Recompute();
  speed.scale = 0.02f;
  speed.Recompute();
}

TQ_WaterfallFX::TQ_WaterfallFX(const TQ_WaterfallFX& source)
    : FxKind(source),
      translucency(source.translucency),
      layerCount(source.layerCount),
      noiseAmplitude(source.noiseAmplitude),
      reserved(source.reserved),
      threshold(source.threshold),
      noisePicture(source.noisePicture),
      baseColour(source.baseColour),
      suppress(source.suppress),
      layers(source.layers),
      noiseTexture(source.noiseTexture),
      noiseShift(source.noiseShift) {}

void TQ_WaterfallFX::Load(TQ_IOF_Archive& archive, uint32_t) {
  translucency.LoadNotifying(archive);
  layerCount.LoadRaw(archive);
  for (UINTSclaleTo<float>* p : {&noiseAmplitude, &reserved, &threshold}) p->LoadNotifying(archive);
  ReadFileLink(archive, noisePicture);
  baseColour.LoadRaw(archive);
  suppress.LoadRaw(archive);
  TQ_DirectionBased::Load(archive, archive.ReadLevelHeader());
}

bool TQ_WaterfallFX::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  translucency.Save(archive);
  layerCount.Save(archive);
  for (const UINTSclaleTo<float>* p : {&noiseAmplitude, &reserved, &threshold}) p->Save(archive);
  WriteImageLink(archive, noisePicture);
  baseColour.Save(archive);
  suppress.Save(archive);
  return TQ_DirectionBased::Save(archive);
}

void TQ_WaterfallFX::CreateDeviceObjects(const TextureRef& mask) {
  layers.resize(std::min(layerCount.value, kMaxLayers));
  noiseTexture = CurrentLinkTexture(noisePicture);
  TQ_FX_Constructor::CreateDeviceObjects(mask);
  MakeGrid();
}

void TQ_WaterfallFX::Update(float time) {
  TQ_FX_Constructor::Update(time);
  const float t = EffectTime(), s = amount.result, n = float(layers.size());
  for (size_t i = 0; i < layers.size(); ++i) {
    const float c = t + float(i) / n, f = c - std::trunc(c);
    layers[i] = {-direction.x * f * s, -direction.y * f * s, (1.0f - std::fabs(2.0f * f - 1.0f)) * translucency.result};
  }
  const float scroll = 0.1f * t / DivisorSize(scale.result);
  noiseShift = {-direction.x * scroll, -direction.y * scroll};
}

void TQ_WaterfallFX::Render(TQ_2D_Light& renderer) {
  if (!effect) return;
  effect->SetTexture("Mask", GetMaskTexture());
  DrawComposedFirst(*this, renderer);
  effect->SetTexture("Background", renderer.GetCurrentTarget());
  if (suppress.value != 0 || !grid.vertices.buffer) return;
  if (noiseAmplitude.value != 0) {
    effect->SetTexture("NoiseMap", noiseTexture);
    effect->SetTechnique("Noise");
    effect->SetFloatArray("noise_shift", noiseShift.data(), 2);
    const float s = DivisorSize(scale.result), bump[2] = {PictureAspect(renderer) / s, 1.0f / s};
    effect->SetFloatArray("bump_scale", bump, 2);
    effect->SetFloat("noise_amplitude", noiseAmplitude.result);
    renderer.DrawIndexedTexMesh(grid, effect.get());
  }
  if (layers.empty()) return;
  effect->SetTechnique("ColorWaves");
  const Vec3 base = ColourUnit(baseColour.value);
  effect->SetFloatArray("base_color", &base.x, 3);
  effect->SetFloat("treshold", threshold.result);
  for (const Layer& layer : layers) {
    const float shift[2] = {layer.shiftX, layer.shiftY};
    effect->SetFloatArray("shift", shift, 2);
    effect->SetFloat("transluency", layer.translucency);
    renderer.DrawIndexedTexMesh(grid, effect.get());
  }
}

std::shared_ptr<const EffectDescription> WaterfallEffect() {
  static const auto description = [] {
    auto d = std::make_shared<EffectDescription>();
    d->parameters = FxParameters({{"NoiseMap", 0, {}},
                                  {"noise_shift", 2, {}},
                                  {"bump_scale", 2, {1, 1}},
                                  {"noise_amplitude", 1, {}},
                                  {"base_color", 3, {}},
                                  {"treshold", 1, {1}},
                                  {"shift", 2, {}},
                                  {"transluency", 1, {}}});
    const std::string uniforms = R"(
uniform sampler2D NoiseMap;
uniform vec2 noise_shift;
uniform vec2 bump_scale;
uniform float noise_amplitude;
uniform vec3 base_color;
uniform float treshold;
uniform vec2 shift;
uniform float transluency;
)";
    const std::string noise = uniforms + R"(
void main() {
  vec2 uv = v_tex0.xy;
  vec2 p = uv * Safe(bump_scale) + Safe(noise_shift);
  vec2 n = vec2(texture(NoiseMap, p).r, texture(NoiseMap, p + vec2(0.37, 0.61)).r) * 2.0 - 1.0;
  vec2 moved = uv + (zor_bound_NoiseMap > 0.5 ? n : vec2(0.0)) * Safe(noise_amplitude);
  EmitMoved(uv, moved);
}
)";
    // A layer: the picture moved by "shift", plus "base_color", laid over
    // where it is brighter than "treshold", at its translucency: alpha
    // blending mixes it with what the target holds (the picture and the
    // layers before it) once, so a layer at its peak shows at the peak
    // translucency, not at its square, and the moving layers, not the still
    // picture under them, make the look of the fall. Every layer is a draw of
    // its own, so what only its parameters decide is worked out per vertex,
    // not per pixel. A point where the layer does not show (below the
    // threshold, out of the mask, at no translucency, or a broken number) is
    // left as it is: drawn over at alpha 0 it would change nothing.
    const auto layerVertex = ParameterVertex(R"(
uniform vec3 base_color;
uniform float treshold;
uniform vec2 shift;
uniform float transluency;
flat out vec4 v_layer;  // shift, translucency, threshold
flat out vec3 v_base;
)",
                                             R"(
  v_layer = vec4(Safe(shift), clamp(Safe(transluency), 0.0, 1.0), Safe(treshold));
  v_base = Safe(base_color);
)");
    const std::string waves = R"(
flat in vec4 v_layer;
flat in vec3 v_base;
void main() {
  vec2 uv = v_tex0.xy;
  vec3 moved = clamp(texture(Background, Mirror(uv + v_layer.xy)).rgb + v_base, 0.0, 1.0);
  float bright = dot(moved, vec3(0.299, 0.587, 0.114));
  float shown = Coverage(uv) * smoothstep(v_layer.w - 0.05, v_layer.w, bright) * v_layer.z;
  if (!(shown > 0.0) || isnan(shown)) discard;
  o_color = vec4(moved, shown);
}
)";
    d->techniques = {{"Noise", {FxPass(noise, FxDraw::kOver)}},
                     {"ColorWaves", {FxPass(waves, FxDraw::kOver, layerVertex)}},
                     CopyTechnique()};
    return d;
  }();
  return description;
}

}  // namespace zor
