#include <string>

#include "scene/sprites/sprite_effects.h"

namespace zor {
namespace {

using gfx::D3DRS_ALPHABLENDENABLE;
using gfx::D3DRS_BLENDOP;
using gfx::D3DRS_DESTBLEND;
using gfx::D3DRS_SRCBLEND;

constexpr const char* kUniforms = R"(
uniform sampler2D Texture1;
uniform sampler2D Texture2;
uniform vec4 BlendColor;
)";

// The canvas around a point, a little blurred so that the glow spreads past
// the sprites' own edges: the middle and two rings of eight taps, the outer
// one kSpriteGlowReach texels out. The outside variant is drawn only where
// every tap reads nothing.
std::string GlowAt() {
  return R"(
vec4 GlowAt(vec2 uv) {
  if (zor_outside > 0.5) return vec4(0.0);
  vec4 sum = texture(Texture2, uv) * 4.0;
  for (int i = 0; i < 8; ++i) {
    float a = float(i) * 0.785398;
    vec2 d = vec2(cos(a), sin(a));
    sum += texture(Texture2, uv + d * (3.0 / 512.0)) * 2.0;
    sum += texture(Texture2, uv + d * ()" +
         std::to_string(kSpriteGlowReach) + R"(.0 / 512.0));
  }
  return sum / 28.0;
}
)";
}

EffectPass GlowPass(std::string body, std::vector<EffectRenderState> states) {
  EffectPass pass;
  pass.fragment = std::make_shared<const std::string>(std::string(kUniforms) + GlowAt() + body);
  pass.render_states = std::move(states);
  // Sprites may be mirrored (negative sizes, flipped axes): both faces show.
  pass.render_states.push_back({gfx::D3DRS_CULLMODE, gfx::D3DCULL_NONE});
  for (uint32_t stage : {0u, 1u})
    for (auto address : {gfx::D3DSAMP_ADDRESSU, gfx::D3DSAMP_ADDRESSV})
      pass.sampler_states.push_back({stage, address, gfx::D3DTADDRESS_CLAMP});
  return pass;
}

}  // namespace

std::shared_ptr<const EffectDescription> SpriteGlowEffect() {
  static const auto description = [] {
    // The sprites' light, alpha folded in, so that the brightest wins.
    const EffectPass max = GlowPass(R"(
void main() {
  vec4 c = texture(Texture1, v_tex0.xy) * v_diffuse;
  o_color = vec4(c.rgb * c.a, c.a);
}
)",
                                {{D3DRS_ALPHABLENDENABLE, 1}, {D3DRS_BLENDOP, gfx::D3DBLENDOP_MAX},
                                 {D3DRS_SRCBLEND, gfx::D3DBLEND_ONE}, {D3DRS_DESTBLEND, gfx::D3DBLEND_ONE}});
    const std::vector<EffectRenderState> whole = {{D3DRS_ALPHABLENDENABLE, 0}};
    const EffectPass screen = GlowPass(R"(
void main() {
  vec3 base = texture(Texture1, v_tex0.xy).rgb;
  vec3 glow = clamp(GlowAt(v_tex0.xy).rgb * BlendColor.rgb * BlendColor.a, 0.0, 1.0);
  o_color = vec4(1.0 - (1.0 - base) * (1.0 - glow), 1.0);
}
)",
                                   whole);
    const EffectPass normal = GlowPass(R"(
void main() {
  vec3 base = texture(Texture1, v_tex0.xy).rgb;
  vec4 glow = GlowAt(v_tex0.xy);
  float a = clamp(glow.a * BlendColor.a, 0.0, 1.0);
  o_color = vec4(mix(base, BlendColor.rgb, a), 1.0);
}
)",
                                   whole);
    const EffectPass common = GlowPass(R"(
void main() { o_color = texture(Texture1, v_tex0.xy) * v_diffuse; }
)",
                                   {{D3DRS_ALPHABLENDENABLE, 1}, {D3DRS_BLENDOP, gfx::D3DBLENDOP_ADD},
                                    {D3DRS_SRCBLEND, gfx::D3DBLEND_SRCALPHA},
                                    {D3DRS_DESTBLEND, gfx::D3DBLEND_INVSRCALPHA}});
    auto d = std::make_shared<EffectDescription>();
    d->parameters = {{"Texture1", 0, {}}, {"Texture2", 0, {}}, {"BlendColor", 4, {1.0f, 1.0f, 1.0f, 1.0f}}};
    d->techniques = {{"Blend_Max", {max}}, {"Blend_Screen", {screen}}, {"Blend_Normal", {normal}},
                     {"Common", {common}}};
    return std::shared_ptr<const EffectDescription>(std::move(d));
  }();
  return description;
}

}  // namespace zor
