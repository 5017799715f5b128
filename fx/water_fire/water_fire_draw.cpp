#include "fx/water_fire/water_fire_draw.h"

#include "fx/base/fx_constructor.h"
#include "fx/base/fx_glsl.h"
#include "player/document/doc_res_manager.h"
#include "player/render/slide_renderer.h"

namespace zor {

Vec3 ColourUnit(uint32_t colour) {
  return {float(colour & 0xFF) / 255.0f, float((colour >> 8) & 0xFF) / 255.0f, float((colour >> 16) & 0xFF) / 255.0f};
}

TextureRef CurrentLinkTexture(const TQ_FileLink3& link) {
  TQ_DocResManager* document = CurrentDocument();
  if (!document || link.path.empty()) return nullptr;
  const TextureList& list =
      link.GetExtension() == u".dll" ? document->GetModuleImageTextures(link.Key()) : document->GetTextures(link.Key());
  return list.Current();
}

void DrawComposedFirst(TQ_FX_Constructor& fx, TQ_2D_Light& renderer) {
  if (fx.mode.value == TQ_FX_Constructor::kOverPicture) return;
  fx.effect->SetTexture("Background", renderer.GetCurrentTarget());
  fx.effect->SetTechnique("Copy");
  renderer.DrawTexStrip(renderer.GetScreenQuad(), fx.effect.get());
}

EffectTechnique CopyTechnique() {
  return {"Copy", {FxPass("void main() { vec3 p = Picture(v_tex0.xy); Emit(p, p, 1.0); }", FxDraw::kFullScreen)}};
}

}  // namespace zor
