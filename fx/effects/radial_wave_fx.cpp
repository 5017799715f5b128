/*
 * Displaces the picture in rings around a centre. Render converts the stored settings into shader
 * units, and the shader measures each pixel's distance from the centre, feeds it to a sine and
 * moves the reading point along the radius. The animation comes from the phase alone, which Render
 * derives from the effect time.
 */
#include "fx/effects/radial_wave_fx.h"

#include "core/io/archive.h"
#include "fx/base/fx_glsl.h"
#include "player/device/quad_rect.h"
#include "player/render/slide_renderer.h"

namespace zor {

TQ_RadialWaveFX::TQ_RadialWaveFX() {
  SetModuleEffect(kEffectId);
  speed.SetValue(50);
}

void TQ_RadialWaveFX::Load(TQ_IOF_Archive& archive, uint32_t version) {
  // Versions 2 and 3 share this layout; an older level goes straight on to the base header.
  if (version >= 2) {
    for (UINTSclaleTo<float>* p : {&amplitude, &wavelength, &patternScale}) p->LoadNotifying(archive);
    travel.LoadRaw(archive);
  }
  TQ_CentralBased::Load(archive, archive.ReadLevelHeader());
}

bool TQ_RadialWaveFX::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  for (const UINTSclaleTo<float>* p : {&amplitude, &wavelength, &patternScale}) p->Save(archive);
  travel.Save(archive);
  return TQ_CentralBased::Save(archive);
}

void TQ_RadialWaveFX::Render(TQ_2D_Light& renderer) {
  if (!effect) return;
  const Vec2 picture = PictureSize(renderer), view = DocumentViewSize();
  // The default pattern scale, 50 x 1 + 25 = 75, cancels the 75 and leaves height over width, so
  // the rings are round: 0.5625 for 1600 x 900. A larger scale shrinks the factor and stretches
  // the rings vertically.
  const float factor[2] = {1.0f, 75.0f / DivisorSize(patternScale.result) * float(renderer.GetPictureHeight()) /
                                     picture.x};
  effect->SetFloatArray("bg_scale_factor", factor, 2);
  const Vec3 p = OffsetCentre();
  const float centreUv[2] = {p.x / view.x, p.y / view.y};
  effect->SetFloatArray("center", centreUv, 2);
  // The sine takes this without a factor of 2 pi, so the default 0.006 puts crests about 0.038
  // picture widths apart.
  effect->SetFloat("frequency", 1.0f / DivisorSize(wavelength.result));
  effect->SetFloat("amplitude", amplitude.result * Visibility());
  // A growing phase moves the crests towards smaller radii, hence plus for inward. The shader
  // multiplies by 2 pi, so one cycle takes 12.5 units of effect time.
  effect->SetFloat("time", EffectTime() * (travel.value != 0 ? 0.08f : -0.08f));
  RenderDefault(renderer);
}

std::shared_ptr<const EffectDescription> RadialWaveEffect() {
  // Per vertex: the way from the centre (affine in the coordinate, so
  // interpolated exactly) and what the parameters alone decide.
  static const auto description = [] {
    const auto vertex = ParameterVertex(R"(
uniform vec2 bg_scale_factor;
uniform vec2 center;
uniform float frequency;
uniform float amplitude;
uniform float time;
out vec2 v_from;
flat out vec2 v_scale;
flat out vec3 v_wave;
)",
                                        R"(
  v_from = a_tex0.xy - Safe(center);
  v_scale = Safe(bg_scale_factor);
  v_wave = vec3(Safe(frequency), Safe(time) * 6.2831855, Safe(amplitude));
)");
    // Length and sine are not linear over the picture, so they are worked out per pixel. At the
    // centre itself the direction has no length to normalise, so the pixel stays put.
    return MainAndFxEffect({{"bg_scale_factor", 2, {1, 1}}, {"center", 2, {0.5f, 0.5f}}, {"frequency", 1, {}},
                            {"amplitude", 1, {}}, {"time", 1, {}}},
                           R"(
in vec2 v_from;
flat in vec2 v_scale;
flat in vec3 v_wave;
void main() {
  vec2 uv = v_tex0.xy;
  float r = length(v_from * v_scale);
  float wave = v_wave.z * sin(r * v_wave.x + v_wave.y);
  vec2 moved = r > 1e-6 ? uv + normalize(v_from) * wave : uv;
  EmitMoved(uv, moved);
}
)",
                           vertex);
  }();
  return description;
}

}  // namespace zor
