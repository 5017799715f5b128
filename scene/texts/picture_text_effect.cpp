#include "scene/texts/picture_text_effect.h"

#include <string>

namespace zor {
namespace {

// The quad's picture position goes on in v_tex1.xy (the fill pattern), its
// offset from the text centre in v_tex1.zw (the wipe).
constexpr const char* kVertex = R"(uniform mat4 wvpMatrix;
uniform vec4 fade_pos;
out vec4 v_diffuse;
out vec4 v_tex0;
out vec4 v_tex1;
void main() {
  v_diffuse = a_diffuse;
  v_tex0 = a_tex0;
  v_tex1 = vec4(a_position.xy, a_position.xy - fade_pos.zw);
  gl_Position = zor_ClipToGl(wvpMatrix * vec4(a_position.xyz, 1.0));
}
)";

// The letters' picture: nothing outside it, so that a sliding text leaves no
// smear behind. A wipe at fade position (fx, fy) shows the part of the text
// within 1 - fx of its half width and 1 - fy of its half height from the
// centre: the text opens from its middle line as the position falls to 0.
constexpr const char* kShared = R"(uniform sampler2D TaxtImg;
uniform sampler2D TextEffect;
uniform sampler2D Filling;
uniform vec4 Color;
uniform vec4 Shift;
uniform float Fade_Alpha;
uniform vec4 fade_pos;
uniform vec4 TextHalfSize;
uniform vec2 fill_tex_scale;
vec4 Letters(vec2 tc) {
  if (tc.x < 0.0 || tc.y < 0.0 || tc.x > 1.0 || tc.y > 1.0) return vec4(0.0);
  return texture(TaxtImg, tc);
}
float Wipe() {
  vec2 half_size = max(abs(TextHalfSize.xy), vec2(1e-4));
  vec2 r = abs(v_tex1.zw) / half_size;
  vec2 open = vec2(1.0) - fade_pos.xy;
  vec2 soft = vec2(0.02);
  vec2 shown = clamp((open - r) / soft + 0.5, 0.0, 1.0);
  shown = mix(vec2(1.0), shown, step(vec2(1e-6), fade_pos.xy));
  return shown.x * shown.y;
}
vec3 Look(vec2 tc) {
  return zor_bound_TextEffect > 0.5 ? texture(TextEffect, tc).rgb : vec3(1.0);
}
)";

EffectPass Pass(const std::string& body) {
  EffectPass pass;
  pass.vertex = std::make_shared<const std::string>(kVertex);
  pass.fragment = std::make_shared<const std::string>(std::string(kShared) + body);
  pass.render_states = {{gfx::D3DRS_ALPHABLENDENABLE, 1},
                        {gfx::D3DRS_SEPARATEALPHABLENDENABLE, 0},
                        {gfx::D3DRS_BLENDOP, gfx::D3DBLENDOP_ADD},
                        {gfx::D3DRS_SRCBLEND, gfx::D3DBLEND_SRCALPHA},
                        {gfx::D3DRS_DESTBLEND, gfx::D3DBLEND_INVSRCALPHA},
                        {gfx::D3DRS_CULLMODE, gfx::D3DCULL_NONE},
                        {gfx::D3DRS_ZENABLE, 0}};
  // Stages: TaxtImg 0, TextEffect 1, Filling 2 (the pattern repeats).
  for (uint32_t stage : {0u, 1u, 2u}) {
    const uint32_t address = stage == 2 ? gfx::D3DTADDRESS_WRAP : gfx::D3DTADDRESS_CLAMP;
    pass.sampler_states.push_back({stage, gfx::D3DSAMP_ADDRESSU, address});
    pass.sampler_states.push_back({stage, gfx::D3DSAMP_ADDRESSV, address});
    pass.sampler_states.push_back({stage, gfx::D3DSAMP_MINFILTER, gfx::D3DTEXF_LINEAR});
    pass.sampler_states.push_back({stage, gfx::D3DSAMP_MAGFILTER, gfx::D3DTEXF_LINEAR});
  }
  return pass;
}

}  // namespace

std::shared_ptr<const EffectDescription> PictureTextEffect() {
  static const auto description = [] {
    EffectDescription d;
    d.parameters = {{"TaxtImg", 0, {}},       {"TextEffect", 0, {}},   {"Filling", 0, {}},
                    {"wvpMatrix", 16, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
                    {"Color", 4, {1, 1, 1, 1}}, {"Shift", 4, {}},     {"Fade_Alpha", 1, {1}},
                    {"fade_pos", 4, {}},      {"TextHalfSize", 4, {}}, {"fill_tex_scale", 2, {1, 1}}};
    d.techniques = {
        {"Background", {Pass("void main() { o_color = texture(TaxtImg, v_tex0.xy); }\n")}},
        {"Shadow", {Pass("void main() {\n"
                         "  float a = Letters(v_tex0.xy + Shift.xy).a;\n"
                         "  o_color = vec4(Color.rgb, Color.a * a * Fade_Alpha * Wipe());\n"
                         "}\n")}},
        {"MainColorFill", {Pass("void main() {\n"
                                "  vec2 tc = v_tex0.xy + Shift.xy;\n"
                                "  vec4 letters = Letters(tc);\n"
                                "  o_color = vec4(Color.rgb * Look(tc), letters.a * Color.a * Fade_Alpha * Wipe());\n"
                                "}\n")}},
        {"MainTexFill", {Pass("void main() {\n"
                              "  vec2 tc = v_tex0.xy + Shift.xy;\n"
                              "  vec4 letters = Letters(tc);\n"
                              "  vec4 pattern = texture(Filling, (v_tex1.xy + Shift.zw) * fill_tex_scale);\n"
                              "  o_color = vec4(pattern.rgb * Look(tc),\n"
                              "                 letters.a * pattern.a * Color.a * Fade_Alpha * Wipe());\n"
                              "}\n")}},
    };
    return std::make_shared<const EffectDescription>(std::move(d));
  }();
  return description;
}

}  // namespace zor
