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

EffectTechnique CopyTechnique() {
  return {"Copy", {FxPass("void main() { vec3 p = Picture(v_tex0.xy); Emit(p, p, 1.0); }", FxDraw::kFullScreen)}};
}

std::string_view VertexSafeGlsl() {
  return R"(
float Safe(float v) { return isnan(v) || isinf(v) ? 0.0 : v; }
vec2 Safe(vec2 v) { return vec2(Safe(v.x), Safe(v.y)); }
vec3 Safe(vec3 v) { return vec3(Safe(v.xy), Safe(v.z)); }
vec4 Safe(vec4 v) { return vec4(Safe(v.xy), Safe(v.zw)); }
)";
}

std::shared_ptr<const std::string> ParameterVertex(std::string_view declarations, std::string_view statements) {
  return std::make_shared<const std::string>(std::string(VertexSafeGlsl()) + "out vec4 v_diffuse;\nout vec4 v_tex0;\nout vec4 v_tex1;\n" +
                                             std::string(declarations) + R"(
void main() {
  v_diffuse = a_diffuse;
  v_tex0 = a_tex0;
  v_tex1 = a_tex1;
  gl_Position = zor_ClipToGl(u_world_view_proj * vec4(a_position.xyz, 1.0));
)" + std::string(statements) +
                                             "}\n");
}

}  // namespace zor
