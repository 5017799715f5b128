/*
 * Builds the effect description for particle sprites once and shares it with every caller. Each
 * pass joins the sampler declarations to one fragment body and pairs it with blend factors; the
 * two must agree on whether the shader or the blending multiplies by alpha.
 */
#include "particles/tree/sprite_effect.h"

#include <string>

namespace zor {
namespace {

constexpr const char* kSamplers = "uniform sampler2D Texture0;\nuniform sampler2D Texture1;\n";

// The frame (premultiplied) tinted by the plain vertex colour, premultiplied out.
constexpr const char* kFrame = R"(
void main() {
  vec4 frame = texture(Texture0, v_tex0.xy);
  o_color = vec4(frame.rgb * v_diffuse.rgb * v_diffuse.a, frame.a * v_diffuse.a);
}
)";

// The composed picture under the particle, in the frame's shape.
constexpr const char* kComposedByAlpha = R"(
void main() {
  vec4 picture = texture(Texture1, v_tex1.xy);
  o_color = vec4(picture.rgb * v_diffuse.rgb, texture(Texture0, v_tex0.xy).a * v_diffuse.a);
}
)";

// ONE, ONE blending applies no alpha, so the shader multiplies it in: frame alpha 0.5 and vertex
// alpha 0.5 add a quarter of the tinted picture. kComposedByAlpha leaves that to SRCALPHA.
constexpr const char* kComposedAdded = R"(
void main() {
  float a = texture(Texture0, v_tex0.xy).a * v_diffuse.a;
  o_color = vec4(texture(Texture1, v_tex1.xy).rgb * v_diffuse.rgb * a, a);
}
)";

EffectPass Pass(const char* body, gfx::D3DBLEND source, gfx::D3DBLEND destination) {
  EffectPass pass;
  pass.fragment = std::make_shared<const std::string>(std::string(kSamplers) + body);
  // Bands turn their triangles both ways: none may be culled.
  pass.render_states = {{gfx::D3DRS_ALPHABLENDENABLE, 1},
                        {gfx::D3DRS_SRCBLEND, uint32_t(source)},
                        {gfx::D3DRS_DESTBLEND, uint32_t(destination)},
                        {gfx::D3DRS_CULLMODE, gfx::D3DCULL_NONE}};
  return pass;
}

}  // namespace

std::shared_ptr<const EffectDescription> SpriteEffect() {
  // A function-local static is initialised once, even when several threads call first; the result
  // is const because all callers share it.
  static const auto description = [] {
    // A frame alpha of 0.5 under a vertex alpha of 0.5 outputs 0.25, so the target keeps 0.75 of
    // its colour.
    const EffectPass over = Pass(kFrame, gfx::D3DBLEND_ONE, gfx::D3DBLEND_INVSRCALPHA);
    const EffectPass added = Pass(kFrame, gfx::D3DBLEND_ONE, gfx::D3DBLEND_ONE);
    auto d = std::make_shared<EffectDescription>();
    d->parameters = {{"Texture0", 0, {}}, {"Texture1", 0, {}}};
    d->techniques = {{"BlendNormal_PMTexture", {over}},
                     {"BlendSum_PMTexture", {added}},
                     {"BlendNormal_AlphaPM", {over}},
                     {"BlendNormal", {Pass(kComposedByAlpha, gfx::D3DBLEND_SRCALPHA, gfx::D3DBLEND_INVSRCALPHA)}},
                     {"BlendSum", {Pass(kComposedAdded, gfx::D3DBLEND_ONE, gfx::D3DBLEND_ONE)}}};
    return std::shared_ptr<const EffectDescription>(std::move(d));
  }();
  return description;
}

}  // namespace zor
