/*
 * Holds the small steps the water effects share: colour and picture lookup, a copy of the composed
 * slide, and a sine ripple shader. DrawComposedFirst runs ahead of an effect's own layer. Its copy
 * leaves "Copy" selected and "Background" set, so the caller picks its own technique afterwards.
 */
#include "fx/water_fire/water_fire_draw.h"

#include <utility>

#include "fx/base/fx_constructor.h"
#include "fx/base/fx_glsl.h"
#include "player/document/doc_res_manager.h"
#include "player/render/slide_renderer.h"

namespace zor {

Vec3 ColourUnit(uint32_t colour) {
  // Red sits in the low byte: 0x00FF8000 gives (0, 128/255, 1), about (0, 0.502, 1).
  return {float(colour & 0xFF) / 255.0f, float((colour >> 8) & 0xFF) / 255.0f, float((colour >> 16) & 0xFF) / 255.0f};
}

TextureRef CurrentLinkTexture(const TQ_FileLink3& link) {
  TQ_DocResManager* document = CurrentDocument();
  if (!document || link.path.empty()) return nullptr;
  // A module picture is one picture, not a list of frames: the store's own
  // lookup reads either.
  return document->GetTextures(link.Key()).Current();
}

void DrawComposedFirst(TQ_FX_Constructor& fx, TQ_2D_Light& renderer) {
  if (fx.mode.value == TQ_FX_Constructor::kOverPicture) return;
  fx.effect->SetTexture("Background", renderer.GetCurrentTarget());
  fx.effect->SetTechnique("Copy");
  renderer.DrawTexStrip(renderer.GetScreenQuad(), fx.effect.get());
  // The copy filled the pass's target: what the effect draws next blends over it.
  renderer.passState &= ~uint32_t(TQ_2D_Light::PassFreshTarget);
}

void ExpectComposedFirst(const TQ_FX_Constructor& fx) {
  if (fx.mode.value != TQ_FX_Constructor::kOverPicture) fx.ExpectDrawsWithout({"Mask"});
}

EffectTechnique CopyTechnique() {
  // Coverage is 1, so the copy is not cut to the effect's masked area.
  return {"Copy", {FxPass("void main() { vec3 p = Picture(v_tex0.xy); Emit(p, p, 1.0); }", FxDraw::kFullScreen)}};
}

std::shared_ptr<const EffectDescription> SineShiftEffect(std::vector<EffectParameter> own,
                                                         std::shared_ptr<const std::string> vertex) {
  // The sine is taken per pixel from the interpolated phase; a sine interpolated between vertices
  // would lose the waves.
  return MainAndFxEffect(std::move(own), R"(
in float v_phase;
flat in vec2 v_crest;
void main() {
  vec2 uv = v_tex0.xy;
  EmitMoved(uv, uv + v_crest * sin(v_phase));
}
)",
                         std::move(vertex));
}

}  // namespace zor
