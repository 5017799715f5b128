/*
 * Describes, as data, the shaders and render states that draw control-engine particles. Pass joins
 * a fragment shader to its states, and ControlEffect gathers the passes into named techniques with
 * default parameters. The sprite techniques share one shader and differ only in blending, while
 * the glow techniques share a Glow function and each add their own main.
 */
#include "particles/presets/engine/control_effect.h"

#include <string>

namespace zor {
namespace {

using gfx::D3DRS_ALPHABLENDENABLE;
using gfx::D3DRS_DESTBLEND;
using gfx::D3DRS_SRCBLEND;

constexpr const char* kSprite = R"(
uniform sampler2D Texture0;
void main() { o_color = texture(Texture0, v_tex0.xy) * v_diffuse; }
)";

// Has no main of its own: each glow technique appends one, so this text alone is not a complete
// shader.
constexpr const char* kGlow = R"(
uniform sampler2D Texture0;
uniform sampler2D Background;
uniform vec3 GlowColor;
uniform float GlowBrightness;
// The outside variant is drawn only where the glow is clear.
vec3 Glow() { return zor_outside > 0.5 ? vec3(0.0) : texture(Texture0, v_tex0.xy).rgb * GlowColor * GlowBrightness; }
)";

// Takes the states by value: the cull state is added to the pass's own copy, and the caller's
// blend list stays as it was.
EffectPass Pass(std::string fragment, std::vector<EffectRenderState> states) {
  EffectPass pass;
  pass.fragment = std::make_shared<const std::string>(std::move(fragment));
  pass.render_states = std::move(states);
  // The plant tree draws its curves' bands, whose triangles turn both ways,
  // through these techniques: none may be culled.
  pass.render_states.push_back({gfx::D3DRS_CULLMODE, gfx::D3DCULL_NONE});
  return pass;
}

}  // namespace

std::shared_ptr<const EffectDescription> ControlEffect() {
  // Built on the first call and kept; later calls return the same pointer, to const data that
  // callers share.
  static const auto description = [] {
    auto d = std::make_shared<EffectDescription>();
    d->parameters = {{"Texture0", 0, {}},
                     {"Background", 0, {}},
                     {"GlowColor", 3, {1.0f, 1.0f, 0.0f}},
                     {"GlowBrightness", 1, {2.0f}}};
    // Straight colour over what is there; the target's alpha gathers coverage,
    // so that a layer drawn on transparent black holds light by coverage
    // (what the multiply composes), and an opaque picture stays opaque.
    const std::vector<EffectRenderState> blended = {{D3DRS_ALPHABLENDENABLE, 1},
                                                    {D3DRS_SRCBLEND, gfx::D3DBLEND_SRCALPHA},
                                                    {D3DRS_DESTBLEND, gfx::D3DBLEND_INVSRCALPHA},
                                                    {gfx::D3DRS_SEPARATEALPHABLENDENABLE, 1},
                                                    {gfx::D3DRS_BLENDOPALPHA, gfx::D3DBLENDOP_ADD},
                                                    {gfx::D3DRS_SRCBLENDALPHA, gfx::D3DBLEND_ONE},
                                                    {gfx::D3DRS_DESTBLENDALPHA, gfx::D3DBLEND_INVSRCALPHA}};
    // The target keeps its full colour: a source of 0.8 at alpha 0.5 adds 0.4 to it.
    const std::vector<EffectRenderState> added = {
        {D3DRS_ALPHABLENDENABLE, 1}, {D3DRS_SRCBLEND, gfx::D3DBLEND_SRCALPHA}, {D3DRS_DESTBLEND, gfx::D3DBLEND_ONE}};
    // The source factor is one because the glow's strength is already in its colour; its shader
    // writes alpha 1.
    const std::vector<EffectRenderState> glowAdded = {
        {D3DRS_ALPHABLENDENABLE, 1}, {D3DRS_SRCBLEND, gfx::D3DBLEND_ONE}, {D3DRS_DESTBLEND, gfx::D3DBLEND_ONE}};
    // Blending is off because the screen shader reads the background itself and writes the
    // finished colour.
    const std::vector<EffectRenderState> whole = {
        {D3DRS_ALPHABLENDENABLE, 0}, {D3DRS_SRCBLEND, gfx::D3DBLEND_ONE}, {D3DRS_DESTBLEND, gfx::D3DBLEND_ZERO}};
    // The screen formula needs a glow within 0 to 1, hence its clamp: brightness 2 can push it
    // past 1. A background of 0.5 under a glow of 0.5 gives 1 - 0.5 * 0.5 = 0.75.
    d->techniques = {
        {"BlendNormal", {Pass(kSprite, blended)}},
        {"BlendSum", {Pass(kSprite, added)}},
        {"DrawGlowNormal", {Pass(std::string(kGlow) + "void main() { o_color = vec4(Glow(), 1.0); }\n", glowAdded)}},
        {"DrawGlowScreen",
         {Pass(std::string(kGlow) +
                   "void main() {\n"
                   "  vec3 back = texture(Background, v_tex0.xy).rgb;\n"
                   "  o_color = vec4(1.0 - (1.0 - back) * (1.0 - clamp(Glow(), 0.0, 1.0)), 1.0);\n"
                   "}\n",
               whole)}},
    };
    return std::shared_ptr<const EffectDescription>(std::move(d));
  }();
  return description;
}

}  // namespace zor
