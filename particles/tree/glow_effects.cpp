/*
 * Describes the shaders and render states that draw a glow and soft sprites. Three glow techniques
 * read the picture composed so far and write the finished mix, while the fourth leaves the mixing
 * to the blend stage. Where coverage is 0, all four leave the colour beneath as it was.
 */
#include "particles/tree/glow_effects.h"

#include <string>
#include <vector>

namespace zor {
namespace {

// Brightness scales the blurred alpha before the clamp: at the default of 2, an alpha of 0.3 gives
// 0.6, and 0.5 or more gives full coverage.
constexpr const char* kGlow = R"(
uniform sampler2D GlowTexture;
uniform sampler2D Background;
uniform vec3 GlowColor;
uniform float GlowBrightness;
// The glow at this point: its coverage and its colour at that coverage. The
// outside variant is drawn only where the glow is clear.
float Coverage() {
  if (zor_outside > 0.5) return 0.0;
  return clamp(texture(GlowTexture, v_tex0.xy).a * GlowBrightness, 0.0, 1.0);
}
vec3 Glow() { return GlowColor * Coverage(); }
vec3 Back() { return texture(Background, v_tex0.xy).rgb; }
)";

EffectPass Pass(const std::string& fragment, std::vector<EffectRenderState> states) {
  EffectPass pass;
  pass.fragment = std::make_shared<const std::string>(fragment);
  pass.render_states = std::move(states);
  // Bands turn their triangles both ways: none may be culled.
  pass.render_states.push_back({gfx::D3DRS_CULLMODE, gfx::D3DCULL_NONE});
  return pass;
}

// The glow's result replaces the target: the shader has blended it already.
EffectPass Written(const char* body) {
  // The body must be a vec3 expression in b (background) and g (glow); the alpha written is 1.
  return Pass(std::string(kGlow) + "void main() { vec3 b = Back(); vec3 g = Glow(); o_color = vec4(" + body +
                  ", 1.0); }\n",
              {{gfx::D3DRS_ALPHABLENDENABLE, 0}});
}

std::vector<EffectRenderState> Blended(gfx::D3DBLEND destination) {
  return {{gfx::D3DRS_ALPHABLENDENABLE, 1},
          {gfx::D3DRS_SRCBLEND, uint32_t(gfx::D3DBLEND_ONE)},
          {gfx::D3DRS_DESTBLEND, uint32_t(destination)}};
}

}  // namespace

EffectDescription GlowTechniques() {
  EffectDescription d;
  d.parameters = {{"GlowTexture", 0, {}},
                  {"Background", 0, {}},
                  {"GlowColor", 3, {1.0f, 1.0f, 0.0f}},
                  {"GlowBrightness", 1, {2.0f}}};
  // For b = 0.2 and g = 0.5 in one channel, screen gives 0.6, colour dodge 0.4 and linear dodge
  // 0.7. The dodge divisor is held at 1/255 or more, so a full glow does not divide by zero.
  d.techniques = {
      {"DrawGlowScreen", {Written("1.0 - (1.0 - b) * (1.0 - g)")}},
      {"DrawGlowColorDodge", {Written("min(b / max(1.0 - g, vec3(1.0 / 255.0)), vec3(1.0))")}},
      {"DrawGlowLinearDodge", {Written("min(b + g, vec3(1.0))")}},
      {"DrawGlowNormal",
       {Pass(std::string(kGlow) + "void main() { float a = Coverage(); o_color = vec4(GlowColor * a, a); }\n",
             Blended(gfx::D3DBLEND_INVSRCALPHA))}},
  };
  return d;
}

std::shared_ptr<const EffectDescription> TreeSpriteEffect() {
  // Built once, on the first call, and shared by later callers.
  static const auto description = [] {
    // The colour is multiplied by the vertex alpha as well, because both blend modes take the
    // source with factor ONE and would not fade it otherwise.
    const std::string sprite = R"(
uniform sampler2D Texture0;
void main() {
  vec4 frame = texture(Texture0, v_tex0.xy);
  o_color = vec4(frame.rgb * v_diffuse.rgb * v_diffuse.a, frame.a * v_diffuse.a);
}
)";
    auto d = std::make_shared<EffectDescription>();
    d->parameters = {{"Texture0", 0, {}}};
    d->techniques = {{"BlendNormal_AlphaPM", {Pass(sprite, Blended(gfx::D3DBLEND_INVSRCALPHA))}},
                     {"BlendSum", {Pass(sprite, Blended(gfx::D3DBLEND_ONE))}}};
    return std::shared_ptr<const EffectDescription>(std::move(d));
  }();
  return description;
}

}  // namespace zor
