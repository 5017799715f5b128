#include "fx/effects/blure_fx.h"

#include <string>

#include "core/io/archive.h"
#include "fx/base/fx_glsl.h"
#include "player/render/slide_renderer.h"

namespace zor {

TQ_BlureFX::TQ_BlureFX() {
  speed.scale = 0.04f;
  speed.Recompute();
}

TQ_BlureFX::TQ_BlureFX(const TQ_BlureFX& source)
    : FxKind(source), radius(source.radius), radiusWave(source.radiusWave) {}

void TQ_BlureFX::Load(TQ_IOF_Archive& archive, uint32_t) {
  radius.LoadRaw(archive);
  radiusWave.LoadRaw(archive);
  TQ_FX_Constructor::Load(archive, archive.ReadLevelHeader());
}

bool TQ_BlureFX::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  radius.Save(archive);
  radiusWave.Save(archive);
  return TQ_FX_Constructor::Save(archive);
}

void TQ_BlureFX::CreateDeviceObjects(const TextureRef& mask) {
  TQ_FX_Constructor::CreateDeviceObjects(mask);
  CreateBackBufferTargets(blurTargets, false);
}

void TQ_BlureFX::OnResetDevice() { CreateBackBufferTargets(blurTargets, false); }

float TQ_BlureFX::Radius() const {
  const float r = float(double(radius.value)) * Visibility();
  return (Wave(radiusWave.value + 1) * 0.5f + 0.5f) * r;
}

void TQ_BlureFX::Pass(TQ_2D_Light& renderer, const TextureRef& background) {
  effect->SetTexture("Background", background);
  effect->SetMatrix("WorldViewProj", renderer.Context().WorldViewProj(renderer.GetScreenQuad().node.world));
  renderer.DrawTexStrip(renderer.GetScreenQuad(), effect.get());
}

void TQ_BlureFX::Render(TQ_2D_Light& renderer) {
  if (!effect) return;
  // Device loss reaches the blur but its reset may not: lost targets are made again here.
  if (!blurTargets.current && !CreateBackBufferTargets(blurTargets, false)) return;
  const Vec2 picture = PictureSize(renderer);
  blurTargets.Begin();
  renderer.PushView(blurTargets.width, blurTargets.height, FitTarget);
  ClearTarget(0x00000000);
  effect->SetFloat("Radius", Radius());
  effect->SetTexture("Mask", GetMaskTexture());
  const float vertical[2] = {0.0f, 1.0f / picture.y}, horizontal[2] = {1.0f / picture.x, 0.0f};
  effect->SetFloatArray("PixelSize", vertical, 2);
  effect->SetTechnique(mode.value == kOverPicture ? "BlurPassBG" : "BlurPass");
  Pass(renderer, renderer.GetCurrentTarget());

  const TextureRef first = blurTargets.current;
  blurTargets.Select((blurTargets.index + 1) % 2);
  ClearTarget(0x00000000);
  effect->SetFloatArray("PixelSize", horizontal, 2);
  Pass(renderer, first);

  const TextureRef blurred = blurTargets.End(false);
  renderer.PopView();
  // The final pass keeps the mask of the passes: where it is clear, the
  // picture under the effect stays as it was.
  effect->SetTechnique("FinalPass");
  Pass(renderer, blurred);
}

std::shared_ptr<const EffectDescription> BlureFxEffect() {
  static const auto description = [] {
    const auto vertex = std::make_shared<const std::string>(R"(
uniform mat4 WorldViewProj;
out vec4 v_diffuse;
out vec4 v_tex0;
out vec4 v_tex1;
void main() {
  v_diffuse = a_diffuse;
  v_tex0 = a_tex0;
  v_tex1 = a_tex1;
  gl_Position = zor_ClipToGl(WorldViewProj * vec4(a_position.xyz, 1.0));
}
)");
    // Fifteen taps spread evenly over -radius..radius, weighted by a
    // Gaussian whose deviation is half the radius.
    const std::string blur = R"(
uniform float Radius;
uniform vec2 PixelSize;
vec3 Blurred(vec2 uv, float reach) {
  vec2 step = Safe(PixelSize) * Safe(reach) / 7.0;
  vec3 sum = vec3(0.0);
  float weights = 0.0;
  for (int i = -7; i <= 7; ++i) {
    float x = float(i) / 7.0;
    float w = exp(-2.0 * x * x);
    sum += texture(Background, uv + step * float(i)).rgb * w;
    weights += w;
  }
  return sum / weights;
}
)";
    auto pass = [&](const std::string& body, FxDraw draw) {
      EffectPass p = FxPass(blur + body, draw);
      p.vertex = vertex;
      return p;
    };
    auto d = std::make_shared<EffectDescription>();
    d->parameters =
        FxParameters({{"Radius", 1, {}}, {"PixelSize", 2, {}}, {"WorldViewProj", 16, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}});
    d->techniques = {
        {"BlurPassBG",
         {pass("void main() { vec2 uv = v_tex0.xy; o_color = vec4(Blurred(uv, Radius), 1.0); }\n",
               FxDraw::kFullScreen)}},
        {"BlurPass",
         {pass("void main() { vec2 uv = v_tex0.xy; o_color = vec4(Blurred(uv, Radius * Coverage(uv)), 1.0); }\n",
               FxDraw::kFullScreen)}},
        {"FinalPass",
         {pass("void main() { vec2 uv = v_tex0.xy; vec3 b = Picture(uv); Emit(b, b, Coverage(uv)); }\n",
               FxDraw::kOver)}},
    };
    return std::shared_ptr<const EffectDescription>(std::move(d));
  }();
  return description;
}

}  // namespace zor
