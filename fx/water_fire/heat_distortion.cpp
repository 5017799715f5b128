/*
 * Bends the picture by offsets read from a repeating bump texture that scrolls on its own clock.
 * Update advances that clock beside the base one, Render turns the stored parameters into
 * uniforms, and the shader at the end turns two bump samples into a shifted source coordinate.
 * Load and Save must keep the same field order, with the base level last.
 */
#include "fx/water_fire/heat_distortion.h"

#include "core/io/archive.h"
#include "fx/base/fx_glsl.h"
#include "fx/water_fire/water_fire_draw.h"
#include "player/render/slide_renderer.h"

namespace zor {

TQ_HeatDistortion::TQ_HeatDistortion() {
  shimmer.scale = 0.001f;
  shimmer.Recompute();
}

void TQ_HeatDistortion::Load(TQ_IOF_Archive& archive, uint32_t) {
  // The cast gives the braced list one pointer type, which the loop needs to deduce it.
  for (UINTSclaleTo<float>* p : {static_cast<UINTSclaleTo<float>*>(&shimmer), &strength, &bumpScale})
    p->LoadNotifying(archive);
  TQ_FX_Constructor::Load(archive, archive.ReadLevelHeader());
}

bool TQ_HeatDistortion::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  for (const UINTSclaleTo<float>* p : {static_cast<const UINTSclaleTo<float>*>(&shimmer), &strength, &bumpScale})
    p->Save(archive);
  return TQ_FX_Constructor::Save(archive);
}

void TQ_HeatDistortion::CreateDeviceObjects(const TextureRef& mask) {
  bumpTexture = CurrentLinkTexture(TQ_FileLink3(LinkKey{u"common_res.dll", kBumpPictureId}));
  TQ_FX_Constructor::CreateDeviceObjects(mask);
  MakeGrid();
}

void TQ_HeatDistortion::Update(float time) {
  TQ_FX_Constructor::Update(time);
  shimmer.Advance(time);
}

void TQ_HeatDistortion::Render(TQ_2D_Light& renderer) {
  if (!effect) return;
  SetCommonParams(renderer);
  effect->SetFloat("stenght", strength.result * 0.05f);
  // The opposite signs scroll the bump picture diagonally.
  const float t = shimmer.totalTime, offset[2] = {t, -t};
  effect->SetFloatArray("Offset", offset, 2);
  const Vec2 picture = PictureSize(renderer);
  // The height to width ratio keeps the bumps square on screen: at 1920 x 1080 a result of 1 gives
  // (1, 0.5625), so one repeat spans 1920 pixels both ways.
  const float b = bumpScale.result, bump[2] = {b, b * picture.y / picture.x};
  effect->SetFloatArray("bump_scale", bump, 2);
  effect->SetTexture("Bumpmap", bumpTexture);
  DrawMainOrFX(renderer);
}

// Built once, on the first call, then shared. In the shader a red value of 0.5 means no move, and
// an unbound "Bumpmap" leaves the picture still. The second sample is taken elsewhere so that the
// two axes don't move in step.
std::shared_ptr<const EffectDescription> HeatDistortionEffect() {
  static const auto description = [] {
    const std::string body = R"(
uniform sampler2D Bumpmap;
uniform float stenght;
uniform vec2 Offset;
uniform vec2 bump_scale;
void main() {
  vec2 uv = v_tex0.xy;
  vec2 p = uv * Safe(bump_scale) + Safe(Offset);
  vec2 h = vec2(texture(Bumpmap, p).r, texture(Bumpmap, p + vec2(0.5, 0.25)).r) * 2.0 - 1.0;
  vec2 moved = uv + (zor_bound_Bumpmap > 0.5 ? h : vec2(0.0)) * Safe(stenght);
  EmitMoved(uv, moved);
}
)";
    auto d = std::make_shared<EffectDescription>();
    d->parameters =
        FxParameters({{"Bumpmap", 0, {}}, {"stenght", 1, {}}, {"Offset", 2, {}}, {"bump_scale", 2, {1, 1}}});
    EffectPass over = FxPass(body, FxDraw::kOver), full = FxPass(body, FxDraw::kFullScreen);
    // The bump picture repeats as it scrolls.
    for (EffectPass* pass : {&over, &full}) {
      pass->sampler_states.push_back({2, gfx::D3DSAMP_ADDRESSU, gfx::D3DTADDRESS_WRAP});
      pass->sampler_states.push_back({2, gfx::D3DSAMP_ADDRESSV, gfx::D3DTADDRESS_WRAP});
      pass->sampler_states.push_back({2, gfx::D3DSAMP_MINFILTER, gfx::D3DTEXF_LINEAR});
      pass->sampler_states.push_back({2, gfx::D3DSAMP_MAGFILTER, gfx::D3DTEXF_LINEAR});
    }
    // The techniques copy the passes, so the sampler states have to be in place before this.
    d->techniques = {{"Main", {over}}, {"MainFX", {full}}, {"BumpmapDistortLow2", {full}}};
    return d;
  }();
  return description;
}

}  // namespace zor
