#include "scene/generators/generator_effects.h"

#include <string>
#include <vector>

namespace zor {
namespace {

using gfx::D3DBLEND_INVSRCALPHA;
using gfx::D3DBLEND_ONE;
using gfx::D3DBLEND_SRCALPHA;
using gfx::D3DBLENDOP_ADD;
using gfx::D3DBLENDOP_MAX;
using gfx::D3DBLENDOP_MIN;

EffectPass Pass(const std::string& fragment, std::vector<EffectRenderState> states) {
  EffectPass pass;
  pass.fragment = std::make_shared<const std::string>(fragment);
  pass.render_states = std::move(states);
  pass.render_states.push_back({gfx::D3DRS_CULLMODE, gfx::D3DCULL_NONE});
  pass.render_states.push_back({gfx::D3DRS_ZENABLE, 0});
  return pass;
}

// The source by `srcBlend` added to what is there by `destBlend`.
std::vector<EffectRenderState> Onto(uint32_t srcBlend, uint32_t destBlend) {
  return {{gfx::D3DRS_ALPHABLENDENABLE, 1},
          {gfx::D3DRS_SEPARATEALPHABLENDENABLE, 0},
          {gfx::D3DRS_BLENDOP, D3DBLENDOP_ADD},
          {gfx::D3DRS_SRCBLEND, srcBlend},
          {gfx::D3DRS_DESTBLEND, destBlend}};
}

// Straight alpha over what is there.
std::vector<EffectRenderState> Over() { return Onto(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA); }

// Rows joined into a canvas of one minus light: the smaller value (the
// stronger light) and the larger coverage kept.
std::vector<EffectRenderState> Join() {
  return {{gfx::D3DRS_ALPHABLENDENABLE, 1},        {gfx::D3DRS_SEPARATEALPHABLENDENABLE, 1},
          {gfx::D3DRS_BLENDOP, D3DBLENDOP_MIN},    {gfx::D3DRS_SRCBLEND, D3DBLEND_ONE},
          {gfx::D3DRS_DESTBLEND, D3DBLEND_ONE},    {gfx::D3DRS_BLENDOPALPHA, D3DBLENDOP_MAX},
          {gfx::D3DRS_SRCBLENDALPHA, D3DBLEND_ONE}, {gfx::D3DRS_DESTBLENDALPHA, D3DBLEND_ONE}};
}

// The whole target replaced.
std::vector<EffectRenderState> Replace() { return {{gfx::D3DRS_ALPHABLENDENABLE, 0}}; }

// Layers and pictures read edge to edge, without mirrored borders.
void ClampSamplers(EffectPass& pass, uint32_t samplers) {
  for (uint32_t s = 0; s < samplers; ++s) {
    pass.sampler_states.push_back({s, gfx::D3DSAMP_ADDRESSU, gfx::D3DTADDRESS_CLAMP});
    pass.sampler_states.push_back({s, gfx::D3DSAMP_ADDRESSV, gfx::D3DTADDRESS_CLAMP});
  }
}

EffectPass Composite(const std::string& fragment, std::vector<EffectRenderState> states, uint32_t samplers) {
  EffectPass pass = Pass(fragment, std::move(states));
  ClampSamplers(pass, samplers);
  return pass;
}

std::shared_ptr<const EffectDescription> Finish(EffectDescription description) {
  return std::make_shared<const EffectDescription>(std::move(description));
}

// A mask canvas keeps light by coverage (colour times alpha), so that laid
// over the picture a half-covered sprite weighs half, once. A joined canvas
// ("JoinMask", cleared to white without coverage) keeps one minus that light:
// its clear then holds no light, and the stronger of two rows is the smaller
// value. Read either way, light never exceeds its coverage, so a pixel no row
// covered leaves the picture as it was, whatever colour it was cleared to.
constexpr const char* kMaskHeader = R"(
uniform sampler2D Texture1;
uniform sampler2D Texture2;
uniform float JoinedCanvas;
vec4 CanvasLight(vec4 canvas) {
  vec3 light = JoinedCanvas > 0.5 ? 1.0 - canvas.rgb : canvas.rgb;
  return vec4(min(light, vec3(canvas.a)), canvas.a);
}
)";

}  // namespace

std::shared_ptr<const EffectDescription> GeneratorMaskEffect() {
  static const auto description = [] {
    const std::string h = kMaskHeader;
    const std::string sprite = h +
                               "void main() {\n"
                               "  vec4 c = texture(Texture1, v_tex0.xy) * v_diffuse;\n"
                               "  o_color = vec4(c.rgb * c.a, c.a);\n"
                               "}\n";
    const std::string joined = h +
                               "void main() {\n"
                               "  vec4 c = texture(Texture1, v_tex0.xy) * v_diffuse;\n"
                               "  o_color = vec4(1.0 - c.rgb * c.a, c.a);\n"
                               "}\n";
    const std::string canvas = h + "void main() { o_color = CanvasLight(texture(Texture1, v_tex0.xy)); }\n";
    EffectDescription d;
    d.parameters = {{"Texture1", 0, {}}, {"Texture2", 0, {}}, {"JoinedCanvas", 1, {}}};
    d.techniques = {
        // Light by coverage over the canvas's own, as coverage adds.
        {"BlendMask", {Pass(sprite, Onto(D3DBLEND_ONE, D3DBLEND_INVSRCALPHA))}},
        // The rows of one mask join on a canvas cleared to white without
        // coverage; where rows overlap the stronger coverage counts: the
        // larger light (the smaller value kept) and the larger coverage.
        {"JoinMask", {Pass(joined, Join())}},
        {"CommonTex", {Composite(canvas, Onto(D3DBLEND_ONE, D3DBLEND_INVSRCALPHA), 1)}},
        {"Blend_ScreenTex",
         {Composite(h + "void main() {\n"
                        "  vec3 picture = texture(Texture1, v_tex0.xy).rgb;\n"
                        "  vec3 light = CanvasLight(texture(Texture2, v_tex0.xy)).rgb;\n"
                        "  o_color = vec4(1.0 - (1.0 - picture) * (1.0 - light), 1.0);\n"
                        "}\n",
                    Replace(), 2)}},
        {"Blend_ColorDodgeTex",
         {Composite(h + "void main() {\n"
                        "  vec3 picture = texture(Texture1, v_tex0.xy).rgb;\n"
                        "  vec3 light = CanvasLight(texture(Texture2, v_tex0.xy)).rgb;\n"
                        "  o_color = vec4(min(picture / max(1.0 - light, vec3(1.0 / 255.0)), 1.0), 1.0);\n"
                        "}\n",
                    Replace(), 2)}},
        {"Blend_SumTex", {Composite(canvas, Onto(D3DBLEND_ONE, D3DBLEND_ONE), 1)}},
    };
    return Finish(std::move(d));
  }();
  return description;
}

std::shared_ptr<const EffectDescription> GeneratorStarsEffect() {
  static const auto description = [] {
    const std::string h = "uniform sampler2D Texture1;\nuniform sampler2D Texture2;\nuniform sampler2D Texture3;\n";
    EffectDescription d;
    d.parameters = {{"Texture1", 0, {}}, {"Texture2", 0, {}}, {"Texture3", 0, {}}};
    d.techniques = {
        // Light by coverage; where sprites overlap the brighter one stays.
        {"BlendMask_Max",
         {Pass(h + "void main() {\n"
                   "  vec4 c = texture(Texture1, v_tex0.xy) * v_diffuse;\n"
                   "  o_color = vec4(c.rgb * c.a, c.a);\n"
                   "}\n",
               {{gfx::D3DRS_ALPHABLENDENABLE, 1},
                {gfx::D3DRS_SEPARATEALPHABLENDENABLE, 0},
                {gfx::D3DRS_BLENDOP, D3DBLENDOP_MAX},
                {gfx::D3DRS_SRCBLEND, D3DBLEND_ONE},
                {gfx::D3DRS_DESTBLEND, D3DBLEND_ONE}})}},
        // The glow and the core layers add their light to the picture; the
        // outside variant is drawn only where neither holds any.
        {"Main",
         {Composite(h + "void main() {\n"
                        "  vec3 picture = texture(Texture1, v_tex0.xy).rgb;\n"
                        "  if (zor_outside > 0.5) { o_color = vec4(picture, 1.0); return; }\n"
                        "  vec3 glow = texture(Texture2, v_tex0.xy).rgb;\n"
                        "  vec3 core = texture(Texture3, v_tex0.xy).rgb;\n"
                        "  o_color = vec4(min(picture + glow + core, 1.0), 1.0);\n"
                        "}\n",
                    Replace(), 3)}},
    };
    return Finish(std::move(d));
  }();
  return description;
}

std::shared_ptr<const EffectDescription> GeneratorPlantEffect() {
  static const auto description = [] {
    EffectDescription d;
    d.parameters = {{"Texture", 0, {}},    {"Time", 1, {}},       {"Frequency", 1, {}},
                    {"WMagnitude", 1, {}}, {"BMagnitude", 1, {}}, {"color", 4, {1, 1, 1, 1}}};
    // The picture is rooted along its bottom edge: the higher a point, the
    // further the wind moves it. Gusts run up the plant; the bend leans it
    // slowly back and forth.
    const std::string fragment = R"(
uniform sampler2D Texture;
uniform float Time;
uniform float Frequency;
uniform float WMagnitude;
uniform float BMagnitude;
uniform vec4 color;
void main() {
  vec2 uv = v_tex0.xy;
  float lift = 1.0 - uv.y;
  float gust = sin(Time * Frequency * 6.2831853 + uv.y * 4.0) * WMagnitude;
  float bend = sin(Time * Frequency * 1.5707963) * BMagnitude;
  uv.x -= (gust + bend) * lift * lift;
  vec4 c = texture(Texture, uv) * v_diffuse * color;
  if (uv.x < 0.0 || uv.x > 1.0) c.a = 0.0;
  o_color = c;
}
)";
    EffectPass pass = Pass(fragment, Over());
    ClampSamplers(pass, 1);
    d.techniques = {{"Main", {pass}}};
    return Finish(std::move(d));
  }();
  return description;
}

std::shared_ptr<const EffectDescription> GeneratorAnimationEffect() {
  static const auto description = [] {
    EffectDescription d;
    d.parameters = {{"Texture", 0, {}}, {"Color", 4, {1, 1, 1, 1}}};
    d.techniques = {{"Blend_Normal",
                     {Pass("uniform sampler2D Texture;\nuniform vec4 Color;\n"
                           "void main() { o_color = texture(Texture, v_tex0.xy) * Color; }\n",
                           Over())}}};
    return Finish(std::move(d));
  }();
  return description;
}

std::shared_ptr<const EffectDescription> GeneratorSpriteEffect() {
  static const auto description = [] {
    EffectPass pass = Pass("void main() { o_color = texture(zor_Stage0, v_tex0.xy) * v_diffuse; }\n", Over());
    pass.samples_stage0 = true;
    EffectDescription d;
    d.techniques = {{"Sprite", {pass}}};
    return Finish(std::move(d));
  }();
  return description;
}

}  // namespace zor
